# What every Linux cross-build shares, included by the toolchain files named
# after their GNU triplets (aarch64-linux-gnu.cmake and the like), which set
# PORONEKO_TRIPLET and CMAKE_SYSTEM_PROCESSOR first. The compilers are
# Debian's g++-TRIPLET; the target's libraries stand in /usr/TRIPLET, where
# qemu-user finds them too (-L). CMAKE_CROSSCOMPILING_EMULATOR runs the
# target's test programs: qemu-user, or nothing where this machine runs
# them itself (i386 on x86-64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${PORONEKO_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${PORONEKO_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(DEFINED PORONEKO_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PORONEKO_QEMU} -L /usr/${PORONEKO_TRIPLET})
endif()
