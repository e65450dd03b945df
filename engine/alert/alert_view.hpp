#pragma once
// The look of an alert: a dimmed backdrop over the whole visible area, a rounded panel in the middle of
// the screen with the title, the wrapped message and one to three buttons, all in the system font.
// Laid out once in content units when the alert comes up; drawing only reads the layout.
#include <string>
#include <vector>

#include "engine/core/display/display.hpp"
#include "engine/core/display/render.hpp"
#include "engine/text/text_object.hpp"

namespace eng {

// Sizes of the alert, in content units.
struct AlertStyle {
    double maxPanelWidth = 300.0;
    double screenMargin = 20.0;
    double padding = 14.0;
    double cornerRadius = 10.0;
    double titleSize = 16.0;
    double messageSize = 13.0;
    double buttonSize = 14.0;
    double buttonHeight = 30.0;
    double gap = 8.0;
    Color backdrop{0.0, 0.0, 0.0, 0.45};
    Color panel{0.97, 0.97, 0.97, 1.0};
    Color title{0.08, 0.08, 0.08, 1.0};
    Color message{0.22, 0.22, 0.22, 1.0};
    Color button{0.87, 0.89, 0.94, 1.0};
    Color buttonPressed{0.66, 0.72, 0.86, 1.0};
    Color buttonText{0.05, 0.32, 0.78, 1.0};
};

// One drawn line of text, centred on (cx, cy).
struct AlertLine {
    std::string text;
    TexturePtr texture;
    double cx = 0, cy = 0, width = 0, height = 0;
};

struct AlertButtonBox {
    FRect box;
    AlertLine label;
};

class AlertView {
  public:
    AlertView() = default;

    // Lays the alert out for the display's visible area, making the text pictures.
    void layOut(TextSystem& text, const std::string& title, const std::string& message,
                const std::vector<std::string>& buttons, const AlertStyle& style = {});
    void clear();

    // The 1-based button under a content point, or 0.
    int buttonAt(double x, double y) const;
    const std::vector<AlertButtonBox>& buttons() const { return buttons_; }
    const std::vector<AlertLine>& titleLines() const { return title_; }
    const std::vector<AlertLine>& messageLines() const { return message_; }
    const FRect& panel() const { return panel_; }
    bool stacked() const { return stacked_; }

    // pressed: the 1-based button drawn pressed, or 0.
    void draw(RenderContext& ctx, int pressed) const;

  private:
    std::vector<AlertLine> makeLines(TextSystem& text, const std::vector<std::string>& lines, double size);

    AlertStyle style_;
    FRect backdrop_;
    FRect panel_;
    std::vector<AlertLine> title_;
    std::vector<AlertLine> message_;
    std::vector<AlertButtonBox> buttons_;
    bool stacked_ = false;
};

// A filled rectangle with rounded corners (content units), through `toPixels`.
void fillRoundedRect(SDL_Renderer* renderer, const FRect& r, double radius, const Affine& toPixels,
                     const Color& c);

}  // namespace eng
