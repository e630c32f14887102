# The browser build (emscripten): the libraries come from scripts/web-deps' prefix, built from Debian's sources.
# One thread, no dlopen, no curl: the window front end runs in the browser's frames and uploads go by fetch().
set(COOLFIX_DRAWING_MODULE OFF CACHE BOOL "" FORCE)
set(COOLFIX_BENCH OFF CACHE BOOL "" FORCE)
set(COOLFIX_FUZZ OFF CACHE BOOL "" FORCE)
add_compile_definitions(COOLFIX_NO_THREADS)
# Exceptions carry content errors out of the JSON readers; emscripten turns them off unless asked.
add_compile_options(-fexceptions)
# Its libc++ has coroutines under their draft name only, which clang 14 still takes with a warning.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=2MB
                 -sEXIT_RUNTIME=1)
# SDL's Web Audio backend calls these helpers of the runtime without asking for them.
add_link_options(-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web_runtime_helpers.json)

# Imported targets of the static builds, under the names the native build uses.
foreach(pkg SDL2 SDL2_image SDL2_ttf)
  find_package(${pkg} REQUIRED CONFIG GLOBAL)
  if(NOT TARGET ${pkg}::${pkg})
    add_library(${pkg}::${pkg} ALIAS ${pkg}::${pkg}-static)
  endif()
endforeach()
find_package(box2d REQUIRED CONFIG)
find_package(nlohmann_json REQUIRED CONFIG)
find_package(simdjson REQUIRED CONFIG)
find_package(PNG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
include_directories(SYSTEM ${TWEENY_INCLUDE_DIR})
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Under node the program reads and writes the machine's own files, as the native one does.
set(COOLFIX_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1)
