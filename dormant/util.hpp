#pragma once
// A small toolbox: word wrapping of plain text, splitting a text at a separator and a group of wrapped
// text lines; a parser of a small tag markup into a tree; and link buttons for a list that the user
// drags up and down.
//
// Texts are counted in bytes: whitespace is space, tab, line feed, vertical tab, form feed and carriage
// return, and every other byte (each byte of a multi-byte character too) belongs to a word. "Letters and
// digits" are the ASCII ones.
//
// A `Util` is the loaded module: it keeps the few things its link buttons share between touches and
// reads the content height once, when it is made. The text and markup helpers need none of that.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/owner.hpp"
#include "engine/core/runtime.hpp"
#include "shell/app.hpp"
#include "shell/scenewright.hpp"

namespace dormant {

inline constexpr double kWrapWidth = 72;
inline constexpr double kWrappedTextSize = 12;
inline constexpr const char* kWrappedTextFont = "Helvetica";
inline constexpr double kLineSpacing = 1.3;  // times the size
// A press held still this long shows the rollover image.
inline constexpr double kRolloverDelayMs = 100;
// A release counts when the finger moved less than this, vertically, since the press.
inline constexpr double kTapTravel = 10;

inline constexpr const char* kNothingToClose = "nothing to close with ";
inline constexpr const char* kTryingToClose = "trying to close ";
inline constexpr const char* kTryingToCloseWith = " with ";
inline constexpr const char* kUnclosed = "unclosed ";

// A colour of three components from 0 to 255.
struct TextColour {
    double r = 255, g = 255, b = 255;
};

// The attributes of a tag: name to value, both as written.
using TagArgs = std::map<std::string, std::string>;

// A node of the tag tree: a text, or an element with its label, attributes and children in the order
// of the markup. The root is an element without a label.
struct TagNode {
    bool isText = false;
    std::string text;                  // a text node's bytes, unchanged
    std::optional<std::string> label;  // an element's tag name; absent for the root
    TagArgs xarg;
    std::optional<int> empty;  // 1 for an element written as one empty-element tag
    std::vector<TagNode> children;
};

// What `collect` gives: the root, or the message that ended the parse.
struct Collected {
    std::optional<TagNode> root;
    std::string error;
    bool ok() const { return root.has_value(); }
};

// A link button's press and release operations: called with the touch event, their result becomes
// the result of that event.
using LinkAction = std::function<bool(const eng::TouchEvent&)>;

// A link button: a group whose first child is the default image and whose second child, when there
// is one, is the rollover image, hidden at first.
class LinkButton : public eng::Group {
  public:
    LinkButton() = default;

    // The address `aLink` opens; the caller sets it.
    const std::optional<std::string>& link() const { return link_; }
    void setLink(std::string address) {
        if (alive()) link_ = std::move(address);
    }
    const shell::Value& buttonID() const { return buttonID_; }
    bool isFocus() const { return isFocus_; }
    bool hasPress() const { return static_cast<bool>(_onPress); }
    bool hasRelease() const { return static_cast<bool>(_onRelease); }

  private:
    friend class Util;
    LinkAction _onPress;
    LinkAction _onRelease;
    shell::Value buttonID_;
    bool isFocus_ = false;
    std::optional<std::string> link_;
};

// The list that holds link buttons and that the user drags vertically. The buttons' handler moves it
// and keeps its drag record; what it does after a release is its own per-frame motion, which the
// handler stops when a press begins and starts again at the release.
class LinkList : public eng::Group {
  public:
    LinkList() = default;

    // Its limits: the largest y within them, and the gap below it at its smallest y, which is the
    // content height − its height − `bottom`.
    double top() const { return top_; }
    double bottom() const { return bottom_; }
    void setLimits(double top, double bottom) {
        if (!alive()) return;
        top_ = top;
        bottom_ = bottom;
    }
    // Its running tween, if any; a press cancels it.
    void setTween(eng::TweenHandle tween) {
        if (alive()) tween_ = tween;
    }
    // Its own per-frame motion. Set while it runs, it takes effect at the next start.
    void setMotion(eng::FrameFn motion) {
        if (alive()) motion_ = std::move(motion);
    }
    void startMotion();
    void stopMotion();
    bool motionRunning() const;

    // The drag record.
    double startPos() const { return startPos_; }
    double prevPos() const { return prevPos_; }
    double delta() const { return delta_; }
    double velocity() const { return velocity_; }
    double prevTime() const { return prevTime_; }
    std::optional<double> prevY() const { return prevY_; }
    double lastTime() const { return lastTime_; }

    void onDestroyed() override;

  private:
    friend class Util;
    double top_ = 0, bottom_ = 0;
    std::optional<eng::TweenHandle> tween_;
    eng::FrameFn motion_;
    eng::FrameListenerHandle motionHandle_;
    double startPos_ = 0, prevPos_ = 0, delta_ = 0, velocity_ = 0, prevTime_ = 0, lastTime_ = 0;
    std::optional<double> prevY_;
};

// The parameters of a link button. Without `defaultImage` or `onRelease` nothing is made.
struct LinkParams {
    std::optional<std::string> defaultImage;  // the button's image file
    std::optional<std::string> over;          // the rollover image file
    LinkAction onPress;
    LinkAction onRelease;
    shell::Value buttonID;
    std::optional<double> x, y;
};

class Util {
  public:
    explicit Util(shell::App& app);
    Util(const Util&) = delete;
    Util& operator=(const Util&) = delete;

    // --- Text ---
    // Greedy word wrap. A word that would make its line longer than `width` (counting the indent and
    // every byte from the line's first byte to the end of the word) begins a new line after `indent`,
    // the whitespace before it dropped. The first line begins with `firstIndent` (default: `indent`).
    // A first word with no whitespace before it never moves; a line feed already in the text is
    // whitespace like any other and does not restart the count.
    static std::string wrap(std::string_view text, std::optional<double> width = {},
                            std::optional<std::string_view> indent = {},
                            std::optional<std::string_view> firstIndent = {});
    // The pieces between non-overlapping occurrences of the separator, byte for byte; nothing for an
    // empty separator. Always at least one piece.
    static std::optional<std::vector<std::string>> explode(std::string_view separator, std::string_view text);
    // A group (on top of the stage) of one text line per wrapped line, each with its left edge at 0:
    // first an empty line at y 0, then the lines of the text 1.3 × size apart (positions floored).
    // `size` is a number or a text that reads as one, else 12.
    eng::Handle<eng::Group> wrappedText(std::string_view text, std::optional<double> width = {},
                                        const shell::Value& size = {}, std::optional<std::string> font = {},
                                        std::optional<TextColour> colour = {},
                                        std::optional<std::string_view> indent = {},
                                        std::optional<std::string_view> firstIndent = {});
    // The last paragraph `wrappedText` wrapped, as `wrap` gave it.
    const std::string& strW() const { return strW_; }

    // --- Markup ---
    // Every name="value" or name='value' pair, left to right: the name is the run of letters and digits
    // right before the "=", the value anything up to the next same quote. A later pair of a name wins.
    static TagArgs parseargs(std::string_view text);
    // The tag tree of a text. Texts between tags that are whitespace only are dropped; nothing is
    // decoded. Fails on an end tag with nothing open, on one that does not match the innermost open
    // element, and on an element still open at the end.
    static Collected collect(std::string_view text);

    // --- Link buttons ---
    // Opens the `link` of the event's target, when it is a link button that has one.
    void aLink(const eng::TouchEvent& event);
    // A link button on top of the stage, or an empty handle without `defaultImage` or `onRelease`.
    eng::Handle<LinkButton> newLink(const LinkParams& params);

    // What the current touch's button shows, for tests.
    eng::Handle<eng::DisplayObject> linkCurrentDefault() const { return linkCurrentDefault_; }
    eng::Handle<eng::DisplayObject> linkCurrentRollover() const { return linkCurrentRollover_; }
    bool highlightPending() const;

  private:
    bool newButtonHandler(LinkButton& button, const eng::TouchEvent& event);
    void startHighlight();
    void cancelHighlight();

    shell::App& app_;
    double contentHeight_;
    std::string strW_;
    eng::Handle<eng::DisplayObject> linkCurrentDefault_, linkCurrentRollover_;
    double startTime_ = 0;
    eng::FrameListenerHandle highlight_;
    // The link buttons' touch listeners and the rollover's frame listener reach into the Util: they
    // end with it, while its buttons may stay on the stage.
    eng::Owner owner_;
};

}  // namespace dormant
