# Run by CPack's External generator (see Packaging.cmake) with the installed
# files staged in CPACK_TEMPORARY_DIRECTORY. Writes to CPACK_PORONEKO_OUTPUT_DIR
# the packages of this build, a .deb and a .tar.gz on Linux or a .zip for
# Windows, then SHA256SUMS over every package there.
#
# The packages are reproducible: every time stamp is the last commit's (or
# SOURCE_DATE_EPOCH where it is set), every entry belongs to 0/0 with mode
# 0755 (folders and programs) or 0644 (other files), entries stand in a
# fixed order and nothing compressed records a name or time.

include("${CMAKE_CURRENT_LIST_DIR}/OctalEscape.cmake")

set(source_dir "${CPACK_PORONEKO_SOURCE_DIR}")
set(staged "${CPACK_TEMPORARY_DIRECTORY}")
set(work "${CPACK_TOPLEVEL_DIRECTORY}/poroneko")
set(output_dir "${CPACK_PORONEKO_OUTPUT_DIR}")
set(version "${CPACK_PACKAGE_VERSION}")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}" "${output_dir}")
# Zip entries carry local time, and bsdtar reads and writes names as UTF-8.
set(ENV{TZ} "UTC0")
set(ENV{LC_ALL} "C.UTF-8")

# Runs a command and stops the packaging with WHAT when it fails.
function(run_or_fail what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Could not ${what}: ${status}\n${errors}")
  endif()
endfunction()

# Sets OUT to the time stamp of every entry, in seconds since 1970:
# SOURCE_DATE_EPOCH where it is set, else the time of the last commit, else
# (a source tree without Git) the version's date.
function(source_date_epoch out)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    find_program(git_program git)
    # Only the source tree's own repository counts, not one it was unpacked in.
    if(git_program AND EXISTS "${source_dir}/.git")
      execute_process(COMMAND "${git_program}" -C "${source_dir}" log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status ERROR_QUIET)
      if(NOT status EQUAL 0)
        set(epoch "")
      endif()
    endif()
  endif()
  if(epoch STREQUAL "")
    set(epoch 1198195200)  # 2007-12-21 00:00:00 UTC
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${epoch}\", not a number of seconds")
  endif()
  set(${out} "${epoch}" PARENT_SCOPE)
endfunction()

# Sets OUT to PATH spelled for an mtree manifest: every byte other than a
# letter, a digit or one of "/._+-" as a backslash and three octal digits.
function(mtree_escape path out)
  string(HEX "${path}" hex)
  string(LENGTH "${hex}" length)
  set(escaped "")
  set(at 0)
  while(at LESS length)
    string(SUBSTRING "${hex}" ${at} 2 pair)
    math(EXPR byte "0x${pair}")
    math(EXPR at "${at} + 2")
    string(ASCII ${byte} character)
    if(character MATCHES "^[A-Za-z0-9/._+-]$")
      string(APPEND escaped "${character}")
    else()
      poroneko_octal_escape(${byte} escape)
      string(APPEND escaped "${escape}")
    endif()
  endwhile()
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()

# Sets OUT to the mode of the tree entry RELATIVE (a path inside a package):
# 0755 for folders and programs, 0644 for every other file.
function(entry_mode tree relative out)
  if(IS_DIRECTORY "${tree}/${relative}" OR relative MATCHES "^bin/|\\.exe$")
    set(${out} 0755 PARENT_SCOPE)
  else()
    set(${out} 0644 PARENT_SCOPE)
  endif()
endfunction()

# Writes to MANIFEST an mtree list of every entry of TREE under the top
# folder TOP, sorted by name, with owner 0/0, the fixed modes and EPOCH.
function(write_manifest tree top epoch manifest)
  file(GLOB_RECURSE entries RELATIVE "${tree}" LIST_DIRECTORIES true "${tree}/*")
  list(SORT entries)
  set(common "uid=0 gid=0 uname=root gname=root time=${epoch}")
  set(text "#mtree\n${top} type=dir mode=0755 ${common}\n")
  foreach(entry IN LISTS entries)
    mtree_escape("${top}/${entry}" name)
    if(IS_SYMLINK "${tree}/${entry}")
      file(READ_SYMLINK "${tree}/${entry}" target)
      mtree_escape("${target}" target)
      string(APPEND text "${name} type=link mode=0777 ${common} link=${target}\n")
    elseif(IS_DIRECTORY "${tree}/${entry}")
      string(APPEND text "${name} type=dir mode=0755 ${common}\n")
    else()
      entry_mode("${tree}" "${entry}" mode)
      mtree_escape("${tree}/${entry}" contents)
      string(APPEND text "${name} type=file mode=${mode} ${common} contents=${contents}\n")
    endif()
  endforeach()
  file(WRITE "${manifest}" "${text}")
endfunction()

# Writes the .tar.gz or .zip ARCHIVE: the files of TREE in one top folder
# named like the archive.
function(make_archive tree archive epoch)
  find_program(bsdtar_program bsdtar)
  if(NOT bsdtar_program)
    message(FATAL_ERROR "bsdtar is needed for the packages (Debian: libarchive-tools)")
  endif()
  get_filename_component(name "${archive}" NAME)
  string(REGEX REPLACE "\\.(tar\\.gz|zip)$" "" top "${name}")
  set(manifest "${work}/${top}.mtree")
  write_manifest("${tree}" "${top}" "${epoch}" "${manifest}")
  if(name MATCHES "\\.zip$")
    run_or_fail("write ${name}" "${bsdtar_program}" --format zip
      --options zip:hdrcharset=UTF-8 -cf "${archive}" "@${manifest}")
  else()
    execute_process(
      COMMAND "${bsdtar_program}" --format ustar -cf - "@${manifest}"
      COMMAND gzip -9n
      OUTPUT_FILE "${archive}"
      RESULTS_VARIABLE statuses ERROR_VARIABLE errors)
    if(NOT statuses MATCHES "^0;0$")
      message(FATAL_ERROR "Could not write ${name}: ${statuses}\n${errors}")
    endif()
  endif()
endfunction()

# Writes the gzip file OUTPUT of INPUT, best compression, no name or time.
function(gzip_file input output)
  execute_process(COMMAND gzip -9n -c "${input}" OUTPUT_FILE "${output}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Could not compress ${input}")
  endif()
endfunction()

# Sets OUT to the licence as the text of a Debian copyright "License:"
# paragraph: the permission notice, each line indented, empty lines as " .".
function(debian_licence_text out)
  file(READ "${source_dir}/LICENSE" licence)
  string(FIND "${licence}" "Permission is hereby granted" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "LICENSE holds no permission notice")
  endif()
  string(SUBSTRING "${licence}" ${start} -1 licence)
  string(STRIP "${licence}" licence)
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " licence "${licence}")
  set(${out} " ${licence}" PARENT_SCOPE)
endfunction()

# Sets OUT to the Depends field of PROGRAMS, worked out by dpkg-shlibdeps.
function(debian_depends programs out)
  find_program(shlibdeps_program dpkg-shlibdeps)
  if(NOT shlibdeps_program)
    message(FATAL_ERROR "dpkg-shlibdeps is needed for the .deb (Debian: dpkg-dev)")
  endif()
  # dpkg-shlibdeps runs in a source tree; a minimal control file makes one.
  set(tree "${work}/shlibdeps")
  file(WRITE "${tree}/debian/control"
    "Source: ${CPACK_PACKAGE_NAME}\n\nPackage: ${CPACK_PACKAGE_NAME}\nArchitecture: any\n")
  execute_process(COMMAND "${shlibdeps_program}" -O ${programs}
    WORKING_DIRECTORY "${tree}"
    OUTPUT_VARIABLE substvars ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT substvars MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps found no libraries for ${programs}: ${errors}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Sets OUT to the Installed-Size field of TREE: its files in KiB, each
# rounded up, as dpkg counts them.
function(installed_size tree out)
  file(GLOB_RECURSE files "${tree}/*")
  set(kib 0)
  foreach(path IN LISTS files)
    if(IS_SYMLINK "${path}")
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE "${path}" bytes)
      math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
    endif()
  endforeach()
  set(${out} ${kib} PARENT_SCOPE)
endfunction()

# Gives every entry of TREE its fixed mode and EPOCH as its time stamp.
function(normalise_tree tree epoch)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${tree}/*")
  foreach(path IN LISTS entries)
    if(IS_SYMLINK "${path}")
      continue()
    endif()
    if(IS_DIRECTORY "${path}" OR path MATCHES "/usr/bin/[^/]+$")
      file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
        GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    else()
      file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
  endforeach()
  file(CHMOD "${tree}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  run_or_fail("set the time stamps" touch -h -d "@${epoch}" "${tree}" ${entries})
endfunction()

# Writes to DIR the Debian package: the staged programs in /usr/bin, the
# manual pages compressed, the copyright file and changelog Debian asks for,
# and lintian's overrides.
function(make_deb dir epoch)
  execute_process(COMMAND dpkg --print-architecture
    OUTPUT_VARIABLE PORONEKO_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(deb "${dir}/${CPACK_PACKAGE_NAME}_${version}_${PORONEKO_ARCHITECTURE}.deb")
  set(root "${work}/deb")
  set(doc "${root}/usr/share/doc/${CPACK_PACKAGE_NAME}")
  file(MAKE_DIRECTORY "${root}/DEBIAN" "${root}/usr/bin" "${doc}")

  set(programs "")
  foreach(program IN LISTS CPACK_PORONEKO_PROGRAMS)
    file(COPY "${staged}/bin/${program}" DESTINATION "${root}/usr/bin")
    list(APPEND programs "${root}/usr/bin/${program}")
  endforeach()

  # What lintian rightly reports but does not apply here, each with the reason.
  set(overrides "${root}/usr/share/lintian/overrides")
  file(MAKE_DIRECTORY "${overrides}")
  configure_file("${source_dir}/packaging/debian/lintian-overrides"
    "${overrides}/${CPACK_PACKAGE_NAME}" COPYONLY)
  debian_licence_text(PORONEKO_LICENSE_TEXT)
  configure_file("${source_dir}/packaging/debian/copyright.in" "${doc}/copyright" @ONLY)
  set(changelog "${source_dir}/packaging/debian/changelog")
  file(STRINGS "${changelog}" first_line LIMIT_COUNT 1)
  if(NOT first_line MATCHES "^${CPACK_PACKAGE_NAME} \\(${version}\\) ")
    message(FATAL_ERROR "${changelog} has no entry for version ${version} at its top")
  endif()
  gzip_file("${changelog}" "${doc}/changelog.gz")

  file(GLOB_RECURSE pages RELATIVE "${staged}/share/man" "${staged}/share/man/*.1")
  foreach(page IN LISTS pages)
    set(packaged "${root}/usr/share/man/${page}.gz")
    get_filename_component(page_dir "${packaged}" DIRECTORY)
    file(MAKE_DIRECTORY "${page_dir}")
    if(IS_SYMLINK "${staged}/share/man/${page}")
      file(READ_SYMLINK "${staged}/share/man/${page}" target)
      file(CREATE_LINK "${target}.gz" "${packaged}" SYMBOLIC)
    else()
      gzip_file("${staged}/share/man/${page}" "${packaged}")
    endif()
  endforeach()

  debian_depends("${programs}" PORONEKO_DEPENDS)
  installed_size("${root}/usr" PORONEKO_INSTALLED_SIZE)
  configure_file("${source_dir}/packaging/debian/control.in" "${root}/DEBIAN/control" @ONLY)

  file(GLOB_RECURSE files RELATIVE "${root}" "${root}/usr/*")
  list(SORT files)
  set(md5sums "")
  foreach(path IN LISTS files)
    if(NOT IS_SYMLINK "${root}/${path}")
      file(MD5 "${root}/${path}" md5)
      string(APPEND md5sums "${md5}  ${path}\n")
    endif()
  endforeach()
  file(WRITE "${root}/DEBIAN/md5sums" "${md5sums}")

  normalise_tree("${root}" "${epoch}")
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  run_or_fail("build ${deb}" dpkg-deb --root-owner-group -Zxz --build "${root}" "${deb}")
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/Checksums.cmake")

source_date_epoch(epoch)
string(TOLOWER "${CPACK_PORONEKO_SYSTEM}-${CPACK_PORONEKO_PROCESSOR}" platform)
if(CPACK_PORONEKO_SYSTEM STREQUAL "Windows")
  make_archive("${staged}" "${output_dir}/${CPACK_PACKAGE_NAME}-${version}-${platform}.zip" "${epoch}")
else()
  make_deb("${output_dir}" "${epoch}")
  make_archive("${staged}"
    "${output_dir}/${CPACK_PACKAGE_NAME}-${version}-${platform}.tar.gz" "${epoch}")
endif()
write_checksums("${output_dir}")
