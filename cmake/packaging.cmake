# What `cmake --install` puts where, and the Debian package CPack makes of
# it. The two programs go side by side into bin/, where dovetrax looks for
# vek first; the mail module into lib/<triplet>/dovetrax/; the manual pages, compressed as Debian wants them, go into the
# sections users look in; the licence and the changelog into
# share/doc/dovetrax/.
include(GNUInstallDirs)

# The package's maintainer, set when configuring (-DDOVETRAX_MAINTAINER_NAME=
# and -DDOVETRAX_MAINTAINER_EMAIL=). The defaults come from DEBFULLNAME and
# DEBEMAIL, which Debian's own tools read, when they are set.
set(DOVETRAX_MAINTAINER_NAME_DEFAULT "The Dovetrax developers")
if(DEFINED ENV{DEBFULLNAME} AND NOT "$ENV{DEBFULLNAME}" STREQUAL "")
  set(DOVETRAX_MAINTAINER_NAME_DEFAULT "$ENV{DEBFULLNAME}")
endif()
set(DOVETRAX_MAINTAINER_EMAIL_DEFAULT "dovetrax@example.org")
if(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(DOVETRAX_MAINTAINER_EMAIL_DEFAULT "$ENV{DEBEMAIL}")
endif()
set(DOVETRAX_MAINTAINER_NAME "${DOVETRAX_MAINTAINER_NAME_DEFAULT}" CACHE STRING
    "The name of the Debian package's maintainer")
set(DOVETRAX_MAINTAINER_EMAIL "${DOVETRAX_MAINTAINER_EMAIL_DEFAULT}" CACHE STRING
    "The mail address of the Debian package's maintainer")
if(NOT DOVETRAX_MAINTAINER_EMAIL MATCHES "^[^@<> ]+@[^@<> ]+\\.[^@<> ]+$")
  message(FATAL_ERROR "DOVETRAX_MAINTAINER_EMAIL is no mail address: '${DOVETRAX_MAINTAINER_EMAIL}'")
endif()
if(DOVETRAX_MAINTAINER_EMAIL MATCHES "@localhost(\\.|$)|\\.localdomain$")
  message(FATAL_ERROR "DOVETRAX_MAINTAINER_EMAIL is an address of this machine only: ${DOVETRAX_MAINTAINER_EMAIL}")
endif()
set(DOVETRAX_MAINTAINER "${DOVETRAX_MAINTAINER_NAME} <${DOVETRAX_MAINTAINER_EMAIL}>")

set(DOVETRAX_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)
find_program(DOVETRAX_GZIP gzip REQUIRED)

# The licence in Debian's copyright format, made from LICENSE: the notice
# line gives the Copyright field, the terms follow indented, a blank line
# as " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE DOVETRAX_LICENSE)
if(NOT DOVETRAX_LICENSE MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "LICENSE holds no line \"Copyright (c) ...\" followed by the terms")
endif()
set(DOVETRAX_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" DOVETRAX_LICENSE_TERMS)
string(REPLACE "\n\n" "\n.\n" DOVETRAX_LICENSE_TERMS "${DOVETRAX_LICENSE_TERMS}")
string(REPLACE "\n" "\n " DOVETRAX_LICENSE_TERMS " ${DOVETRAX_LICENSE_TERMS}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/copyright.in ${DOVETRAX_PACKAGE_FILES}/copyright @ONLY)

# The changelog's latest entry is the version being built.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog DOVETRAX_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT DOVETRAX_CHANGELOG_TOP MATCHES "^dovetrax \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog begins with \"${DOVETRAX_CHANGELOG_TOP}\"; "
                      "its latest entry is to be version ${PROJECT_VERSION}")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog ${DOVETRAX_PACKAGE_FILES}/changelog @ONLY)

# gzip -9n: the best compression, and no name or time stamp in the file, so
# that the same text always gives the same bytes.
set(DOVETRAX_GZIPPED)
function(dovetrax_gzip source target)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${target}
    COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${DOVETRAX_GZIP} ${source} ${target}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(DOVETRAX_GZIPPED ${DOVETRAX_GZIPPED} ${target} PARENT_SCOPE)
endfunction()
foreach(page dovetrax.1 vek.1 dovetrax.5)
  dovetrax_gzip(${CMAKE_SOURCE_DIR}/man/${page} ${DOVETRAX_PACKAGE_FILES}/${page}.gz)
endforeach()
dovetrax_gzip(${DOVETRAX_PACKAGE_FILES}/changelog ${DOVETRAX_PACKAGE_FILES}/changelog.gz)
add_custom_target(dovetrax_package_files ALL DEPENDS ${DOVETRAX_GZIPPED})

install(TARGETS dovetrax vek RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The mail module, which dovetrax loads from its private folder; a library
# that is not run, so not executable.
install(TARGETS dovetrax_mime LIBRARY DESTINATION ${DOVETRAX_MODULE_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# A stripped install (the package's, or `cmake --install --strip`) also drops
# the sections that only name the compiler, as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program dovetrax vek)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
install(FILES ${DOVETRAX_PACKAGE_FILES}/dovetrax.1.gz ${DOVETRAX_PACKAGE_FILES}/vek.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${DOVETRAX_PACKAGE_FILES}/dovetrax.5.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
install(FILES ${DOVETRAX_PACKAGE_FILES}/copyright ${DOVETRAX_PACKAGE_FILES}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The tags lintian would give that are as meant, each with its reason.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME dovetrax)

set(CPACK_PACKAGE_NAME dovetrax)
set(CPACK_PACKAGE_VENDOR "The Dovetrax developers")
set(CPACK_PACKAGE_CONTACT "${DOVETRAX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DOVETRAX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "send files as numbered text parts through text-only mail")
# The synopsis is the summary above; these are the lines below it, each
# within lintian's 80 columns once indented.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Dovetrax converts any file to checked text with its converter vek and cuts
the text into numbered part files, each framed by a header and a trailer
line, for message systems that carry only plain text and limit a message's
size. On the receiving side it finds the parts in saved messages and
mailboxes, rebuilds and checks the text, converts it back and unpacks ZIP
and ARJ archives. Parity parts let it rebuild lost parts.
.
It runs full screen in a terminal or from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "unzip, arj")
set(CPACK_STRIP_FILES ON)
include(CPack)
