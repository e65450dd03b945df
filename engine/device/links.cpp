/*
 * Decides whether a link may go to the desktop's opener and logs each request with its outcome.
 * openURL filters the text, then checks the mode, and only then calls SDL; the store and review
 * calls go straight to the record. The records grow until clearRecords is called.
 */
#include "engine/device/links.hpp"

#include <SDL.h>

#include <cctype>

#include "engine/util/log.hpp"

namespace eng {

namespace {
constexpr std::string_view kWebSchemes[] = {"http://", "https://"};

// Only s is lowered, so prefix must already be in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

const char* linkOpName(LinkOp op) {
    switch (op) {
        case LinkOp::OpenURL:
            return "openURL";
        case LinkOp::StoreProduct:
            return "showStoreProduct";
        case LinkOp::ReviewPrompt:
            return "requestReview";
    }
    return "?";
}

const char* linkOutcomeName(LinkOutcome outcome) {
    switch (outcome) {
        case LinkOutcome::Opened:
            return "opened";
        case LinkOutcome::OpenFailed:
            return "openFailed";
        case LinkOutcome::WouldOpen:
            return "wouldOpen";
        case LinkOutcome::Ignored:
            return "ignored";
    }
    return "?";
}

Links::Links(std::function<double()> clock, LinkMode mode) : clock_(std::move(clock)), mode_(mode) {}

bool Links::isWebLink(std::string_view url) {
    for (std::string_view scheme : kWebSchemes)
        if (startsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
    return false;
}

void Links::record(LinkOp op, std::string_view text, LinkOutcome outcome) {
    // An empty clock function is allowed and stamps the record with 0, since calling it would
    // throw.
    records_.push_back(LinkRecord{clock_ ? clock_() : 0.0, op, std::string(text), outcome});
}

void Links::openURL(std::string_view url) {
    // SDL takes a C string, which ends at the first NUL; without this test the opener could get a
    // shorter link than the one recorded.
    if (!isWebLink(url) || url.find('\0') != std::string_view::npos) {
        record(LinkOp::OpenURL, url, LinkOutcome::Ignored);
        return;
    }
    if (mode_ == LinkMode::RecordOnly) {
        record(LinkOp::OpenURL, url, LinkOutcome::WouldOpen);
        return;
    }
    // A string_view need not end in a NUL, so the opener gets a terminated copy.
    const std::string text(url);
    if (SDL_OpenURL(text.c_str()) == 0) {
        record(LinkOp::OpenURL, url, LinkOutcome::Opened);
    } else {
        logWarning("links: cannot open " + text + ": " + SDL_GetError());
        record(LinkOp::OpenURL, url, LinkOutcome::OpenFailed);
    }
}

void Links::showStoreProduct(std::string_view productNumber) {
    record(LinkOp::StoreProduct, productNumber, LinkOutcome::Ignored);
}

void Links::requestReview() {
    record(LinkOp::ReviewPrompt, {}, LinkOutcome::Ignored);
}

}  // namespace eng
