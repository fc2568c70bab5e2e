#pragma once

// Large buffers (decoded images, texture uploads, the video decoder's frames) get memory
// mappings of their own, handed back to the system as soon as they are freed. Left to itself,
// the C library moves that threshold up after the first large buffers are freed, and later ones
// then come from its per-thread pools, which keep freed memory: tens of megabytes that a running
// window never uses again. Call it first thing in main(). Without such an allocator (another C
// library) it does nothing.
void mapLargeAllocationsApart();

// Hands back to the system the pages the C library holds free between live blocks in its pools,
// which it otherwise keeps for good: after start-up, tens of megabytes freed by the splash's frames,
// the views' compilation and the first textures. Works on a thread of the global pool,
// since walking every pool takes a while. Without such an allocator it does nothing.
void returnFreedMemory();
