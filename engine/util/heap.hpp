#pragma once
// What the C library's allocator keeps for the process. glibc's malloc gives each thread that allocates
// while another holds the main heap an arena of its own (up to eight a core) and keeps the blocks freed
// into it for reuse, handing back only what malloc_trim finds; pictures decoded on worker threads would
// so leave each worker's arena as large as the most it ever decoded at once, and the process would grow
// with every scene built. Elsewhere these do nothing.
namespace eng {

// Bounds the number of arenas. Call it first thing in main, before any thread is started: a thread
// keeps the arena it first allocated from.
void boundHeapArenas();

// Hands the pages of every free block of every arena back to the system. Costs a walk of the heaps: call
// it at a scene change or after a build, never every frame.
void returnFreeMemory();

}  // namespace eng
