#pragma once
// The private memory of a process as the benchmarks count it. privateAnonymousKb: the resident
// anonymous pages of its anonymous mappings (heap, mmap'd blocks, stacks), not the pages that shared
// libraries map or copy on write. privateDirtyKb: every page the system holds for the process alone
// (Private_Dirty of smaps_rollup), the libraries' copied-on-write pages included: what a user's system
// pays for the game.
#include <sys/types.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Calls fn(path, field, kB) for every kB field of every mapping in /proc/<pid>/smaps; path is the
// mapping's file, a bracketed name ("[heap]", "[stack]", "[anon:…]", "[vdso]"…) or empty.
template <typename Fn>
void forEachSmapsField(pid_t pid, Fn fn) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string path;
    for (std::string line; std::getline(smaps, line);) {
        std::istringstream in(line);
        std::string first;
        in >> first;
        if (first.find('-') != std::string::npos && first.back() != ':') {
            // A mapping's header: address perms offset dev inode [path]
            std::string perms, offset, dev, inode;
            in >> perms >> offset >> dev >> inode;
            path.clear();
            std::getline(in >> std::ws, path);
        } else {
            long v = 0;
            if (in >> v) fn(path, first, v);
        }
    }
}

// kB of the process's anonymous mappings resident now (Anonymous of each mapping without a file).
inline long privateAnonymousKb(pid_t pid) {
    long kb = 0;
    forEachSmapsField(pid, [&](const std::string& path, const std::string& field, long v) {
        // [heap], [stack], [anon:…]; not [vvar]/[vdso]
        const bool anonymous = (path.empty() || path.front() == '[') && path != "[vvar]" &&
                               path != "[vdso]" && path != "[vsyscall]";
        if (anonymous && field == "Anonymous:") kb += v;
    });
    return kb;
}

// One field of /proc/<pid>/smaps_rollup, in kB; -1 when it cannot be read.
inline long rollupKb(pid_t pid, const std::string& field) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        std::istringstream in(line);
        std::string name;
        long kb = 0;
        if (in >> name >> kb && name == field + ":") return kb;
    }
    return -1;
}

inline long privateDirtyKb(pid_t pid) {
    return rollupKb(pid, "Private_Dirty");
}

// Private_Dirty kB by mapping, largest first: a file's path, "[heap]", "[stack]", or "anonymous" for
// all the nameless mappings together (malloc's own mmap'd blocks and thread heaps, the GL driver's).
inline std::vector<std::pair<std::string, long>> privateDirtyByMapping(pid_t pid) {
    std::map<std::string, long> kb;
    forEachSmapsField(pid, [&](const std::string& path, const std::string& field, long v) {
        if (field == "Private_Dirty:") kb[path.empty() ? "anonymous" : path] += v;
    });
    std::vector<std::pair<std::string, long>> sorted(kb.begin(), kb.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return sorted;
}

}  // namespace bench
