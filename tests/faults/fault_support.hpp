#pragma once
// What the fault tests of the documents folder share: whole files read and written byte for byte, the
// names in a folder, and a size-limited folder (a small tmpfs, which needs the right to mount).
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace faults {

namespace fs = std::filesystem;

inline std::optional<std::string> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

// The names in a folder, sorted.
inline std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A tmpfs of its own under the temporary folder, unmounted and removed at the end. `options` are the
// mount's ("size=64k", "nr_inodes=8"…). mounted() is false (and why() says why) where mounting is not
// permitted.
class SmallDisk {
  public:
    explicit SmallDisk(const std::string& options) {
        std::string pattern = (fs::temp_directory_path() / "sablewing-disk-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            why_ = std::string("no folder to mount on: ") + std::strerror(errno);
            return;
        }
        path_ = pattern;
        if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    ("mode=0700," + options).c_str()) != 0)
            why_ = std::string("mounting a tmpfs is not permitted here (") + std::strerror(errno) +
                   "); run as root where mounts are allowed";
        else
            mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        std::error_code ec;
        if (!path_.empty()) fs::remove(path_, ec);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const fs::path& path() const { return path_; }

    // Fills what is left of the disk with one file; the number of bytes it took.
    std::size_t fill(const std::string& name = "filler") {
        std::ofstream out(path_ / name, std::ios::binary | std::ios::app);
        const std::string block(4096, 'f');
        std::size_t written = 0;
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush())
            written += block.size();
        // A partial block may be left in the stream: the rest of the disk is full either way.
        return written;
    }
    // Takes as many files (no data) as the disk allows; their number.
    int fillInodes() {
        int made = 0;
        for (;; ++made) {
            std::ofstream out(path_ / ("inode" + std::to_string(made)));
            if (!out) return made;
        }
    }
    void free(const std::string& name = "filler") {
        std::error_code ec;
        fs::remove(path_ / name, ec);
    }
    void freeInodes() {
        std::error_code ec;
        for (const auto& n : namesIn(path_))
            if (n.rfind("inode", 0) == 0) fs::remove(path_ / n, ec);
    }

  private:
    fs::path path_;
    std::string why_;
    bool mounted_ = false;
};

}  // namespace faults
