# What `cmake --install` puts where, and the Debian package CPack makes of
# it. The two programs go side by side into bin/, where dovetrax looks for
# vek; the manual pages go into the sections users look in.
include(GNUInstallDirs)
install(TARGETS dovetrax vek RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/man/dovetrax.1 ${CMAKE_SOURCE_DIR}/man/vek.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/man/dovetrax.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)

set(CPACK_PACKAGE_NAME dovetrax)
set(CPACK_PACKAGE_VENDOR "Dovetrax")
set(CPACK_PACKAGE_CONTACT "Dovetrax maintainers <dovetrax@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "send files as numbered plain-text parts through text-only message systems")
set(CPACK_PACKAGE_DESCRIPTION
    "Dovetrax converts any file to checked text with its converter vek, cuts the text into numbered\n part files framed by header and trailer lines, and on the receiving side finds the parts in\n saved messages, rebuilds and checks the text, converts it back and unpacks ZIP and ARJ archives.\n It runs full screen in a terminal or from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "unzip, arj")
include(CPack)
