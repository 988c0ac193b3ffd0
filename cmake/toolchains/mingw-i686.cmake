# The 32-bit Windows build: see mingw-common.cmake.
set(VARNOTEK_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
