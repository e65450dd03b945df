/*
 * Builds a fresh runtime for each test on a backend without a window, then the text system on its
 * display and the alerts on both. Tests act through these members, call steps() to let queued
 * input, timers and answers take effect, and read pixels back from the backend. Without the font
 * files the test is skipped.
 */
#pragma once
// A headless runtime at 960×640 (2 pixels a unit) with the text system and the alerts installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/alert/alerts.hpp"
#include "engine/core/backend/headless/headless_backend.hpp"
#include "engine/core/runtime.hpp"
#include "engine/text/text_object.hpp"

class HeadlessTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string fonts = std::string(SABLEWING_ASSET_DIR) + "/fonts/";
        if (!std::filesystem::exists(fonts + std::string(eng::fontFileLatin)) ||
            !std::filesystem::exists(fonts + std::string(eng::fontFileCjk))) {
            GTEST_SKIP() << "fonts not copied to " << fonts;
        }
        auto backend = std::make_unique<eng::HeadlessBackend>(960, 640);
        ASSERT_TRUE(backend->ok());
        // Taken before the backend moves into the runtime, which owns it from then on; the pointer
        // is valid only as long as the runtime.
        headless = backend.get();
        eng::RuntimeSettings settings;
        settings.assetRoot = SABLEWING_ASSET_DIR;
        runtime = std::make_unique<eng::Runtime>(std::move(backend), settings);
        text = std::make_unique<eng::TextSystem>(runtime->display());
        ASSERT_TRUE(text->fontsUsable());
        alerts = eng::Alerts::install(*runtime, *text);
    }

    void TearDown() override {
        // Runs after a skipped or failed SetUp too, when there may be no runtime. Alerts and text
        // go before the runtime they were built on.
        if (runtime) runtime->setOverlay(nullptr);
        alerts.reset();
        text.reset();
        runtime.reset();
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) runtime->step();
    }

    eng::HeadlessBackend* headless = nullptr;
    std::unique_ptr<eng::Runtime> runtime;
    std::unique_ptr<eng::TextSystem> text;
    std::shared_ptr<eng::Alerts> alerts;
};
