// One deliberate fault, chosen by the argument, for the sanitizers to catch.
//   sanitizer_canary address|undefined|leak
#include <climits>
#include <cstdio>
#include <cstring>

namespace {
int* volatile kept = nullptr;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    if (std::strcmp(argv[1], "address") == 0) {
        int* block = new int[4];
        volatile int index = 4;
        block[index] = 1;  // one past the end
        delete[] block;
    } else if (std::strcmp(argv[1], "undefined") == 0) {
        volatile int big = INT_MAX;
        int sum = big + 1;  // signed overflow
        std::printf("%d\n", sum);
    } else if (std::strcmp(argv[1], "leak") == 0) {
        kept = new int[64];
        kept = nullptr;  // the last pointer to it is gone
    } else {
        return 2;
    }
    return 0;
}
