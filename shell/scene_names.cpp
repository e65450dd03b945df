/*
 * Builds scene names and reads puzzle numbers back out of them.
 */
#include "shell/scene_names.hpp"

namespace shell {

std::string puzzleSceneName(int k) {
    return kPuzzleScenePrefix + std::to_string(k);
}

std::optional<int> puzzleNumber(std::string_view sceneName) {
    const std::string_view prefix = kPuzzleScenePrefix;
    if (sceneName.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view digits = sceneName.substr(prefix.size());
    // Two digits at most keep k below 100, so the sum cannot overflow. "puzzle12" gives 12;
    // "puzzle", "puzzle07" and "puzzle123" stop here, and "puzzle13" fails the range check below.
    if (digits.empty() || digits.size() > 2 || digits.front() == '0') return std::nullopt;
    int k = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        k = k * 10 + (c - '0');
    }
    if (k < 1 || k > kPuzzleCount) return std::nullopt;
    return k;
}

const std::array<std::string, 17>& allSceneNames() {
    static const std::array<std::string, 17> names = [] {
        // 2 + 12 + 3 = 17 names: the array size must change together with kPuzzleCount, or the
        // fill runs past the end or leaves empty names.
        std::array<std::string, 17> n;
        std::size_t i = 0;
        n[i++] = kTitleScene;
        n[i++] = kCreditsScene;
        for (int k = 1; k <= kPuzzleCount; ++k) n[i++] = puzzleSceneName(k);
        n[i++] = kSeaTitleScene;
        n[i++] = kSeaTitle2Scene;
        n[i++] = kSeaCreditsScene;
        return n;
    }();
    return names;
}

}  // namespace shell
