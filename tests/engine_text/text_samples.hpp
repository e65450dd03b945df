/*
 * Holds a compile-time table of language tags and texts for tests to loop over. A test hands an
 * entry's tag to the font code first and measures or draws the text afterwards, because the tag
 * decides which face draws Han characters. The table is constant, so tests share it without any
 * set-up.
 */
#pragma once
// Translation-like texts in every language the game speaks, with the characters each one needs.
#include <array>
#include <string_view>

namespace textsamples {

// Both views point at string literals, so an entry owns nothing and stays valid for the whole run.
struct Sample {
    // Goes to setLanguage as it stands, so the spelling matters: zh-Hans and zh-Hant select
    // different faces.
    std::string_view language;
    std::string_view text;
};

// The count is part of the type. A row added without raising 40 does not compile, and a count
// above the number of rows leaves empty entries at the end, which fail the tests that demand ink
// and a width above zero.
inline constexpr std::array<Sample, 40> samples{{
    {"en", "Enjoying Sablewing?"},
    {"en", "Would you like to leave the app?"},
    {"en", "Full credits at: https://example.org/about?id=42&x=1"},
    {"es", "¿Te gusta Sablewing? Mantén pulsado 3 segundos"},
    {"es", "Configuración: Sí, No, Añadir"},
    {"fr", "Vous aimez Sablewing ? Maintenez 3 secondes"},
    {"fr", "Arrière-plan : œuvre, garçon, Noël, île, où, à, ê, Ÿ"},
    {"it", "Ti piace Sablewing? Tieni premuto per 3 secondi"},
    {"it", "Più app, perché è così"},
    {"de", "Gefällt dir Sablewing? 3 Sekunden lang gedrückt halten"},
    {"de", "Größe, Übung, Straße, Äpfel"},
    {"sv", "Gillar du Sablewing? Håll i 3 sekunder"},
    {"sv", "Bakgrund: På, Av, Ö, Ä, Å"},
    {"nb", "Liker du Sablewing? Hold inne i 3 sekunder"},
    {"nb", "Bakgrunn: På, Av, Ø, Æ, Å"},
    {"fi", "Pidätkö Sablewingistä? Pidä painettuna 3 sekuntia"},
    {"fi", "Tausta: Päällä, Pois"},
    {"da", "Kan du lide Sablewing? Hold nede i 3 sekunder"},
    {"da", "Brikker, Ærø, Østerbro, Århus"},
    {"pt", "Está gostando de Sablewing? Segure por 3 segundos"},
    {"pt", "Peças, Configurações, Não, Ligado, Desligado, ação"},
    {"nl", "Vind je Sablewing leuk? Houd 3 seconden ingedrukt"},
    {"nl", "Achtergrond: Aan, Uit, Ĳsje, één"},
    {"ru", "Вам нравится Sablewing? Удерживайте 3 секунды"},
    {"ru", "Настройки, Фон: Вкл., Выкл., Ёжик, щука"},
    {"ja", "Sablewingを楽しんでいますか？"},
    {"ja", "3秒間押し続けてください。設定、パズル、背景：オン"},
    {"ko", "Sablewing이 마음에 드세요?"},
    {"ko", "3초 동안 누르세요. 퍼즐 설정, 배경: 켜기, 끄기"},
    {"zh-Hans", "喜欢 Sablewing 吗？"},
    {"zh-Hans", "按住 3 秒。拼图设置，背景：开，关"},
    {"zh-Hant", "喜歡 Sablewing 嗎？"},
    {"zh-Hant", "按住 3 秒。拼圖設定，背景：開，關"},
    {"ar", "هل تستمتع بـ Sablewing؟"},
    {"ar", "اضغط مع الاستمرار لمدة 3 ثوانٍ"},
    {"ar", "الإعدادات، الخلفية: تشغيل، إيقاف"},
    {"ar", "يرجى دعمنا وتقييم اللعبة في المتجر"},
    {"en", "Puzzle Settings 9 12 16 20 24 Pieces"},
    {"en", "Rate This App | Remind Me Later | No, Thanks"},
    {"en", "YES NO OK Exit App"},
}};

}  // namespace textsamples
