// Large blocks SDL lets go of (a scene's pictures, the art a zoom leaves behind) go back to the system on a thread of
// their own: unmapping a whole-screen picture took half a millisecond or more of the frame that dropped it.
#pragma once

#include <cstddef>

namespace sdlfront {

// Routes SDL's frees of large blocks through that thread; smaller ones are freed at once, as before. Only with
// glibc, whose malloc_usable_size tells a large block; elsewhere it does nothing.
void freeLargeBlocksOnAThread();

// How many blocks the thread has freed so far.
size_t largeBlocksFreedOnTheThread();

}  // namespace sdlfront
