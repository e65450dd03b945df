#include "engine/storage/documents_folder.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/util/log.hpp"

namespace eng {

namespace fs = std::filesystem;

namespace {
constexpr const char* kTemporarySuffix = ".tmp";
// How many names a write tries for its temporary before it gives up (each taken one is a leftover).
constexpr int kTemporaryNameTries = 64;
constexpr const char* kDataHomeVariable = "XDG_DATA_HOME";
constexpr const char* kHomeVariable = "HOME";
constexpr const char* kTemporaryFolderVariable = "TMPDIR";
constexpr const char* kSystemTemporaryFolder = "/tmp";
// How long a write waits for another copy of the game to finish its own (setFolderLockPatience).
std::atomic<std::chrono::milliseconds::rep> lockPatienceMs{3000};
constexpr auto kLockRetry = std::chrono::milliseconds(5);

std::string errnoText() {
    return std::strerror(errno);
}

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

// The XDG rule for base folders: a variable that is empty or not an absolute path counts as unset.
bool usableBaseFolder(const char* value) {
    return value != nullptr && value[0] == '/';
}

// Hides an environment variable for the lifetime of this object and puts it back afterwards.
class HiddenVariable {
  public:
    explicit HiddenVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) saved_ = value;
        ::unsetenv(name);
    }
    ~HiddenVariable() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
    }
    HiddenVariable(const HiddenVariable&) = delete;
    HiddenVariable& operator=(const HiddenVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

// The folder a file of that path lives in ("." for a bare name).
fs::path folderOf(const fs::path& file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

// Makes a finished rename durable; a folder that cannot be synced only costs durability.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

std::optional<fs::path> gameDocumentsFolder(const FolderNames& names) {
    const char* dataHome = std::getenv(kDataHomeVariable);
    if (!usableBaseFolder(dataHome) && !usableBaseFolder(std::getenv(kHomeVariable))) {
        logError("documents: no preference folder: neither XDG_DATA_HOME nor HOME is an absolute path");
        return std::nullopt;
    }
    // SDL takes any XDG_DATA_HOME it finds and would make the folder at the root or in the working
    // folder; one that does not count is hidden from it while it looks, so it goes by HOME.
    std::optional<HiddenVariable> hidden;
    if (dataHome && !usableBaseFolder(dataHome)) hidden.emplace(kDataHomeVariable);
    const std::string organisation(names.organisation), application(names.application);
    char* pref = SDL_GetPrefPath(organisation.c_str(), application.c_str());
    if (!pref) {
        logError(std::string("documents: no preference folder: ") + SDL_GetError());
        return std::nullopt;
    }
    fs::path folder(pref);
    SDL_free(pref);
    return folder;
}

std::optional<fs::path> privateFallbackFolder(std::string_view application) {
    // TMPDIR only when it is an absolute path to a folder; anything else is no reason not to start.
    const char* tmpdir = std::getenv(kTemporaryFolderVariable);
    struct stat st {};
    const bool usableTmpdir = usableBaseFolder(tmpdir) && ::stat(tmpdir, &st) == 0 && S_ISDIR(st.st_mode);
    const uid_t uid = ::geteuid();
    const fs::path folder = fs::path(usableTmpdir ? tmpdir : kSystemTemporaryFolder) /
                            (std::string(application) + "-" + std::to_string(uid));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        logError("documents: cannot make " + folder.string() + ": " + errnoText());
        return std::nullopt;
    }
    // Made now or found from an earlier run, it must be this user's own folder and not a link or
    // anything else planted under its name.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        logError("documents: " + folder.string() + " is not a folder of its own: " + errnoText());
        return std::nullopt;
    }
    bool own = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid;
    if (own && (st.st_mode & 0777) != 0700) own = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    if (!own) {
        logError("documents: " + folder.string() + " belongs to someone else or cannot be made private");
        return std::nullopt;
    }
    return folder;
}

std::optional<fs::path> chooseDocumentsFolder(const FolderNames& names) {
    if (auto folder = gameDocumentsFolder(names)) return folder;
    if (auto folder = privateFallbackFolder(names.application)) {
        logWarning("documents: no preference folder; this run keeps its files in " + folder->string());
        return folder;
    }
    logError("documents: no folder to keep files in; nothing is saved this run");
    return std::nullopt;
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

namespace {

// The temporaries this process has open at the moment. A leftover clear-up leaves them alone; one of
// this process's id that is not among them was left by an earlier process that had the same id.
std::mutex liveTemporariesMutex;
std::set<std::string, std::less<>> liveTemporaries;
std::atomic<unsigned long> temporaryCount{0};

// Whether a process of that id runs (one of another user's counts as running).
bool processRuns(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// Takes "-<digits>" off the front of `text` into `n`; false when `text` does not begin so.
bool takeNumber(std::string_view& text, long& n) {
    if (text.size() < 2 || text.front() != '-') return false;
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), n);
    if (error != std::errc() || end == text.data() + 1) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// Whether a name in target's folder is a leftover of an earlier write of it that may be cleared: the
// older forms "<name>.tmp" and "<name>.tmp-<n>", or "<name>.tmp-<process id>-<count>" of a process that
// is gone (or of this one, when no write of it has that temporary open).
bool isLeftover(std::string_view name, std::string_view stem, const fs::path& path) {
    if (!name.starts_with(stem)) return false;
    std::string_view rest = name.substr(stem.size());
    long pid = 0, count = 0;
    if (rest.empty()) return true;
    if (!takeNumber(rest, pid)) return false;
    if (rest.empty()) return true;
    if (!takeNumber(rest, count) || !rest.empty() || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    if (pid != ::getpid()) return !processRuns(pid);
    const std::lock_guard guard(liveTemporariesMutex);
    return !liveTemporaries.contains(path.string());
}

// Clears the leftovers of earlier writes of `target`: a file, a link or an empty folder goes; a folder
// with things in it stays. Only a write that holds the folder's lock may do it: without the lock, a
// temporary that looks stale may be the live one of a copy that went on without it too.
void clearLeftoverTemporaries(const fs::path& target) {
    const fs::path folder = folderOf(target);
    const std::string stem = temporaryPathFor(target).filename().string();
    std::vector<fs::path> leftovers;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (isLeftover(name, stem, it->path())) leftovers.push_back(it->path());
    }
    for (const fs::path& leftover : leftovers)
        if (::unlink(leftover.c_str()) != 0 && errno != ENOENT) ::rmdir(leftover.c_str());
}

// "<file>.corrupt-<n>".
fs::path asideName(const fs::path& file, int n) {
    fs::path aside = file;
    aside += kCorruptFileInfix + std::to_string(n);
    return aside;
}

// Renames `from` to `to` unless something is at `to` already (then false, with errno EEXIST).
bool renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that kind of rename: look first, then rename.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return errno == ENOENT && ::rename(from.c_str(), to.c_str()) == 0;
}

// The kept-aside name of `file` kept first: the oldest change time (which the rename or link that kept
// it set), on a tie the lowest n. Only files and links count, so a folder under such a name is never
// removed. Absent when there is none.
std::optional<fs::path> oldestAsideName(const fs::path& file) {
    std::optional<fs::path> oldest;
    timespec oldestTime{};
    for (int n = 1; n <= kMostKeptFiles; ++n) {
        const fs::path aside = asideName(file, n);
        struct stat st {};
        if (::lstat(aside.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) continue;
        const timespec& t = st.st_ctim;
        if (oldest && (t.tv_sec > oldestTime.tv_sec ||
                       (t.tv_sec == oldestTime.tv_sec && t.tv_nsec >= oldestTime.tv_nsec)))
            continue;
        oldest = aside;
        oldestTime = t;
    }
    return oldest;
}

// How both ways of keeping a file aside choose its name. `put` makes `file` reachable under the name it
// is given (a link, or a rename that never replaces) and fails with errno EEXIST where that name is
// taken. The first free "<file>.corrupt-<n>" is used; when every n is taken, the oldest kept file is
// removed and its name used. The name it was kept under, or absent with `failure` saying why.
std::optional<fs::path> keepAsideThrough(const fs::path& file,
                                         const std::function<bool(const fs::path&)>& put,
                                         std::string& failure) {
    for (int n = 1; n <= kMostKeptFiles; ++n) {
        const fs::path aside = asideName(file, n);
        if (put(aside)) return aside;
        if (errno != EEXIST) {
            failure = errnoText();
            return std::nullopt;
        }
    }
    const std::optional<fs::path> oldest = oldestAsideName(file);
    if (!oldest) {
        failure = "no free name";
        return std::nullopt;
    }
    if ((::unlink(oldest->c_str()) != 0 && errno != ENOENT) || !put(*oldest)) {
        failure = errnoText();
        return std::nullopt;
    }
    logWarning("documents: every name to keep \"" + file.filename().string() + "\" aside was taken; \"" +
               oldest->filename().string() + "\", the oldest, now holds it");
    return oldest;
}

// The write of both writeFileAtomically forms; `keptAs` (may be null) receives the replaced file's name.
bool writeReplacing(const FolderLock& lock, const fs::path& target, std::string_view bytes,
                    fs::path* keptAs) {
    const std::string shown = target.filename().string();
    const auto refuse = [&](const std::string& why) {
        logWarning("documents: cannot write \"" + shown + "\": " + why);
        return false;
    };
    // The game never writes a file it would itself refuse to read.
    if (bytes.size() > kMostFileBytes)
        return refuse(std::to_string(bytes.size()) + " bytes is more than any file the game reads");
    if (lock.held()) clearLeftoverTemporaries(target);
    TemporaryFile tmp(target);
    if (!tmp.opened() || !tmp.finish(bytes)) return refuse(errnoText());
    // The old file keeps its content under its second name: linked, so that the target's name is never
    // without a file, or else moved there just before the new file takes the name.
    bool linked = false, moved = false;
    if (keptAs) {
        const auto linkOrMove = [&](const fs::path& aside) {
            linked = ::link(target.c_str(), aside.c_str()) == 0;
            if (linked || errno == EEXIST) return linked;
            moved = renameNoReplace(target, aside);
            return moved;
        };
        std::string failure;
        const std::optional<fs::path> aside = keepAsideThrough(target, linkOrMove, failure);
        if (!aside) return refuse("cannot keep the old file aside: " + failure);
        *keptAs = *aside;
    }
    if (!tmp.replaceTarget()) {
        const std::string failure = errnoText();
        if (linked) ::unlink(keptAs->c_str());
        if (moved) ::rename(keptAs->c_str(), target.c_str());
        return refuse(failure);
    }
    syncFolder(folderOf(target));
    return true;
}

}  // namespace

TemporaryFile::TemporaryFile(const fs::path& target) : target_(target) {
    const std::string stem = temporaryPathFor(target).string() + "-" + std::to_string(::getpid()) + "-";
    for (int i = 0; i < kTemporaryNameTries; ++i) {
        path_ = stem + std::to_string(temporaryCount++);
        // Counted live before any clear-up can see it.
        const std::lock_guard guard(liveTemporariesMutex);
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ >= 0) {
            liveTemporaries.insert(path_.string());
            made_ = true;
            return;
        }
        if (errno != EEXIST) return;
    }
}

TemporaryFile::~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!made_) return;
    if (!replaced_) ::unlink(path_.c_str());
    const std::lock_guard guard(liveTemporariesMutex);
    liveTemporaries.erase(path_.string());
}

bool TemporaryFile::finish(std::string_view bytes) {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    const bool written = writeAll(fd_, bytes) && ::fsync(fd_) == 0;
    const int error = errno;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!written) errno = error;
    return written && closed;
}

bool TemporaryFile::replaceTarget() {
    if (!made_ || replaced_ || ::rename(path_.c_str(), target_.c_str()) != 0) return false;
    replaced_ = true;
    return true;
}

bool writeFileAtomically(const FolderLock& lock, const fs::path& target, std::string_view bytes) {
    return writeReplacing(lock, target, bytes, nullptr);
}

bool writeFileAtomically(const FolderLock& lock, const fs::path& target, std::string_view bytes,
                         fs::path& keptAs) {
    return writeReplacing(lock, target, bytes, &keptAs);
}

FileRead readFileNoFollow(const fs::path& file) {
    FileRead result;
    // Without O_NONBLOCK a pipe planted under the name would hold the start-up until someone writes.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        struct stat st {};
        if (errno == ENOENT)
            result.state = FileState::Missing;
        else if (errno == ELOOP && ::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            result.state = FileState::Link;
        else
            result.state = FileState::Unreadable;
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.state = FileState::Unreadable;
        return result;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMostFileBytes) {
        ::close(fd);
        result.state = FileState::TooLarge;
        return result;
    }
    // The size is only what the file held when it was opened: reading stops one byte past the limit,
    // so a file that grows meanwhile is still never read whole.
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (text.size() > kMostFileBytes) break;
            text.resize(std::min<std::size_t>(text.size() * 2, kMostFileBytes + 1));
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            result.state = FileState::Unreadable;
            return result;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > kMostFileBytes) {
        result.state = FileState::TooLarge;
        return result;
    }
    text.resize(got);
    result.state = FileState::Text;
    result.text = std::move(text);
    return result;
}

std::optional<fs::path> keepFileAside(const fs::path& file) {
    std::string failure;
    // Never over a file kept earlier, even one another copy of the game keeps at this moment.
    const auto rename = [&](const fs::path& aside) { return renameNoReplace(file, aside); };
    const std::optional<fs::path> aside = keepAsideThrough(file, rename, failure);
    if (!aside) logWarning("documents: cannot keep \"" + file.filename().string() + "\" aside: " + failure);
    return aside;
}

void setFolderLockPatience(std::chrono::milliseconds patience) {
    lockPatienceMs = patience.count();
}

FolderLock::FolderLock(const fs::path& folder) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        logWarning("documents: cannot lock the folder " + folder.string() + ": " + errnoText());
        return;
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockPatienceMs.load());
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() > giveUp) {
            logWarning("documents: going on without the folder's lock: " +
                       (errno == EWOULDBLOCK ? std::string("another copy holds it too long") : errnoText()));
            ::close(fd_);
            fd_ = -1;
            return;
        }
        std::this_thread::sleep_for(kLockRetry);
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

DocumentsFolder::DocumentsFolder(fs::path folder) : folder_(std::move(folder)) {
    if (folder_.empty()) return;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) logError("documents: cannot make the folder " + folder_.string() + ": " + ec.message());
}

std::optional<std::string> DocumentsFolder::readTextFile(std::string_view name) const {
    if (!isPlainFileName(name)) {
        logWarning("documents: refused file name \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    if (folder_.empty()) return std::nullopt;
    const fs::path file = folder_ / std::string(name);
    FileRead read = readFileNoFollow(file);
    if (read.state == FileState::Text) return std::move(read.text);
    if (read.state == FileState::Link || read.state == FileState::TooLarge) {
        const char* what =
            read.state == FileState::Link ? "is a link" : "is far larger than any the game writes";
        if (auto aside = keepFileAside(file))
            logWarning("documents: \"" + std::string(name) + "\" " + what + "; it is kept as \"" +
                       aside->filename().string() + "\", unread");
    }
    return std::nullopt;
}

bool DocumentsFolder::hasEntry(std::string_view name) const {
    if (folder_.empty() || !isPlainFileName(name)) return false;
    std::error_code ec;
    return std::filesystem::symlink_status(folder_ / std::string(name), ec).type() !=
               std::filesystem::file_type::not_found &&
           !ec;
}

bool DocumentsFolder::writeTextFile(std::string_view name, std::string_view text) const {
    if (!isPlainFileName(name)) {
        logWarning("documents: refused file name \"" + std::string(name) + "\"");
        return false;
    }
    if (folder_.empty()) {
        logWarning("documents: no folder; \"" + std::string(name) + "\" is not saved");
        return false;
    }
    const FolderLock lock(folder_);
    return writeFileAtomically(lock, folder_ / std::string(name), text);
}

}  // namespace eng
