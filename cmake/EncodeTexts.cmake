# Script mode: writes OUTPUT, a copy of the UTF-8 source INPUT in which every
# non-ASCII character is in ENCODING and spelled as octal escapes, for
# compilers that cannot change the execution character set. Every non-ASCII
# character of INPUT must stand in a string literal.
#   cmake -DINPUT=texts.cpp -DOUTPUT=out.cpp -DENCODING=CP932 -DICONV=/usr/bin/iconv -P ...
include("${CMAKE_CURRENT_LIST_DIR}/OctalEscape.cmake")

execute_process(
  COMMAND "${ICONV}" -f UTF-8 -t "${ENCODING}"
  INPUT_FILE "${INPUT}"
  OUTPUT_FILE "${OUTPUT}.bytes"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "iconv could not encode ${INPUT} as ${ENCODING}")
endif()
file(READ "${OUTPUT}.bytes" hex HEX)
file(REMOVE "${OUTPUT}.bytes")

# In CP932 a lead byte (0x81-0x9F, 0xE0-0xFC) takes the next byte with it,
# which may look like ASCII; it is escaped too so that it cannot end a
# literal or start an escape.
string(TOUPPER "${ENCODING}" encoding)
set(double_byte OFF)
if(encoding MATCHES "^(CP932|SHIFT_JIS|SJIS|MS932)$")
  set(double_byte ON)
endif()

string(LENGTH "${hex}" hex_length)
set(text "")
set(escape_next OFF)
set(at 0)
while(at LESS hex_length)
  string(SUBSTRING "${hex}" ${at} 2 pair)
  math(EXPR byte "0x${pair}")
  math(EXPR at "${at} + 2")
  if(byte GREATER_EQUAL 128 OR escape_next)
    poroneko_octal_escape(${byte} escape)
    string(APPEND text "${escape}")
    if(escape_next)
      set(escape_next OFF)  # a trail byte, whatever its value
    elseif(double_byte AND ((byte GREATER_EQUAL 129 AND byte LESS_EQUAL 159) OR
                            (byte GREATER_EQUAL 224 AND byte LESS_EQUAL 252)))
      set(escape_next ON)
    endif()
  else()
    string(ASCII ${byte} character)
    string(APPEND text "${character}")
  endif()
endwhile()
file(WRITE "${OUTPUT}" "${text}")
