# Cross-compiles for 32-bit Arm Linux with hardware floating point (armhf,
# ARMv7 and later) with Debian's g++-arm-linux-gnueabihf.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(PORONEKO_TRIPLET arm-linux-gnueabihf)
set(PORONEKO_QEMU qemu-arm)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
