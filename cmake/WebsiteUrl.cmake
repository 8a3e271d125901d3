# The publisher's web address, a build setting written into the program's
# screen, and later into any other file made from it, exactly as given.

# The characters a URI may hold unescaped (RFC 3986), as a regular expression
# class; "%" is left out, since an escape would be shown as it stands.
set(PORONEKO_URL_CHARACTERS "]A-Za-z0-9._~:/?#[@!$&'()*+,;=-")

# Sets `variable` to the host of the absolute address `url`, as its
# authority (up to the first "/", "?" or "#") holds it after any user
# information before an "@": a name, or an IP address in brackets, with an
# optional port of digits after a ":". Empty when the authority holds none.
function(poroneko_url_host variable url)
  string(REGEX REPLACE "^[a-z]+://([^/?#]*).*$" "\\1" authority "${url}")
  string(REGEX REPLACE "^.*@" "" authority "${authority}")
  set(host "")
  if(authority MATCHES "^(\\[[0-9A-Fa-f:.]+\\]|[^][:]+)(:[0-9]*)?$")
    set(host "${CMAKE_MATCH_1}")
  endif()
  set(${variable} "${host}" PARENT_SCOPE)
endfunction()

# Refuses a web address that is not an absolute http(s) address with a host
# name, ending in "/" and made of those characters only.
function(poroneko_check_website_url url)
  set(problem "")
  poroneko_url_host(host "${url}")
  if(NOT url MATCHES "^https?://" OR host STREQUAL "")
    set(problem "it must start with http:// or https:// and a host name")
  elseif(NOT url MATCHES "/$")
    set(problem "it must end in /")
  elseif(NOT url MATCHES "^[!-~]+$")
    set(problem "it must be printable ASCII without spaces")
  elseif(url MATCHES "([^${PORONEKO_URL_CHARACTERS}])")
    string(CONCAT problem "it must not hold the character ${CMAKE_MATCH_1}; only letters, "
      "digits and the characters -._~:/?#[]@!$&'()*+,;= may stand in it")
  endif()
  if(problem)
    message(FATAL_ERROR
      "PORONEKO_WEBSITE_URL is \"${url}\", which cannot be used: ${problem}.")
  endif()
endfunction()

# Sets `variable` to `url` as the body of a C++ string literal: each "?" as
# "\?", so that no trigraph can arise. A checked address needs nothing more.
function(poroneko_cxx_string_body variable url)
  string(REPLACE "?" "\\?" body "${url}")
  set(${variable} "${body}" PARENT_SCOPE)
endfunction()
