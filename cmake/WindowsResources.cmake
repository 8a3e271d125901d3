# The resources of the Windows program (packaging/windows/): the version
# information in Japanese, the application manifest and the icon, which is
# rendered at build time from the SVG mark that the web page uses as its
# favicon. rsvg-convert and icotool write the same bytes on every run, and so
# does windres, so the .exe and the .zip stay reproducible.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  enable_language(RC)
endif()

# Adds the resources to the program TARGET, in a build for Windows.
function(poroneko_add_windows_resources target)
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
    return()
  endif()
  set(source_dir "${PROJECT_SOURCE_DIR}/packaging/windows")
  set(work "${CMAKE_CURRENT_BINARY_DIR}/windows-resources")
  find_program(PORONEKO_RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(PORONEKO_ICOTOOL icotool REQUIRED)

  # The icon: 16, 32 and 48 px as bitmaps, 256 px as PNG, as Windows takes them.
  set(svg "${source_dir}/poroneko-points.svg")
  set(icon "${work}/poroneko-points.ico")
  set(pngs "")
  set(render_commands "")
  foreach(size 16 32 48 256)
    set(png "${work}/icon-${size}.png")
    list(APPEND render_commands
      COMMAND "${PORONEKO_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${svg}")
    if(size EQUAL 256)
      list(APPEND pngs -r "${png}")
    else()
      list(APPEND pngs "${png}")
    endif()
  endforeach()
  add_custom_command(
    OUTPUT "${icon}"
    ${render_commands}
    COMMAND "${PORONEKO_ICOTOOL}" -c -o "${icon}" ${pngs}
    DEPENDS "${svg}"
    COMMENT "Rendering the icon from poroneko-points.svg"
    VERBATIM)

  # The version as Windows numbers it: 2007.12.21 is 2007,12,21,0.
  string(REPLACE "." "," PORONEKO_WINDOWS_VERSION_NUMBERS "${PROJECT_VERSION},0")
  set(PORONEKO_WINDOWS_VERSION "${PROJECT_VERSION}.0")
  set(PORONEKO_WINDOWS_ICON "${icon}")
  set(PORONEKO_WINDOWS_MANIFEST "${work}/poroneko-points.manifest")
  configure_file("${source_dir}/poroneko-points.manifest" "${PORONEKO_WINDOWS_MANIFEST}" @ONLY)
  set(rc "${work}/poroneko-points.rc")
  configure_file("${source_dir}/poroneko-points.rc.in" "${rc}" @ONLY)
  set_source_files_properties("${rc}" PROPERTIES
    OBJECT_DEPENDS "${icon};${PORONEKO_WINDOWS_MANIFEST}")
  target_sources(${target} PRIVATE "${rc}")
endfunction()
