// SDL's large blocks: a scene's pictures, a zoom's art. One freed during a frame is kept for the frame's next
// large allocation, which the system grows or shrinks in place, so a new picture takes the pages an old one
// leaves instead of fresh ones it clears one by one (a zoom's end had 8 MB of those, 4 to 8 ms). What is left
// at the end of the frame goes back to the system on a thread of its own: unmapping a whole-screen picture
// takes half a millisecond.
#pragma once

#include <cstddef>

namespace sdlfront {

// Routes SDL's large allocations and frees through here; smaller ones go to the C library at once, as before.
// Only with glibc, whose malloc_usable_size tells a large block; elsewhere it does nothing.
void manageLargeBlocks();

// The frame is over: the blocks kept and not taken go to the thread to be freed.
void handBackUnusedLargeBlocks();

// How many kept blocks a large allocation took, and how many blocks the thread has freed, so far.
size_t largeBlocksReused();
size_t largeBlocksFreedOnTheThread();

}  // namespace sdlfront
