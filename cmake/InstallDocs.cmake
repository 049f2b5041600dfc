# Run by cmake --install (and by cpack, which installs the same way): makes
# the files that name installed paths, now that --prefix or cpack has fixed
# the prefix, and installs them. Set by the caller: KESTO_SOURCE_DIR,
# KESTO_BINARY_DIR, KESTO_DOCDIR and KESTO_MANDIR (as GNUInstallDirs gives
# them, relative to the prefix or absolute), KESTO_GZIP.
foreach(dir DOCDIR MANDIR)
  if(IS_ABSOLUTE "${KESTO_${dir}}")
    set(full_${dir} "${KESTO_${dir}}")
  else()
    set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${KESTO_${dir}}")
  endif()
endforeach()
# The name the templates use, as GNUInstallDirs would give it for this prefix.
set(CMAKE_INSTALL_FULL_DOCDIR "${full_DOCDIR}")

# Each destination gets its own folder for the made files: installs into
# different places (the tests run several at once) must not write one file.
string(SHA1 destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}|${full_DOCDIR}|${full_MANDIR}")
string(SUBSTRING "${destination}" 0 16 destination)
set(made "${KESTO_BINARY_DIR}/installed-docs/${destination}")
file(MAKE_DIRECTORY "${made}")
configure_file("${KESTO_SOURCE_DIR}/docs/kesto.1.in" "${made}/kesto.1" @ONLY)
configure_file("${KESTO_SOURCE_DIR}/docs/kesto-dev.1.in" "${made}/kesto-dev.1" @ONLY)
configure_file("${KESTO_SOURCE_DIR}/docs/README.installed.md" "${made}/README.md" @ONLY)
# Debian wants manual pages and the changelog compressed; -n leaves out the
# name and time stamp, so that the same text gives the same bytes.
foreach(file kesto.1 kesto-dev.1 changelog)
  if(file STREQUAL "changelog")
    set(source "${KESTO_BINARY_DIR}/changelog")
  else()
    set(source "${made}/${file}")
  endif()
  execute_process(COMMAND "${KESTO_GZIP}" -9n -c "${source}" OUTPUT_FILE "${made}/${file}.gz"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${KESTO_GZIP} could not compress ${source}")
  endif()
endforeach()

set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(INSTALL "${made}/kesto.1.gz" "${made}/kesto-dev.1.gz" DESTINATION "${full_MANDIR}/man1" PERMISSIONS ${readable})
file(INSTALL "${made}/README.md" "${made}/changelog.gz" DESTINATION "${full_DOCDIR}" PERMISSIONS ${readable})
file(REMOVE_RECURSE "${made}")
