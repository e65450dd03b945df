/*
 * Turns logical font names into chains of bundled faces and opens those faces through SDL_ttf on
 * demand. chainFor decides which files and face indices to try, and font() opens one of them at a
 * pixel size and caches it. The library owns every font it hands out, so a pointer from font()
 * dangles once clear() or the destructor has run. setLanguage changes only chains built after it,
 * since the language is read when a chain is made.
 */
#include "engine/text/font_library.hpp"

#include <SDL_ttf.h>

#include "engine/util/log.hpp"

namespace eng {

namespace {

// Faces of a collection probed when looking for a family name; the CJK collections hold ten.
constexpr long maxCollectionFaces = 16;
constexpr int probePixelSize = 16;

bool isBoldName(std::string_view name) {
    return name == fontPrintBold;
}

// The Latin and Cyrillic face of a logical name.
std::string_view latinFileFor(std::string_view name) {
    if (name == fontCoolvetica) return fontFileNarrow;
    if (name == fontPrintBold) return fontFileNarrowBold;
    return fontFileLatin;
}

}  // namespace

FontLibrary::FontLibrary(std::string fontDir) : fontDir_(std::move(fontDir)) {
    if (TTF_Init() == 0) {
        ttfStarted_ = true;
    } else {
        logError(std::string("text: font engine failed to start: ") + TTF_GetError());
    }
}

// Fonts have to be closed while SDL_ttf is still running, so clear() comes before TTF_Quit, which
// itself is called only to balance a successful TTF_Init.
FontLibrary::~FontLibrary() {
    clear();
    if (ttfStarted_) TTF_Quit();
}

void FontLibrary::clear() {
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
}

// The probe goes through font(), so the face it opens stays cached, and a failure is remembered
// and makes later calls false too.
bool FontLibrary::usable() {
    if (!ttfStarted_) return false;
    return font(ChainFace{FaceRole::Latin, std::string(fontFileLatin), 0}, probePixelSize) != nullptr;
}

void FontLibrary::setLanguage(std::string code) {
    language_ = std::move(code);
}

std::string FontLibrary::cjkFamilyFor(std::string_view language) {
    if (language == "ko") return "Noto Sans CJK KR";
    if (language == "zh-Hans") return "Noto Sans CJK SC";
    if (language == "zh-Hant") return "Noto Sans CJK TC";
    return "Noto Sans CJK JP";  // ja, and every language that has no Han of its own
}

std::string FontLibrary::path(const std::string& file) const {
    return fontDir_ + "/" + file;
}

// Opens faces 0 to 15 in turn and compares family names; the first index that fails to open ends
// the search, as past the last face of a collection. If the third face matches, the result is 2.
// The fallback 0 is cached as well, so a missing family is probed and warned about once per file
// and family.
long FontLibrary::faceIndexByFamily(const std::string& file, const std::string& family) {
    const auto key = std::make_pair(file, family);
    if (auto it = familyIndex_.find(key); it != familyIndex_.end()) return it->second;
    long found = 0;
    bool matched = false;
    if (ttfStarted_) {
        const std::string full = path(file);
        for (long i = 0; i < maxCollectionFaces && !matched; ++i) {
            TTF_Font* f = TTF_OpenFontIndex(full.c_str(), probePixelSize, i);
            if (f == nullptr) break;
            const char* name = TTF_FontFaceFamilyName(f);
            if (name != nullptr && family == name) {
                found = i;
                matched = true;
            }
            TTF_CloseFont(f);
        }
    }
    if (!matched) logWarning("text: no face '" + family + "' in " + file + "; using its first face");
    familyIndex_[key] = found;
    return found;
}

// The order is fixed: Latin, Arabic, CJK. With language "zh-Hant", "PrintBold" gives the narrow
// bold Latin file, the bold Arabic file, and the bold CJK collection at the index found for "Noto
// Sans CJK TC".
std::vector<ChainFace> FontLibrary::chainFor(std::string_view logicalName) {
    const bool known = logicalName == fontCoolvetica || logicalName == fontPrintBold ||
                       logicalName == fontHelvetica || logicalName == systemFont;
    if (!known) {
        std::string name(logicalName);
        if (!unknownNamesLogged_[name]) {
            unknownNamesLogged_[name] = true;
            logWarning("text: unknown font '" + name + "'; using the system font");
        }
    }
    const bool bold = isBoldName(logicalName);
    const std::string cjkFile(bold ? fontFileCjkBold : fontFileCjk);
    std::vector<ChainFace> chain;
    chain.push_back({FaceRole::Latin, std::string(latinFileFor(logicalName)), 0});
    chain.push_back({FaceRole::Arabic, std::string(bold ? fontFileArabicBold : fontFileArabic), 0});
    chain.push_back({FaceRole::Cjk, cjkFile, faceIndexByFamily(cjkFile, cjkFamilyFor(language_))});
    return chain;
}

_TTF_Font* FontLibrary::font(const ChainFace& face, int pixelSize) {
    if (!ttfStarted_) return nullptr;
    // Clamped before the key is built, so sizes 0 and -3 share the cache entry of size 1.
    if (pixelSize < 1) pixelSize = 1;
    const auto key = std::make_tuple(face.file, face.faceIndex, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const auto faceKey = std::make_pair(face.file, face.faceIndex);
    // The failure key has no pixel size: a face that failed at one size is not tried at another,
    // and clear() does not forget it.
    if (failed_.count(faceKey) != 0) return nullptr;
    TTF_Font* f = TTF_OpenFontIndex(path(face.file).c_str(), pixelSize, face.faceIndex);
    if (f == nullptr) {
        failed_[faceKey] = true;
        logError("text: cannot open font " + path(face.file) + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(f, 1);
    fonts_[key] = f;
    return f;
}

}  // namespace eng
