#pragma once
// Runs every painter, cutter and synthesiser into an asset folder, in parallel.
#include <filesystem>
#include <string>

namespace assetgen {

struct GenerateOptions {
    std::filesystem::path outDir;
    bool subset = false;   // a small fixed subset (for the repeatability test)
    unsigned threads = 0;  // 0: one per core
};

// Writes the assets; returns the number of files that could not be written (0 on success).
int generateAll(const GenerateOptions& options);

}  // namespace assetgen
