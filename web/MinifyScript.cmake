# Script mode: minifies the inline script of the linked page PAGE in place
# with TERSER, which runs on Node: Emscripten's glue, the loader and the
# page's own script lose their comments, white space and long local names.
#   cmake -DPAGE=poroneko-points.html -DTERSER=terser -DWORK=dir -P MinifyScript.cmake
file(READ "${PAGE}" page)
string(FIND "${page}" "<script>" start)
string(FIND "${page}" "</script>" end REVERSE)
if(start EQUAL -1 OR end EQUAL -1)
  message(FATAL_ERROR "${PAGE} holds no inline script")
endif()
math(EXPR start "${start} + 8")
math(EXPR length "${end} - ${start}")
string(SUBSTRING "${page}" 0 ${start} before)
string(SUBSTRING "${page}" ${start} ${length} script)
string(SUBSTRING "${page}" ${end} -1 after)
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/script.js" "${script}")
execute_process(
  COMMAND env NODE_PATH=/usr/share/nodejs "${TERSER}" "${WORK}/script.js"
    --compress --mangle --comments false --output "${WORK}/script.min.js"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "terser could not minify the script of ${PAGE}: ${status}")
endif()
file(READ "${WORK}/script.min.js" script)
string(STRIP "${script}" script)
file(WRITE "${PAGE}" "${before}${script}${after}")
