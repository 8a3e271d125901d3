# Installation of the native builds, from which the packages are made.
#
# Linux and macOS install the program in bin/, the manual pages in
# share/man/ (English, and Japanese under ja/) and the licence in
# share/doc/poroneko-points/. Windows installs, flat, the .exe, the licence
# with CR LF line ends and the Japanese read-me in CP932. The developers'
# README stays in the source: users have the manual pages and the read-me.
include(GNUInstallDirs)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  install(TARGETS poroneko-points RUNTIME DESTINATION .)
  configure_file(LICENSE "${PROJECT_BINARY_DIR}/packaging/LICENSE.txt"
    @ONLY NEWLINE_STYLE CRLF)
  install(FILES "${PROJECT_BINARY_DIR}/packaging/LICENSE.txt" DESTINATION .)

  # The read-me stands in the source as UTF-8; Windows users get it in the
  # console's encoding, CP932, with CR LF line ends.
  set(readme_source "${PROJECT_SOURCE_DIR}/packaging/はじめにお読みください.txt.in")
  set(readme_utf8 "${PROJECT_BINARY_DIR}/packaging/readme-ja.utf8.txt")
  set(readme_cp932 "${PROJECT_BINARY_DIR}/packaging/readme-ja.txt")
  # The version is the release date: 2007.12.21 is 2007年12月21日.
  math(EXPR release_month "${PROJECT_VERSION_MINOR}")
  math(EXPR release_day "${PROJECT_VERSION_PATCH}")
  set(PORONEKO_RELEASE_DATE "${PROJECT_VERSION_MAJOR}年${release_month}月${release_day}日")
  configure_file("${readme_source}" "${readme_utf8}" @ONLY NEWLINE_STYLE CRLF)
  find_program(PORONEKO_ICONV iconv REQUIRED)
  add_custom_command(
    OUTPUT "${readme_cp932}"
    COMMAND "${PORONEKO_ICONV}" -f UTF-8 -t CP932 -o "${readme_cp932}" "${readme_utf8}"
    DEPENDS "${readme_utf8}"
    COMMENT "Encoding the Japanese read-me as CP932")
  add_custom_target(poroneko_readme ALL DEPENDS "${readme_cp932}")
  install(FILES "${readme_cp932}" DESTINATION . RENAME "はじめにお読みください.txt")
else()
  install(TARGETS poroneko-points RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(FILES LICENSE DESTINATION "${CMAKE_INSTALL_DOCDIR}")

  # The manual pages, English and Japanese. The web address goes in as
  # roff text: each "-" as "\-", which groff writes as the ASCII minus, not
  # a hyphen, and "\%" before it, which keeps groff from hyphenating it and
  # a leading "." or "'" from being read as a request.
  string(REPLACE "-" "\\-" url_roff "${PORONEKO_WEBSITE_URL}")
  set(PORONEKO_MAN_WEBSITE_URL "\\%${url_roff}")
  foreach(language_dir "" "ja/")
    set(page_dir "${PROJECT_BINARY_DIR}/man/${language_dir}man1")
    configure_file("${PROJECT_SOURCE_DIR}/man/${language_dir}poroneko-points.1.in"
      "${page_dir}/poroneko-points.1" @ONLY)
    install(FILES "${page_dir}/poroneko-points.1"
      DESTINATION "${CMAKE_INSTALL_MANDIR}/${language_dir}man1")
  endforeach()
endif()

# The name of this build's package and of the one folder in it, for
# packaging/make-archive.sh: poroneko-points-VERSION-SYSTEM-PROCESSOR.
string(TOLOWER "${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}"
  package_name)
file(WRITE "${PROJECT_BINARY_DIR}/package-name" "${package_name}\n")
