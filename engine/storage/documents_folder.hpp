#pragma once
// Text files in the game's documents folder ("rating.data" and the like).
//
// Names are plain file names inside the folder: an empty name, ".", "..", an absolute path or a name
// holding a path separator (or a NUL) is refused with false/absent and a log line, so nothing can
// reach outside the folder.
//
// Writes replace a file atomically: the text goes to a temporary file beside it, is flushed to the
// disk, then renamed over the old file. Each write's temporary has a name of its own,
// "<name>.tmp-<process id>-<count>", made with O_CREAT | O_EXCL | O_NOFOLLOW, so no write ever opens,
// removes or renames another's, even one of a copy of the game that went on without the folder's lock.
// A write that fails anywhere logs, returns false, removes its temporary file and leaves the previous
// file whole; it never throws and never leaves a truncated file. Leftovers of earlier writes (the
// temporaries of processes that are gone, of this process when no write of it has them open, and the
// older forms "<name>.tmp" and "<name>.tmp-<n>") are cleared by a write that holds the folder's lock,
// and only then: a file, a link or an empty folder goes; a folder with things in it is left alone, and
// as no write uses those names, no leftover ever blocks a later save. No write puts down more than
// kMostFileBytes: the game never writes a file it would itself refuse to read.
//
// Reads never follow a link: a link in a file's place, or a file far larger than any the game writes
// (kMostFileBytes), is never read. Such a file cannot be the game's own, so it is kept aside under
// "<name>.corrupt-<n>" (the link itself is renamed, never its target) and the name is free again.
// A file is kept aside under the first n free, and never over a file kept earlier; once all
// kMostKeptFiles names are taken, the oldest kept file (the one whose status changed first, which is
// when it was kept; on a tie the lowest n) is removed and its name used, so a full set never stops a
// save.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// A file kept aside because the game cannot use it is renamed "<name>.corrupt-<n>", as above.
inline constexpr const char* kCorruptFileInfix = ".corrupt-";
inline constexpr int kMostKeptFiles = 1000;
// The most bytes a file of the documents folder may hold to be read at all. The settings box is a few
// hundred bytes and "rating.data" two; a file of more is not one the game wrote.
inline constexpr std::uintmax_t kMostFileBytes = std::uintmax_t{1} << 20;

// Whose folder it is, as the caller names it: the organisation and the application of SDL's preference
// folder ("<base>/<organisation>/<application>"); the private fallback folder is named after the
// application.
struct FolderNames {
    std::string_view organisation;
    std::string_view application;
};

// The game's documents folder: SDL's preference folder for those names (on Linux under XDG_DATA_HOME,
// else ~/.local/share), created if missing. As the XDG rule says, an XDG_DATA_HOME that is empty or
// not an absolute path counts as unset; so does such a HOME. Absent (with a log line) when there is
// no usable base folder or SDL cannot give one.
std::optional<std::filesystem::path> gameDocumentsFolder(const FolderNames& names);

// Where a run without a preference folder keeps its files: "<application>-<uid>" in TMPDIR (when that is
// an absolute path to a folder) or else in /tmp, made with mode 0700. Shared temporary folders let
// anyone plant a name there, so a folder found under that name is used only when it is a real folder
// (not a link) owned by this user; it is made private again if it is not. Absent (logged) otherwise.
// Never throws.
std::optional<std::filesystem::path> privateFallbackFolder(std::string_view application);

// The folder the game keeps its files in: the documents folder, else the private fallback (both
// logged); absent when there is neither, and the run saves nothing.
std::optional<std::filesystem::path> chooseDocumentsFolder(const FolderNames& names);

// True for a plain file name that stays inside a folder.
bool isPlainFileName(std::string_view name);

// Holds a folder's lock for its lifetime, so that two copies of the game on one folder never write
// a file of it at the same moment, nor read a file between another copy's read and write of it. The
// folder itself is locked (it is never replaced, unlike the files in it, and no lock file is left lying
// there). Where the folder cannot be locked (a file system without locks) or another copy holds the
// lock too long (a stopped process, a disk so slow a save takes seconds), it goes on without it,
// logged: a save is never lost to a lock.
class FolderLock {
  public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// How long a FolderLock waits for another copy before it goes on without the lock: 3 s. Tests shorten
// it.
void setFolderLockPatience(std::chrono::milliseconds patience);

// Writes `bytes` to `target` atomically as described above. `lock` is the lock of target's folder, as
// the caller took it: only a write whose lock is held clears leftovers of earlier writes.
bool writeFileAtomically(const FolderLock& lock, const std::filesystem::path& target, std::string_view bytes);
// The same, keeping the file it replaces under a kept-aside name, given in `keptAs`: once the new text
// is on the disk, the old file gets that second name (a hard link, so `target` is never missing; where
// the folder allows none, a rename that never replaces, just before the new file takes its place). On
// failure nothing is kept and `target` is left as it was (but when every kept-aside name was taken,
// the oldest kept file may be gone).
bool writeFileAtomically(const FolderLock& lock, const std::filesystem::path& target, std::string_view bytes,
                         std::filesystem::path& keptAs);

// What the name of every temporary file of `target` begins with: "<name>.tmp".
std::filesystem::path temporaryPathFor(const std::filesystem::path& target);

// A write's temporary file beside `target`, under a name no other write uses (see above); removed when
// the object goes, unless it replaced `target`.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::filesystem::path& target);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // False (errno set) when no temporary file could be made.
    bool opened() const { return made_; }
    const std::filesystem::path& path() const { return path_; }
    // Writes every byte, flushes them to the disk and closes the file; false (errno set) on failure.
    bool finish(std::string_view bytes);
    // Renames it over the target; false (errno set) on failure.
    bool replaceTarget();

  private:
    std::filesystem::path target_, path_;
    int fd_ = -1;
    bool made_ = false;      // this object made the file at path_
    bool replaced_ = false;  // it was renamed over the target
};

class DocumentsFolder {
  public:
    // The folder is created (with its parents) if missing; failure is logged and later calls fail.
    // An empty path is no folder at all: nothing is read and every write fails.
    explicit DocumentsFolder(std::filesystem::path folder);

    const std::filesystem::path& path() const { return folder_; }

    // The whole content, byte for byte, or absent (no such file, not a regular file, unreadable, or a
    // refused name). A link or an oversized file in its place is kept aside first (see above), so
    // afterwards the name is free, as if there had been no file.
    std::optional<std::string> readTextFile(std::string_view name) const;
    // Is there anything under that name, readable or not (a link counts, even a broken one)?
    bool hasEntry(std::string_view name) const;
    // Replaces the file's content atomically, under the folder's lock; false (and a log line) on any
    // failure.
    bool writeTextFile(std::string_view name, std::string_view text) const;

  private:
    std::filesystem::path folder_;
};

// What reading a file found.
enum class FileState {
    Text,        // a regular file of at most kMostFileBytes, read whole
    Missing,     // nothing under that name
    Link,        // a symbolic link: not followed
    TooLarge,    // a regular file of more than kMostFileBytes: not read
    Unreadable,  // there, but not a regular file, or it cannot be opened or read
};
struct FileRead {
    FileState state = FileState::Missing;
    std::string text;  // the content when state is Text
};
// Reads a whole file without following a link in its place (the folders above it are followed).
FileRead readFileNoFollow(const std::filesystem::path& file);

// Renames whatever is at `file` (a link itself, never its target) to a kept-aside name, as above: never
// over a file kept earlier, unless every name is taken and that one is the oldest. The new path, or
// absent (logged) when it could not.
std::optional<std::filesystem::path> keepFileAside(const std::filesystem::path& file);

}  // namespace eng
