# Cross-compiles for 32-bit x86 Linux (i386, i686 and later) with Debian's
# g++-i686-linux-gnu. An x86-64 Linux with the 32-bit C library (Debian's
# libc6-i386) runs its programs itself.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PORONEKO_TRIPLET i686-linux-gnu)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
