# Script mode: fails unless the page PAGE declares its encoding,
# <meta charset="utf-8">, within its first 1024 bytes: a browser looks for
# the declaration only that far before it guesses the encoding.
#   cmake -DPAGE=poroneko-points.html -P check_page_encoding.cmake
set(declaration [[<meta charset="utf-8">]])
file(READ "${PAGE}" head LIMIT 1024)
string(FIND "${head}" "${declaration}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} does not declare ${declaration} in its first 1024 bytes")
endif()
message(STATUS "${PAGE} declares ${declaration} at byte ${at}")
