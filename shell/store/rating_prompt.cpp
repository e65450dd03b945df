/*
 * Keeps a launch count in a small text file and turns it into a request for a store rating.
 * checkRatingPrompt runs the flow: readTextFile gives the stored state, ratingStep maps it to a
 * step, and the step either rewrites the file, stops or prompts. A prompt goes to the platform's
 * review request or to an alert, whose later answer comes back through onRatingChoice. That file
 * is what links one launch to the next, so the order of writing and prompting decides whether a
 * user is asked again.
 */
#include "shell/store/rating_prompt.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "shell/i18n/translation_keys.hpp"
#include "shell/store/store_links.hpp"

namespace shell {

namespace {

// How many characters of the version text count.
constexpr std::size_t versionPrefixLength = 4;
// What the check reads when the platform reports no version.
constexpr std::string_view noVersionText = "0";

// The set is spelled out, so the result does not depend on the locale and a negative char needs no
// cast, as std::isspace would.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The result is a view into the caller's characters and must not outlive them. Text made only of
// blanks comes back empty.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A table set in the context has to live until the alert's texts are built. The callback's copy of
// the context still carries the pointer, but onRatingChoice does not read it.
const TranslationTable& tableOf(const RatingContext& context) {
    return context.table != nullptr ? *context.table : translations();
}

}  // namespace

RatingStep ratingStep(std::string_view state, const StoreFlags& flags) {
    // Tested before the state, so under this flag the count stands still as well.
    if (flags.otherapp) return RatingStep::nothing;
    if (state == ratingCountStart) return RatingStep::writeCountedOnce;
    if (state == ratingCountedOnce) return RatingStep::writePromptDue;
    if (state == ratingPromptDue) return RatingStep::prompt;
    return RatingStep::nothing;
}

double platformVersionNumber(std::optional<std::string_view> versionText) {
    const std::string_view text = versionText.value_or(noVersionText);
    // The cut comes before the trim, so leading blanks use up part of the four characters.
    const std::string_view number = trimmed(text.substr(0, std::min(text.size(), versionPrefixLength)));
    if (number.empty()) return 0.0;
    double value = 0.0;
    const char* end = number.data() + number.size();
    // The fixed format takes no exponent: "1e3" stops at the "e", so ptr falls short of end and
    // the result is 0.
    const auto [ptr, ec] = std::from_chars(number.data(), end, value, std::chars_format::fixed);
    // from_chars also accepts "inf" and "nan", which pass the first two tests and are stopped by
    // isfinite.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return 0.0;
    return value;
}

bool usesReviewPrompt(std::optional<std::string_view> platformIdentifier,
                      std::optional<std::string_view> versionText) {
    // The identifier must match exactly, capitals included. "10.3" parses to the same double as
    // the constant, so equality holds at the lower limit.
    return platformIdentifier && *platformIdentifier == reviewPromptPlatform &&
           platformVersionNumber(versionText) >= reviewPromptMinVersion;
}

RatingAlertTexts ratingAlertTexts(const TranslationTable& table, std::string_view code) {
    // The order of the buttons must follow rateThisAppButton, remindMeLaterButton and
    // noThanksButton, because the answer carries just a position.
    return RatingAlertTexts{
        .title = table.text(keyRatingTitle, code),
        .message = table.text(keyRatingMessage, code),
        .buttons = {table.text(keyRateThisApp, code), table.text(keyRemindMeLater, code),
                    table.text(keyNoThanks, code)},
    };
}

std::optional<std::string> readTextFile(const RatingServices& services, std::string_view name) {
    std::optional<std::string> content;
    if (services.readFile) content = services.readFile(name);
    if (content) return content;
    // Without an exists callback a failed read counts as a missing file.
    if (services.exists && services.exists(name)) return std::nullopt;
    writeTextFile(services, name, ratingCountStart);
    // Because "0" is returned at once, the launch that creates the file also moves it on to "1";
    // the second launch writes "2" and the third prompts.
    return std::string(ratingCountStart);
}

void writeTextFile(const RatingServices& services, std::string_view name, std::string_view text) {
    if (services.writeFile) static_cast<void>(services.writeFile(name, text));
}

void checkRatingPrompt(const RatingServices& services, const RatingContext& context) {
    const std::optional<std::string> state = readTextFile(services, ratingFileName);
    if (!state) return;  // unreadable: nothing is known of it, so nothing is written over it
    switch (ratingStep(*state, context.flags)) {
        case RatingStep::writeCountedOnce:
            writeTextFile(services, ratingFileName, ratingCountedOnce);
            return;
        case RatingStep::writePromptDue:
            writeTextFile(services, ratingFileName, ratingPromptDue);
            return;
        case RatingStep::nothing:
            return;
        // The one case that leaves the switch and goes on to the prompt below.
        case RatingStep::prompt:
            break;
    }

    std::optional<std::string_view> identifier;
    if (context.platformIdentifier) identifier = *context.platformIdentifier;
    std::optional<std::string_view> version;
    if (context.platformVersion) version = *context.platformVersion;
    if (usesReviewPrompt(identifier, version)) {
        // The state is final before the user sees anything.
        writeTextFile(services, ratingFileName, ratingNeverAsk);
        if (services.requestReview) services.requestReview();
        return;
    }

    // The file still holds "2" here, so the next launch tries to prompt again.
    if (!services.showAlert) return;
    RatingAlertTexts texts = ratingAlertTexts(tableOf(context), context.language);
    // The answer comes later, after start-up's frame is gone: the callback keeps its own copies.
    services.showAlert(
        std::move(texts.title), std::move(texts.message), std::move(texts.buttons),
        [services, context](const RatingAnswer& answer) { onRatingChoice(services, context, answer); });
}

void onRatingChoice(const RatingServices& services, const RatingContext& context,
                    const RatingAnswer& answer) {
    // An alert closed in another way leaves "2" in the file, and the next launch asks again.
    if (answer.action != ratingAnswerClicked) return;
    switch (answer.index) {
        case rateThisAppButton: {
            // Stored before the link opens, so the choice is kept even if the game does not return
            // from the store, and also when rateLink has no page to give.
            writeTextFile(services, ratingFileName, ratingNeverAsk);
            const std::optional<std::string> link = rateLink(context.flags, context.settings);
            if (link && services.openURL) services.openURL(*link);
            return;
        }
        case remindMeLaterButton:
            writeTextFile(services, ratingFileName, ratingCountStart);
            return;
        case noThanksButton:
            writeTextFile(services, ratingFileName, ratingNeverAsk);
            return;
        default:
            return;
    }
}

}  // namespace shell
