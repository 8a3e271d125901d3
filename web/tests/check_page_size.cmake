# Script mode: fails when the page PAGE is larger than LIMIT bytes, the most a
# member's phone should have to load for it.
#   cmake -DPAGE=poroneko-points.html -DLIMIT=65536 -P check_page_size.cmake
file(SIZE "${PAGE}" size)
if(size GREATER LIMIT)
  message(FATAL_ERROR "${PAGE} is ${size} bytes, more than ${LIMIT}")
endif()
message(STATUS "${PAGE} is ${size} bytes, at most ${LIMIT}")
