# Sets OUT to BYTE (0 to 255) as a backslash and three octal digits, the
# escape that both C++ string literals and mtree manifests read.
function(poroneko_octal_escape byte out)
  math(EXPR high "${byte} / 64")
  math(EXPR middle "(${byte} / 8) % 8")
  math(EXPR low "${byte} % 8")
  set(${out} "\\${high}${middle}${low}" PARENT_SCOPE)
endfunction()
