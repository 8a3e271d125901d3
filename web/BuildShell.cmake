# Script mode: writes the page's shell OUTPUT from SHELL with its style CSS
# minified in place of @STYLE@ (by CLEANCSS, which runs on Node), the icon
# ICON as a data: address in place of @FAVICON@ and the title TITLE in place
# of @TITLE@. Every HTML comment but the licence notice is left out.
#   cmake -DSHELL=shell.html -DCSS=page.css -DICON=icon.svg -DTITLE=... -DCLEANCSS=cleancss
#         -DOUTPUT=shell.min.html -P BuildShell.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND env NODE_PATH=/usr/share/nodejs "${CLEANCSS}" -O1 "${CSS}"
  OUTPUT_VARIABLE style
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cleancss could not minify ${CSS}: ${status}")
endif()
string(STRIP "${style}" style)

# TEXT without its HTML comments, but for those that hold KEEP, in VARIABLE.
function(drop_comments variable text keep)
  set(result "")
  string(FIND "${text}" "<!--" start)
  while(start GREATER -1)
    string(SUBSTRING "${text}" 0 ${start} before)
    string(SUBSTRING "${text}" ${start} -1 text)
    string(FIND "${text}" "-->" end)
    if(end EQUAL -1)
      message(FATAL_ERROR "an HTML comment is not closed")
    endif()
    math(EXPR end "${end} + 3")
    string(SUBSTRING "${text}" 0 ${end} comment)
    string(SUBSTRING "${text}" ${end} -1 text)
    string(APPEND result "${before}")
    if(NOT keep STREQUAL "" AND comment MATCHES "${keep}")
      string(APPEND result "${comment}")
    else()
      # The line end after a dropped comment goes with it.
      string(REGEX REPLACE "^\n" "" text "${text}")
    endif()
    string(FIND "${text}" "<!--" start)
  endwhile()
  set(${variable} "${result}${text}" PARENT_SCOPE)
endfunction()

file(READ "${ICON}" svg)
drop_comments(svg "${svg}" "")
string(REGEX REPLACE "[ \t\r\n]+" " " svg "${svg}")
string(REPLACE "> <" "><" svg "${svg}")
string(STRIP "${svg}" svg)
# In a double-quoted attribute, as an address: single quotes inside, and
# the characters an address may not hold escaped.
string(REPLACE "\"" "'" svg "${svg}")
string(REPLACE "%" "%25" svg "${svg}")
string(REPLACE "#" "%23" svg "${svg}")
string(REPLACE "<" "%3C" svg "${svg}")
string(REPLACE ">" "%3E" svg "${svg}")
set(icon "data:image/svg+xml,${svg}")

file(READ "${SHELL}" shell)
drop_comments(shell "${shell}" "MIT License")
string(REPLACE "@STYLE@" "${style}" shell "${shell}")
string(REPLACE "@FAVICON@" "${icon}" shell "${shell}")
string(REPLACE "@TITLE@" "${TITLE}" shell "${shell}")
file(WRITE "${OUTPUT}" "${shell}")
