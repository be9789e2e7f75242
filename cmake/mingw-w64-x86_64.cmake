# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread model, for std::thread).
# The runtime (libgcc, libstdc++, winpthread) is linked statically, so that an .exe needs only the
# DLLs that come with Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAVIK_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAVIK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVIK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVIK_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TAVIK_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# GCC 12 warns falsely about overlapping copies in std::string's operator+ once inlined for this
# target (GCC bug 105329).
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
# GCC cannot align the stack beyond 16 bytes for this target (GCC bug 54412), yet moves spilled
# 32- and 64-byte vector registers with instructions that fault on less: the assembler writes
# those as their unaligned forms, as fast on aligned data. This lets the tokenizer's 64-byte
# readers run here too.
string(APPEND CMAKE_CXX_FLAGS_INIT " -Wa,-muse-unaligned-vector-move")
string(APPEND CMAKE_C_FLAGS_INIT " -Wa,-muse-unaligned-vector-move")
