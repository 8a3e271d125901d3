# Cross-compiles for 64-bit IBM Z Linux (s390x), the one big-endian target,
# with Debian's g++-s390x-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(PORONEKO_TRIPLET s390x-linux-gnu)
set(PORONEKO_QEMU qemu-s390x)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
