#pragma once
// The private memory of a process as the benchmarks count it: the resident anonymous pages of its
// anonymous mappings (heap, mmap'd blocks, stacks), not the pages that shared libraries map or copy on
// write.
#include <sys/types.h>

#include <fstream>
#include <sstream>
#include <string>

namespace bench {

// kB of the process's anonymous mappings resident now (Anonymous of each mapping without a file).
inline long privateAnonymousKb(pid_t pid) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    long kb = 0;
    bool anonymous = false;
    for (std::string line; std::getline(smaps, line);) {
        std::istringstream in(line);
        std::string first;
        in >> first;
        if (first.find('-') != std::string::npos && first.back() != ':') {
            // A mapping's header: address perms offset dev inode [path]
            std::string perms, offset, dev, inode, path;
            in >> perms >> offset >> dev >> inode;
            std::getline(in >> std::ws, path);
            anonymous = path.empty() || path.front() == '[';  // [heap], [stack], [anon:…]; not [vvar]/[vdso]
            if (path == "[vvar]" || path == "[vdso]" || path == "[vsyscall]") anonymous = false;
        } else if (first == "Anonymous:" && anonymous) {
            long v = 0;
            in >> v;
            kb += v;
        }
    }
    return kb;
}

}  // namespace bench
