# Cross-build the Windows program with mingw-w64 (64-bit, POSIX threads model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SNIPVAULT_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SNIPVAULT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SNIPVAULT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${SNIPVAULT_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SNIPVAULT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No runtime DLL beside the system's: the C and C++ runtimes and winpthread go into the exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
