# Cross-building for 64-bit Windows from Linux with Debian's MinGW-w64 (the posix thread model,
# which std::thread needs): g++-mingw-w64-x86-64-posix. On Windows itself (MSYS2's UCRT64
# shell) the build is native: the compiler on the PATH and MSYS2's own packages.
if(CMAKE_HOST_WIN32)
  return()
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The header-only libraries come from the build machine's packages (cmake/header_libraries.cmake).
set(QELTA_HOST_HEADER_LIBRARIES ON)
