# Cross-compiles for 32-bit Arm Linux with hardware floating point (armhf,
# ARMv7 and later) with Debian's g++-arm-linux-gnueabihf.
# The processor by its ABI's name, as Debian and the tarball name it: the
# kernel says armv7l or armv8l, the program needs hardware floating point.
set(CMAKE_SYSTEM_PROCESSOR armhf)
set(PORONEKO_TRIPLET arm-linux-gnueabihf)
set(PORONEKO_QEMU qemu-arm)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
