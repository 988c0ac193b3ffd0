# The 64-bit Windows build: see mingw-common.cmake.
set(VARNOTEK_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
