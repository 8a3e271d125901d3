# Script mode: cmake -DSOURCE_DIR=... -P check_man_dates.cmake fails when a
# manual page's date, written in its .TH line, is older than the last commit
# that changed the page: the date is the page's own and changes with it.
find_package(Git QUIET)
if(NOT Git_FOUND OR NOT EXISTS "${SOURCE_DIR}/.git")
  message("skipped: the pages' history needs git and the repository's .git")
  return()
endif()
foreach(page man/poroneko-points.1.in man/ja/poroneko-points.1.in)
  file(STRINGS "${SOURCE_DIR}/${page}" title REGEX "^\\.TH ")
  if(NOT title MATCHES "^\\.TH [^ ]+ 1 ([0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]) ")
    message(FATAL_ERROR "${page}: its .TH line has no date as YYYY-MM-DD: ${title}")
  endif()
  set(written "${CMAKE_MATCH_1}")
  execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%as -- "${page}"
    WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE changed OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${page}: git log failed")
  endif()
  # A page not committed yet, or a shallow history without it, has no date to be held to.
  if(changed STRGREATER written)
    message(FATAL_ERROR "${page} was changed on ${changed}, but its date says ${written}")
  endif()
  message("${page}: dated ${written}, last changed ${changed}")
endforeach()
