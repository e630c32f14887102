// Whether this build can start threads: the browser's cannot, and runs their work on the main thread between
// frames instead.
#pragma once

namespace engine {

#ifdef COOLFIX_NO_THREADS
constexpr bool HAS_THREADS = false;
#else
constexpr bool HAS_THREADS = true;
#endif

}  // namespace engine
