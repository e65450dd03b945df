#pragma once
// Small helpers for the services' tests: a temporary folder, WAV and MP3 fixtures written on the spot,
// a guard that restores environment variables, and a way to run code as an ordinary user.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace services_test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "sablewing-services-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (char* made = ::mkdtemp(buffer.data())) path_ = made;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

  private:
    fs::path path_;
};

inline void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::optional<std::string> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A 16-bit PCM sine WAV of `frames` sample frames.
inline void writeSineWav(const fs::path& file, int rate, int channels, int frames, double hz = 440.0) {
    std::string data;
    for (int i = 0; i < frames; ++i) {
        auto s = static_cast<std::int16_t>(std::lround(8000.0 * std::sin(2.0 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; ++c) {
            data.push_back(static_cast<char>(s & 0xff));
            data.push_back(static_cast<char>((s >> 8) & 0xff));
        }
    }
    auto u32 = [](std::uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        return s;
    };
    auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    };
    const auto blockAlign = static_cast<std::uint16_t>(channels * 2);
    std::string wav = "RIFF" + u32(static_cast<std::uint32_t>(36 + data.size())) + "WAVE";
    wav += "fmt " + u32(16) + u16(1) + u16(static_cast<std::uint16_t>(channels)) +
           u32(static_cast<std::uint32_t>(rate)) + u32(static_cast<std::uint32_t>(rate) * blockAlign) +
           u16(blockAlign) + u16(16);
    wav += "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
    writeBytes(file, wav);
}

// Sets (or, with nullopt, unsets) environment variables and restores them at the end.
class EnvGuard {
  public:
    void set(const std::string& name, const std::optional<std::string>& value) {
        if (saved_.end() ==
            std::find_if(saved_.begin(), saved_.end(), [&](auto& s) { return s.first == name; })) {
            const char* old = std::getenv(name.c_str());
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    ~EnvGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Runs `body` as an ordinary user, to whom file permissions apply. When the tests do not run as root
// that is in place; as root it is in a child process that first drops to the unprivileged user and group
// 65534, after `folder` is handed to that user. Gives body's result; false when the child could not drop
// its privileges or did not end normally. In a child, body reports through its result only.
inline bool asOrdinaryUser(const fs::path& folder, const std::function<bool()>& body) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() != 0) return body();
    if (::chown(folder.c_str(), kNobody, kNobody) != 0) return false;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        const bool ok = dropped && body();
        std::fflush(nullptr);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace services_test
