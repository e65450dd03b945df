#pragma once
// The game's fonts: logical font names, the chain of bundled faces behind each, and one open font object
// per (file, face, pixel size). Only the font files copied beside the game are ever loaded.
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct _TTF_Font;

namespace eng {

// Logical font names the game asks for.
inline constexpr std::string_view fontCoolvetica = "CoolveticaRg-Regular";
inline constexpr std::string_view fontPrintBold = "PrintBold";
inline constexpr std::string_view fontHelvetica = "Helvetica";
inline constexpr std::string_view systemFont = "SystemFont";  // hints and alerts

// Bundled font files, as copied into <asset dir>/fonts. The two display names take the condensed
// Latin faces their layouts were made for; the system font and "Helvetica" the wider plain one.
inline constexpr std::string_view fontFileLatin = "DejaVuSans.ttf";
inline constexpr std::string_view fontFileNarrow = "LiberationSansNarrow-Regular.ttf";
inline constexpr std::string_view fontFileNarrowBold = "LiberationSansNarrow-Bold.ttf";
inline constexpr std::string_view fontFileArabic = "NotoSansArabic-Regular.ttf";
inline constexpr std::string_view fontFileArabicBold = "NotoSansArabic-Bold.ttf";
inline constexpr std::string_view fontFileCjk = "NotoSansCJK-Regular.ttc";
inline constexpr std::string_view fontFileCjkBold = "NotoSansCJK-Bold.ttc";

// What a face of a chain is there for; a run tries the faces meant for its script first.
enum class FaceRole { Latin, Arabic, Cjk };

struct ChainFace {
    FaceRole role = FaceRole::Latin;
    std::string file;    // file name inside the font folder
    long faceIndex = 0;  // face inside a collection (.ttc)
};

class FontLibrary {
  public:
    // fontDir: the folder holding the bundled font files.
    explicit FontLibrary(std::string fontDir);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    const std::string& fontDir() const { return fontDir_; }

    // True when the font engine started and the regular Latin face opens.
    bool usable();

    // The language code of the game ("ja", "zh-Hant" …); it picks the CJK face that draws Han its way.
    void setLanguage(std::string code);
    const std::string& language() const { return language_; }

    // The face chain of a logical name. An unknown name gets the system font's chain (and one log line).
    std::vector<ChainFace> chainFor(std::string_view logicalName);

    // The open font of a face at a pixel size, or nullptr when it cannot be opened (logged once).
    _TTF_Font* font(const ChainFace& face, int pixelSize);

    // The family name the CJK face for a language must have ("Noto Sans CJK JP" for "ja").
    static std::string cjkFamilyFor(std::string_view language);

    // The face index inside a collection file whose family name is `family`; 0 when none matches.
    long faceIndexByFamily(const std::string& file, const std::string& family);

    // Closes every open font (the cache fills again on use).
    void clear();

    std::size_t openFontCount() const { return fonts_.size(); }

  private:
    std::string path(const std::string& file) const;

    std::string fontDir_;
    std::string language_ = "en";
    bool ttfStarted_ = false;
    std::map<std::tuple<std::string, long, int>, _TTF_Font*> fonts_;
    std::map<std::pair<std::string, long>, bool> failed_;  // faces that would not open
    std::map<std::pair<std::string, std::string>, long> familyIndex_;
    std::map<std::string, bool> unknownNamesLogged_;
};

}  // namespace eng
