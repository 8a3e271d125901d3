# Builds the Linux program for x86-64 against musl (Debian's musl-dev) as a
# static PIE: the program of the x86-64 tarball, which runs on any Linux
# with nothing installed. Debian's musl has no C++ compiler, so the system's
# g++ compiles with musl's headers in place of glibc's, after libstdc++'s own
# (the program uses none of libstdc++'s library, only its headers), which
# ask glibc's version with __GLIBC_PREREQ: here always false. musl-gcc's own
# -static-pie would make a dynamic PIE needing /lib/ld-musl-x86_64.so.1,
# so the link names musl's start files itself, rcrt1.o for a static PIE.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-linux-gnu-g++)
set(musl_lib /usr/lib/x86_64-linux-musl)

foreach(file include crtbeginS.o crtendS.o)
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${file}
    OUTPUT_VARIABLE gcc_${file} OUTPUT_STRIP_TRAILING_WHITESPACE)
endforeach()
execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -dumpversion
  OUTPUT_VARIABLE gcc_version OUTPUT_STRIP_TRAILING_WHITESPACE)
string(JOIN " " CMAKE_CXX_FLAGS_INIT -nostdinc
  -isystem /usr/include/c++/${gcc_version}
  -isystem /usr/include/x86_64-linux-gnu/c++/${gcc_version}
  -isystem /usr/include/x86_64-linux-musl
  -isystem "${gcc_include}"
  "'-D__GLIBC_PREREQ(major,minor)=0'")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${musl_lib}")
string(JOIN " " CMAKE_CXX_LINK_EXECUTABLE
  "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> -nostdlib -static-pie"
  "${musl_lib}/rcrt1.o ${musl_lib}/crti.o ${gcc_crtbeginS.o}"
  "<OBJECTS> -o <TARGET> <LINK_LIBRARIES> -lc -lgcc ${gcc_crtendS.o} ${musl_lib}/crtn.o")
