# Cross-compiles for 64-bit Arm Linux (arm64) with Debian's g++-aarch64-linux-gnu.
# qemu-aarch64 runs its programs as a Cortex-A72 (Armv8.0), on which the
# return-address signing instructions are no-ops: its default model
# computes every signature and runs the program many times slower.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PORONEKO_TRIPLET aarch64-linux-gnu)
set(PORONEKO_QEMU qemu-aarch64 -cpu cortex-a72)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
