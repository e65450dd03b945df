// One screen's worth of text objects in every script the game speaks, made in one frame on the headless
// runtime at the default window (960×640, 2 pixels a unit): shaping, drawing at device resolution and the
// texture upload. The target is 5 ms a screen (median).
//
//   cmake --build <build dir> --target bench_text
//   <build dir>/bench/bench_text --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
//
// The second case is the very first screen, with every font still to be opened.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/backend/headless/headless_backend.hpp"
#include "engine/core/runtime.hpp"
#include "engine/text/text_object.hpp"

namespace {

struct ScreenText {
    std::string_view text;
    std::string_view font;
    double size;
    bool embossed;
};

// The texts of a title screen and its settings panel, with their translations in other scripts mixed in.
constexpr std::array<ScreenText, 24> screen{{
    {"Parents", eng::fontCoolvetica, 30, false},
    {"Hold for 3 seconds", eng::systemFont, 12, false},
    {"Hold to remove notices", eng::systemFont, 12, false},
    {"Puzzle", eng::fontPrintBold, 12, true},
    {"Settings", eng::fontPrintBold, 12, true},
    {"Save", eng::fontPrintBold, 12, false},
    {"24", eng::fontCoolvetica, 16, false},
    {"Pieces", eng::fontCoolvetica, 16, false},
    {"Background:", eng::fontCoolvetica, 16, false},
    {"On", eng::fontCoolvetica, 16, false},
    {"Outline:", eng::fontCoolvetica, 16, false},
    {"Off", eng::fontCoolvetica, 16, false},
    {"Größe, Übung, Ærø, garçon", eng::fontCoolvetica, 16, false},
    {"Настройки, Фон: Вкл.", eng::fontCoolvetica, 16, false},
    {"3秒間押し続けてください", eng::systemFont, 12, false},
    {"パズル設定", eng::fontPrintBold, 12, true},
    {"3초 동안 누르세요", eng::systemFont, 12, false},
    {"퍼즐 설정", eng::fontPrintBold, 12, true},
    {"按住 3 秒", eng::systemFont, 12, false},
    {"拼圖設定", eng::fontPrintBold, 12, true},
    {"اضغط مع الاستمرار لمدة 3 ثوانٍ", eng::systemFont, 12, false},
    {"هل تستمتع بـ Sablewing؟", eng::fontCoolvetica, 20, false},
    {"More apps from Hollentor", eng::fontCoolvetica, 18, false},
    {"Visit our website for support or suggestions", eng::fontPrintBold, 12, false},
}};

void BM_ScreenOfTexts(benchmark::State& state) {
    const std::string fonts = std::string(SABLEWING_ASSET_DIR) + "/fonts/" + std::string(eng::fontFileCjk);
    if (!std::filesystem::exists(fonts)) {
        state.SkipWithError("fonts not copied; build the `fonts` target");
        return;
    }
    auto backend = std::make_unique<eng::HeadlessBackend>(960, 640);
    eng::RuntimeSettings settings;
    settings.assetRoot = SABLEWING_ASSET_DIR;
    settings.drawEveryFrame = false;
    eng::Runtime runtime(std::move(backend), settings);
    eng::TextSystem text(runtime.display());
    text.setLanguage("ja");
    // Open the fonts once, as the running game has by the time a screen is built.
    for (const ScreenText& t : screen) text.newText(nullptr, t.text, t.font, t.size)->removeSelf();

    for (auto _ : state) {
        auto group = runtime.display().newGroup();
        for (const ScreenText& t : screen) {
            auto obj = t.embossed ? text.newEmbossedText(group, t.text, t.font, t.size)
                                  : text.newText(group, t.text, t.font, t.size);
            benchmark::DoNotOptimize(obj->width());
        }
        state.PauseTiming();
        group->removeSelf();
        state.ResumeTiming();
    }
    state.counters["texts"] = static_cast<double>(screen.size());
}
BENCHMARK(BM_ScreenOfTexts)->Unit(benchmark::kMillisecond);

void BM_FirstScreenOpeningTheFonts(benchmark::State& state) {
    const std::string fonts = std::string(SABLEWING_ASSET_DIR) + "/fonts/" + std::string(eng::fontFileCjk);
    if (!std::filesystem::exists(fonts)) {
        state.SkipWithError("fonts not copied; build the `fonts` target");
        return;
    }
    auto backend = std::make_unique<eng::HeadlessBackend>(960, 640);
    eng::RuntimeSettings settings;
    settings.assetRoot = SABLEWING_ASSET_DIR;
    settings.drawEveryFrame = false;
    eng::Runtime runtime(std::move(backend), settings);
    for (auto _ : state) {
        eng::TextSystem text(runtime.display());
        text.setLanguage("ja");
        auto group = runtime.display().newGroup();
        for (const ScreenText& t : screen)
            benchmark::DoNotOptimize(text.newText(group, t.text, t.font, t.size)->width());
        state.PauseTiming();
        group->removeSelf();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstScreenOpeningTheFonts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
