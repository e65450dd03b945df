#include "dormant/util.hpp"

#include <cmath>
#include <cstdlib>

#include "shell/press.hpp"

namespace dormant {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isNameByte(char c) {
    return isAlnum(c) || c == ':';
}

bool whitespaceOnly(std::string_view s) {
    for (char c : s)
        if (!isSpace(c)) return false;
    return true;
}

// A number, or a text that reads whole as one number (std::strtod: decimal with a fraction or an
// exponent, " 12.5 ", "1e1", or hexadecimal, "0x10"), blanks around it allowed; nothing for anything
// else, and for what is not finite.
std::optional<double> readNumber(const shell::Value& v) {
    if (const double* d = std::get_if<double>(&v)) {
        if (std::isfinite(*d)) return *d;
        return std::nullopt;
    }
    const std::string* s = std::get_if<std::string>(&v);
    if (!s) return std::nullopt;
    std::size_t b = 0, e = s->size();
    while (b < e && isSpace((*s)[b])) ++b;
    while (e > b && isSpace((*s)[e - 1])) --e;
    if (b == e) return std::nullopt;
    const std::string body = s->substr(b, e - b);
    char* end = nullptr;
    const double d = std::strtod(body.c_str(), &end);
    if (end != body.c_str() + body.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

// A tag found in a markup text: from its "<" to right after its ">".
struct FoundTag {
    std::size_t begin = 0, end = 0;
    bool closing = false;   // "/" right after the "<"
    bool emptyTag = false;  // "/" right before the ">"
    std::string name;
    std::string_view attributes;
};

// The first tag at or after `from`: "<", an optional "/", a name of letters, digits and colons, then
// anything up to the first ">" after the name, a "/" right before that ">" marking an empty-element tag.
// A "<" that no name follows begins no tag.
std::optional<FoundTag> findTag(std::string_view s, std::size_t from) {
    for (std::size_t p = s.find('<', from); p != std::string_view::npos; p = s.find('<', p + 1)) {
        std::size_t q = p + 1;
        const bool closing = q < s.size() && s[q] == '/';
        if (closing) ++q;
        std::size_t nameEnd = q;
        while (nameEnd < s.size() && isNameByte(s[nameEnd])) ++nameEnd;
        if (nameEnd == q) continue;
        const std::size_t gt = s.find('>', nameEnd);
        if (gt == std::string_view::npos) return std::nullopt;  // no ">" after this point at all
        FoundTag t;
        t.begin = p;
        t.end = gt + 1;
        t.closing = closing;
        t.emptyTag = gt > nameEnd && s[gt - 1] == '/';
        t.name = std::string(s.substr(q, nameEnd - q));
        t.attributes = s.substr(nameEnd, (t.emptyTag ? gt - 1 : gt) - nameEnd);
        return t;
    }
    return std::nullopt;
}

TagNode textNode(std::string_view text) {
    TagNode n;
    n.isText = true;
    n.text = std::string(text);
    return n;
}

TagNode elementNode(const FoundTag& tag) {
    TagNode n;
    n.label = tag.name;
    n.xarg = Util::parseargs(tag.attributes);
    return n;
}

Collected failure(std::string message) {
    Collected c;
    c.error = std::move(message);
    return c;
}

}  // namespace

// --- LinkList ---

void LinkList::startMotion() {
    if (!alive() || !motion_ || !runtime()) return;
    if (runtime()->frameListeners().contains(motionHandle_)) return;
    motionHandle_ = runtime()->addFrameListener(motion_);
}

void LinkList::stopMotion() {
    if (runtime()) runtime()->removeFrameListener(motionHandle_);
    motionHandle_ = {};
}

bool LinkList::motionRunning() const {
    return runtime() && motionHandle_.id != 0 && runtime()->frameListeners().contains(motionHandle_);
}

void LinkList::onDestroyed() {
    // A destroyed list never moves again.
    stopMotion();
}

// --- Util ---

Util::Util(shell::App& app)
    : app_(app), contentHeight_(app.display().contentHeight()), owner_(app.runtime()) {}

std::string Util::wrap(std::string_view text, std::optional<double> width,
                       std::optional<std::string_view> indent, std::optional<std::string_view> firstIndent) {
    const std::string_view ind = indent.value_or("");
    const std::string_view first = firstIndent.value_or(ind);
    const double limit = width.value_or(kWrapWidth);
    // Positions count from 1, as the line start does: a line holds every byte from its first one to the
    // end of its last word, plus its indent.
    double lineStart = 1.0 - static_cast<double>(first.size());
    std::string out(first);
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Bytes up to the next whitespace stay as they are (the first word, unless the text begins
        // with whitespace).
        std::size_t ws = i;
        while (ws < n && !isSpace(text[ws])) ++ws;
        out.append(text.substr(i, ws - i));
        if (ws == n) break;
        std::size_t word = ws;
        while (word < n && isSpace(text[word])) ++word;
        if (word == n) {  // whitespace at the very end, no word after it
            out.append(text.substr(ws));
            break;
        }
        std::size_t wordEnd = word;
        while (wordEnd < n && !isSpace(text[wordEnd])) ++wordEnd;
        const double s = static_cast<double>(word) + 1.0;
        const double e = static_cast<double>(wordEnd) + 1.0;
        if (e - lineStart > limit) {
            out += '\n';
            out.append(ind);
            out.append(text.substr(word, wordEnd - word));
            lineStart = s - static_cast<double>(ind.size());
        } else {
            out.append(text.substr(ws, wordEnd - ws));
        }
        i = wordEnd;
    }
    return out;
}

std::optional<std::vector<std::string>> Util::explode(std::string_view separator, std::string_view text) {
    if (separator.empty()) return std::nullopt;
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, pos)) {
        pieces.emplace_back(text.substr(pos, at - pos));
        pos = at + separator.size();
    }
    pieces.emplace_back(text.substr(pos));
    return pieces;
}

eng::Handle<eng::Group> Util::wrappedText(std::string_view text, std::optional<double> width,
                                          const shell::Value& size, std::optional<std::string> font,
                                          std::optional<TextColour> colour,
                                          std::optional<std::string_view> indent,
                                          std::optional<std::string_view> firstIndent) {
    const std::vector<std::string> paragraphs = *explode("\n", text);
    const double textSize = readNumber(size).value_or(kWrappedTextSize);
    const std::string textFont = font.value_or(kWrappedTextFont);
    const TextColour c = colour.value_or(TextColour{});
    std::string all;
    for (const std::string& p : paragraphs) {
        strW_ = wrap(p, width, indent, firstIndent);
        all += '\n';
        all += strW_;
    }
    auto group = app_.display().newGroup();
    const std::vector<std::string> lines = *explode("\n", all);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto line = app_.text().newText(group, lines[i], textFont, textSize);
        line->setFillColor(c.r / 255.0, c.g / 255.0, c.b / 255.0);
        line->setX(std::floor(line->width() / 2));
        line->setY(std::floor(textSize * kLineSpacing * static_cast<double>(i)));
    }
    return group;
}

TagArgs Util::parseargs(std::string_view text) {
    TagArgs args;
    const std::size_t n = text.size();
    std::size_t p = 0;
    while (p < n) {
        // A pair can only begin at a letter or digit, and its name runs to the "=".
        std::size_t nameEnd = p;
        while (nameEnd < n && isAlnum(text[nameEnd])) ++nameEnd;
        if (nameEnd > p && nameEnd + 1 < n && text[nameEnd] == '=' &&
            (text[nameEnd + 1] == '"' || text[nameEnd + 1] == '\'')) {
            const char quote = text[nameEnd + 1];
            const std::size_t close = text.find(quote, nameEnd + 2);
            if (close != std::string_view::npos) {
                args[std::string(text.substr(p, nameEnd - p))] =
                    std::string(text.substr(nameEnd + 2, close - nameEnd - 2));
                p = close + 1;
                continue;
            }
        }
        ++p;
    }
    return args;
}

Collected Util::collect(std::string_view text) {
    std::vector<TagNode> stack(1);  // the root, then every element still open
    std::size_t i = 0;
    while (auto tag = findTag(text, i)) {
        const std::string_view before = text.substr(i, tag->begin - i);
        if (!whitespaceOnly(before)) stack.back().children.push_back(textNode(before));
        if (tag->emptyTag) {
            TagNode element = elementNode(*tag);
            element.empty = 1;
            stack.back().children.push_back(std::move(element));
        } else if (!tag->closing) {
            stack.push_back(elementNode(*tag));
        } else {
            TagNode toClose = std::move(stack.back());
            stack.pop_back();
            if (stack.empty()) return failure(kNothingToClose + tag->name);
            if (toClose.label != tag->name)
                return failure(kTryingToClose + toClose.label.value_or("") + kTryingToCloseWith + tag->name);
            stack.back().children.push_back(std::move(toClose));
        }
        i = tag->end;
    }
    const std::string_view rest = text.substr(i);
    if (!whitespaceOnly(rest)) stack.back().children.push_back(textNode(rest));
    if (stack.size() > 1) return failure(kUnclosed + stack.back().label.value_or(""));
    Collected c;
    c.root = std::move(stack.front());
    return c;
}

void Util::aLink(const eng::TouchEvent& event) {
    const auto button = eng::handleCast<LinkButton>(event.target);
    if (!button || !button->link()) return;
    app_.links().openURL(*button->link());
}

eng::Handle<LinkButton> Util::newLink(const LinkParams& params) {
    if (!params.defaultImage || !params.onRelease) return {};
    eng::Display& d = app_.display();
    auto button = d.add(std::make_shared<LinkButton>());
    auto defaultImage = d.newImage(button, *params.defaultImage);
    defaultImage->setPosition(0, 0);
    if (params.over) {
        auto over = d.newImage(button, *params.over);
        over->setPosition(0, 0);
        over->setVisible(false);
    }
    if (LinkButton* b = button.get()) {
        b->_onPress = params.onPress;
        b->_onRelease = params.onRelease;
        b->buttonID_ = params.buttonID;
    }
    eng::Handle<LinkButton> self = button;
    owner_.addTouchListener(button, [this, self](const eng::TouchEvent& e) {
        std::shared_ptr<LinkButton> b = self.lock();
        if (!b) return false;
        return newButtonHandler(*b, e);
    });
    if (params.x) button->setX(*params.x);
    if (params.y) button->setY(*params.y);
    return button;
}

bool Util::highlightPending() const {
    return app_.runtime().frameListeners().contains(highlight_);
}

void Util::startHighlight() {
    cancelHighlight();
    highlight_ = owner_.addFrameListener([this](const eng::FrameEvent& e) {
        // Frame times are thirtieths of a second: a margin far below one frame keeps the frame that
        // lands exactly 100 ms after the press on the "not yet" side.
        if (e.time - startTime_ <= kRolloverDelayMs + 1e-6) return;
        linkCurrentDefault_->setVisible(false);
        linkCurrentRollover_->setVisible(true);
        cancelHighlight();
    });
}

void Util::cancelHighlight() {
    app_.runtime().removeFrameListener(highlight_);
    highlight_ = {};
}

bool Util::newButtonHandler(LinkButton& button, const eng::TouchEvent& event) {
    bool result = true;
    const eng::Handle<eng::DisplayObject> defaultImage = button.child(0);
    const eng::Handle<eng::DisplayObject> rollover = button.numChildren() > 1 ? button.child(1) : nullptr;
    const bool hasRollover = rollover.alive();
    // The list is the button's parent; a button that stands anywhere else moves nothing.
    const std::shared_ptr<LinkList> list = eng::handleCast<LinkList>(button.parent()).lock();
    eng::Runtime& rt = app_.runtime();
    if (hasRollover) {
        linkCurrentDefault_ = defaultImage;
        linkCurrentRollover_ = rollover;
    }
    const auto showDefault = [&] {
        cancelHighlight();
        defaultImage->setVisible(true);
        rollover->setVisible(false);
    };

    // A link button does not dim and has no sound. It acts on a cancel as on an end, and it keeps the
    // focus until its own release has run: a touch that is not its press leaves the focus alone.
    shell::PressSteps steps;
    steps.control = button.handle();
    steps.inside = [](const eng::DisplayObject& control, double x, double y) {
        const eng::Bounds b = control.contentBounds();
        return !b.empty && x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax;
    };
    steps.cancel = shell::PressSteps::Cancel::release;
    steps.focus = shell::PressSteps::Focus::afterOwnRelease;
    steps.start = [&] {
        if (list) {
            list->startPos_ = event.y;
            list->prevPos_ = event.y;
            list->delta_ = 0;
            list->velocity_ = 0;
            if (list->tween_) rt.cancelTween(*list->tween_);
            list->stopMotion();
            list->prevTime_ = 0;
            list->prevY_ = 0;
        }
        if (hasRollover) {
            startTime_ = event.time;
            startHighlight();
        }
        if (button._onPress) {
            const LinkAction press = button._onPress;
            result = press(event);
        }
    };
    steps.move = [&] {
        if (list) {
            const double lowerLimit = contentHeight_ - list->height() - list->bottom_;
            list->delta_ = event.y - list->prevPos_;
            list->prevPos_ = event.y;
            const bool beyond = list->y() > list->top_ || list->y() < lowerLimit;
            list->setY(list->y() + (beyond ? list->delta_ / 2 : list->delta_));
            const double timePassed = event.time - list->prevTime_;
            list->prevTime_ = event.time;
            // Two moves at the same time carry no speed: the last one stands.
            if (list->prevY_ && timePassed != 0) list->velocity_ = (list->y() - *list->prevY_) / timePassed;
            list->prevY_ = list->y();
        }
        if (hasRollover) showDefault();
    };
    steps.release = [&](bool inside, bool) {
        const double distance = event.y - (list ? list->startPos_ : event.yStart);
        if (list) {
            list->lastTime_ = event.time;
            list->startMotion();
        }
        if (hasRollover) showDefault();
        if (inside && distance > -kTapTravel && distance < kTapTravel && button._onRelease) {
            const LinkAction release = button._onRelease;
            result = release(event);
        }
    };
    shell::trackPress(rt.touch(), event, button.isFocus_, steps);
    return result;
}

}  // namespace dormant
