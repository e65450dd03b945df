#pragma once
// Links out of the game: web pages, store pages, a vendor store's product pop-up and the platform's
// review prompt. Nothing reaches the game back: no result, no callback.
//
// On the desktop only http and https links are handed to the desktop's opener (SDL_OpenURL); store
// schemes ("market:", "samsungapps:", "zune:") and anything else do nothing. The product pop-up and the
// review prompt do not exist here and do nothing. Every call is recorded; in the recording-only mode
// (tests, the headless runtime) nothing is ever opened.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LinkOp { OpenURL, StoreProduct, ReviewPrompt };
const char* linkOpName(LinkOp op);

// What became of a call.
enum class LinkOutcome {
    Opened,      // handed to the desktop's opener
    OpenFailed,  // the opener refused it (logged)
    WouldOpen,   // recording-only mode: would have been handed to the opener
    Ignored,     // nothing to do on this platform (store schemes, other texts, pop-up, review prompt)
};
const char* linkOutcomeName(LinkOutcome outcome);

struct LinkRecord {
    double timeMs = 0.0;
    LinkOp op = LinkOp::OpenURL;
    std::string text;  // the link, or the product number; empty for the review prompt
    LinkOutcome outcome = LinkOutcome::Ignored;
};

enum class LinkMode { Open, RecordOnly };

class Links {
  public:
    // clock: the virtual time in ms, for the record.
    explicit Links(std::function<double()> clock, LinkMode mode = LinkMode::Open);

    void openURL(std::string_view url);
    // A vendor store's product pop-up by its product number (13 digits); nothing on the desktop.
    void showStoreProduct(std::string_view productNumber);
    // The platform's in-app review prompt; nothing on the desktop.
    void requestReview();

    LinkMode mode() const { return mode_; }
    const std::vector<LinkRecord>& records() const { return records_; }
    void clearRecords() { records_.clear(); }

    // True for the links the desktop opens: http:// or https:// (scheme in any case).
    static bool isWebLink(std::string_view url);

  private:
    void record(LinkOp op, std::string_view text, LinkOutcome outcome);

    std::function<double()> clock_;
    LinkMode mode_;
    std::vector<LinkRecord> records_;
};

}  // namespace eng
