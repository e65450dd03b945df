#pragma once
// The rating prompt: from the third launch on, and again three launches after each "Remind Me Later", the
// game asks for a store rating until the user rates or declines. The count lives in "rating.data" in the
// documents folder, whose whole content is "0", "1", "2" or "10".
//
// The logic here is pure: file access, the alert, opening links and the platform review prompt come in
// through RatingServices, so start-up wires them to the engine and tests wire them to fakes.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/i18n/translations.hpp"
#include "shell/store/store_config.hpp"

namespace shell {

inline constexpr std::string_view ratingFileName = "rating.data";
inline constexpr std::string_view ratingCountStart = "0";   // count starts: write "1"
inline constexpr std::string_view ratingCountedOnce = "1";  // write "2"
inline constexpr std::string_view ratingPromptDue = "2";    // prompt at this launch
inline constexpr std::string_view ratingNeverAsk = "10";    // never ask again
inline constexpr std::string_view reviewPromptPlatform = "ios";
inline constexpr double reviewPromptMinVersion = 10.3;
inline constexpr std::string_view ratingAnswerClicked = "clicked";
// The buttons of the rating alert, counted from 1.
inline constexpr int rateThisAppButton = 1;
inline constexpr int remindMeLaterButton = 2;
inline constexpr int noThanksButton = 3;

// What a launch does with the state it read.
enum class RatingStep { writeCountedOnce, writePromptDue, prompt, nothing };

// "0" -> write "1", "1" -> write "2", "2" -> prompt; "10" and anything else (a line end after the digit
// included) -> nothing. Under otherapp every state counts as "10".
RatingStep ratingStep(std::string_view state, const StoreFlags& flags);

// The platform's version as a number: its first four characters read as a decimal number; 0 when there is
// no version text or those characters are not a number ("10.3" -> 10.3, "10.2.1" -> 10.2, "11" -> 11,
// "9.3.5" -> "9.3." -> 0).
double platformVersionNumber(std::optional<std::string_view> versionText);

// True when the prompt goes to the platform's own review prompt: identifier "ios" and version 10.3 or more.
bool usesReviewPrompt(std::optional<std::string_view> platformIdentifier,
                      std::optional<std::string_view> versionText);

struct RatingAlertTexts {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;  // "Rate This App", "Remind Me Later", "No, Thanks"
};

// The rating alert's texts in `code`.
RatingAlertTexts ratingAlertTexts(const TranslationTable& table, std::string_view code);

// The alert's result: action "clicked" with the button's index (from 1), or any other action.
struct RatingAnswer {
    std::string action;
    int index = 0;
};

struct RatingServices {
    // The whole content of a file of the documents folder; absent when it cannot be read.
    std::function<std::optional<std::string>(std::string_view name)> readFile;
    // Is there anything under that name (a file that cannot be read, say)? Absent: never.
    std::function<bool(std::string_view name)> exists;
    // Replaces a file's content atomically; false when it could not be written (the old content stays).
    std::function<bool(std::string_view name, std::string_view text)> writeFile;
    // Opens a native alert; `onAnswer` runs later, once, on the loop.
    std::function<void(std::string title, std::string message, std::vector<std::string> buttons,
                       std::function<void(const RatingAnswer&)> onAnswer)>
        showAlert;
    std::function<void(const std::string& url)> openURL;
    std::function<void()> requestReview;
};

// What the check needs to know of the game and the device.
struct RatingContext {
    StoreFlags flags;
    StoreSettings settings = commonStoreSettings;
    std::optional<std::string> platformIdentifier;
    std::optional<std::string> platformVersion;
    std::string language{"en"};
    const TranslationTable* table = nullptr;  // nullptr: the game's table, translations()
};

// The content of a documents file; a missing file is created with "0" and gives "0" (also when creating
// it fails). A file that is there but cannot be read gives nothing and is left as it is: it may hold
// the user's "never ask again".
std::optional<std::string> readTextFile(const RatingServices& services, std::string_view name);

// Replaces a documents file's content; a file that cannot be written is skipped silently.
void writeTextFile(const RatingServices& services, std::string_view name, std::string_view text);

// The check of one launch (start-up's hand-over runs it once).
void checkRatingPrompt(const RatingServices& services, const RatingContext& context);

// The rating alert's answer: 1 writes "10" and opens the game's store page, 2 writes "0", 3 writes "10";
// anything but a click on one of them writes nothing.
void onRatingChoice(const RatingServices& services, const RatingContext& context, const RatingAnswer& answer);

}  // namespace shell
