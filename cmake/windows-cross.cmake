# Settings of the Windows cross build (toolchain cmake/mingw-w64-x86_64.cmake). Every program
# links the C and C++ runtimes statically, so one .exe runs on a bare Windows and under Wine
# with no mingw DLL beside it.
add_link_options(-static)

# Test programs run under Wine in the build tree's own prefix; cmake/wine-fixture prepares it.
set(SKORVIK_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/wine-run ${SKORVIK_WINE_DIR})
