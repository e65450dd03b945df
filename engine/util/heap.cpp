#include "engine/util/heap.hpp"

#include <cstdlib>  // any C library header: it tells __GLIBC__
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

namespace {

#if defined(__GLIBC__)
constexpr int kArenas = 1;
#endif

}  // namespace

void boundHeapArenas() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, kArenas);
#endif
}

void returnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace eng
