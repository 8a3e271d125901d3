# What the console programs need at run time: on Linux, the C library and
# nothing else. The code they ship is compiled without exceptions and RTTI
# and allocates nothing, so it needs nothing from the C++ runtime; linking
# without it turns any reference that creeps in into a link error instead of
# a static copy of libstdc++ that security updates never reach.
#
# Only release builds go without: a Debug (-O0) build keeps calls the
# optimiser would remove, and the tests and GoogleTest keep exceptions
# whatever the build. Sanitizer builds need the runtime for the sanitizers.

# The compile options of the code that ships (the core, the texts and the
# front end), linked PRIVATE, so that the tests built against it keep theirs.
add_library(poroneko_shipped_code INTERFACE)
if(NOT PORONEKO_SANITIZERS AND NOT MSVC)
  target_compile_options(poroneko_shipped_code INTERFACE
    "$<$<NOT:$<CONFIG:Debug>>:-fno-exceptions;-fno-rtti>")
endif()

# On Linux each function and object of the shipped code goes into a section
# of its own, so that the link leaves out what the console program never
# uses (the core also serves the web page, whose parts it does not call).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  target_compile_options(poroneko_shipped_code INTERFACE
    "$<$<NOT:$<CONFIG:Debug>>:-ffunction-sections;-fdata-sections>")
endif()

# Links the console program TARGET as it ships: on Linux against the C
# library alone (and libgcc's static helpers), with no .comment section (GNU
# ld has no flag for it and crtbeginS.o brings its own, so objcopy removes
# it, as dh_strip does); on Windows statically, with no time stamp, stripped
# by the linker (strip would write the time of day into the header).
function(poroneko_link_console_program target)
  target_link_libraries(${target} PRIVATE poroneko_shipped_code)
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    target_link_options(${target} PRIVATE -static -s -Wl,--no-insert-timestamp)
  elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT PORONEKO_SANITIZERS)
    set(release "$<NOT:$<CONFIG:Debug>>")
    target_link_options(${target} PRIVATE "$<${release}:-nodefaultlibs;-Wl,--gc-sections>")
    # libgcc, a static archive, after it: the helpers that the compiler
    # calls where the processor lacks an instruction (64-bit division on
    # 32-bit Arm and x86), copied into the program; elsewhere it adds nothing.
    set(libraries c gcc)
    if(PORONEKO_STATIC)
      # libgcc's unwinder too, which the static C library's cleanup calls
      # (on 32-bit Arm even its start), and the C library again for what
      # the unwinder calls.
      list(APPEND libraries gcc_eh c)
    endif()
    target_link_libraries(${target} PRIVATE "$<${release}:${libraries}>")
    if(NOT CMAKE_OBJCOPY)
      message(FATAL_ERROR "objcopy is needed to link ${target} (Debian: binutils)")
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND "${CMAKE_OBJCOPY}" --remove-section=.comment "$<TARGET_FILE:${target}>"
      VERBATIM)
  endif()
endfunction()
