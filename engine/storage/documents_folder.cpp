#include "engine/storage/documents_folder.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/util/log.hpp"

namespace eng {

namespace fs = std::filesystem;

namespace {
constexpr const char* kTemporarySuffix = ".tmp";

std::string errnoText() { return std::strerror(errno); }

// Writes every byte, retrying short writes and interrupts.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a finished rename durable; a folder that cannot be synced only costs durability.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

std::optional<fs::path> gameDocumentsFolder() {
    char* pref = SDL_GetPrefPath(kPrefOrganisation, kPrefApplication);
    if (!pref) {
        logError(std::string("documents: no preference folder: ") + SDL_GetError());
        return std::nullopt;
    }
    fs::path folder(pref);
    SDL_free(pref);
    return folder;
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

fs::path temporaryPathFor(const fs::path& target) {
    fs::path tmp = target;
    tmp += kTemporarySuffix;
    return tmp;
}

bool writeFileAtomically(const fs::path& target, std::string_view bytes) {
    const fs::path tmp = temporaryPathFor(target);
    const std::string shown = target.filename().string();
    // A stale temporary file (an earlier write that died before its rename) goes first; a directory
    // in its place makes the write fail below.
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        logWarning("documents: cannot write \"" + shown + "\": " + errnoText());
        return false;
    }
    bool ok = writeAll(fd, bytes);
    std::string failure = ok ? "" : errnoText();
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        failure = errnoText();
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errnoText();
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        failure = errnoText();
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        logWarning("documents: cannot write \"" + shown + "\": " + failure);
        return false;
    }
    syncFolder(target.parent_path().empty() ? fs::path(".") : target.parent_path());
    return true;
}

std::optional<std::string> readWholeFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

DocumentsFolder::DocumentsFolder(fs::path folder) : folder_(std::move(folder)) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) logError("documents: cannot make the folder " + folder_.string() + ": " + ec.message());
}

std::optional<std::string> DocumentsFolder::readTextFile(std::string_view name) const {
    if (!isPlainFileName(name)) {
        logWarning("documents: refused file name \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    return readWholeFile(folder_ / std::string(name));
}

bool DocumentsFolder::writeTextFile(std::string_view name, std::string_view text) const {
    if (!isPlainFileName(name)) {
        logWarning("documents: refused file name \"" + std::string(name) + "\"");
        return false;
    }
    return writeFileAtomically(folder_ / std::string(name), text);
}

}  // namespace eng
