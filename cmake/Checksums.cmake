# SHA256SUMS for the release folder, build/packages/: the packages write it
# after they are made, and so does the web page after it is copied there.
# As a script it writes it in DIR:
#   cmake -DDIR=build/packages -P cmake/Checksums.cmake

# Writes SHA256SUMS in DIR over every other file there, by name.
function(write_checksums dir)
  file(GLOB names RELATIVE "${dir}" "${dir}/*")
  list(REMOVE_ITEM names SHA256SUMS)
  list(SORT names)
  set(text "")
  foreach(name IN LISTS names)
    if(NOT IS_DIRECTORY "${dir}/${name}")
      file(SHA256 "${dir}/${name}" sum)
      string(APPEND text "${sum}  ${name}\n")
    endif()
  endforeach()
  file(WRITE "${dir}/SHA256SUMS" "${text}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  write_checksums("${DIR}")
endif()
