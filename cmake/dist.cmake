# The release archives and the Debian package, made by CPack (make dist):
#   convertmorv-VERSION-windows-x86_64.zip  the .exe, the single-file page, README.txt, the sample design
#   convertmorv-VERSION-linux-x86_64.tar.gz the program, its manual page, the README, the sample design
#   convertmorv_VERSION_amd64.deb           /usr/bin/convertmorv and convertmorv(1)
# Each artifact is one install component; dist/cpack-options.cmake picks the component of each
# generator. The .exe comes from the Windows build and the page from the web build, by path.
set(MORV_WINDOWS_EXE "" CACHE FILEPATH "The Windows program that the zip holds (build/windows/convertmorv.exe)")
set(MORV_WEB_PAGE "" CACHE FILEPATH "The single-file page that the zip holds (build/web/convertmorv.html)")

# Linked statically, the C++ runtime and the C library with it, so that the program runs on any
# x86-64 Linux of the last decade. The C++ runtime alone linked in is not enough: GCC 12's static
# libstdc++ and unwinder call functions of glibc 2.35 and 2.36 (_dl_find_object, arc4random), so the
# program would need the C library of the system it was built on. It calls nothing that a static
# C library cannot do (no user or host lookups, no character set conversions).
target_link_options(convertmorv PRIVATE -static)

# The manual page: help2man's reading of --help, with the README's report file and message tables.
set(MAN_INCLUDE ${CMAKE_CURRENT_BINARY_DIR}/convertmorv.h2m)
add_custom_command(
  OUTPUT convertmorv.1 convertmorv.1.gz
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/dist/man-include.py ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${MAN_INCLUDE}
  COMMAND help2man --no-info --version-string=${PROJECT_VERSION}
          "--name=convert a game design's JSON export into the data files of a role-playing game engine"
          --include=${MAN_INCLUDE} --output=convertmorv.1 $<TARGET_FILE:convertmorv>
  COMMAND gzip -9 -n -c convertmorv.1 > convertmorv.1.gz
  DEPENDS convertmorv README.md dist/man-include.py
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  VERBATIM)
# The README for Windows, with CR LF line ends.
add_custom_command(
  OUTPUT README.txt
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_SOURCE_DIR}/README.md -DOUT=README.txt -P
          ${CMAKE_CURRENT_SOURCE_DIR}/dist/crlf.cmake
  DEPENDS README.md dist/crlf.cmake
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  VERBATIM)
add_custom_target(dist_files ALL DEPENDS convertmorv.1 convertmorv.1.gz README.txt)

set(SAMPLE ${CMAKE_CURRENT_SOURCE_DIR}/examples/sample/design.json ${CMAKE_CURRENT_SOURCE_DIR}/examples/sample/MORVArtMap.txt)
set(BUILT ${CMAKE_CURRENT_BINARY_DIR})

install(PROGRAMS ${MORV_WINDOWS_EXE} DESTINATION . COMPONENT windows)
if(EXISTS "${MORV_WEB_PAGE}")
  install(FILES ${MORV_WEB_PAGE} DESTINATION . COMPONENT windows)
endif()
install(FILES ${BUILT}/README.txt DESTINATION . COMPONENT windows)
install(FILES ${SAMPLE} DESTINATION sample COMPONENT windows)

install(TARGETS convertmorv RUNTIME DESTINATION . COMPONENT linux)
install(FILES ${BUILT}/convertmorv.1 README.md DESTINATION . COMPONENT linux)
install(FILES ${SAMPLE} DESTINATION sample COMPONENT linux)

install(TARGETS convertmorv RUNTIME DESTINATION bin COMPONENT deb)
install(FILES ${BUILT}/convertmorv.1.gz DESTINATION share/man/man1 COMPONENT deb)
install(FILES README.md DESTINATION share/doc/convertmorv COMPONENT deb)
install(FILES ${SAMPLE} DESTINATION share/doc/convertmorv/examples COMPONENT deb)

set(CPACK_PACKAGE_NAME convertmorv)
set(CPACK_PACKAGE_VENDOR "convertmorv")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converts a game design's JSON export into the data files of a role-playing game engine")
set(CPACK_PACKAGE_CONTACT "convertmorv developers")
# One artifact for each generator, of the one component that dist/cpack-options.cmake gives it.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_NAME convertmorv)
set(CPACK_DEBIAN_FILE_NAME convertmorv_${PROJECT_VERSION}_amd64.deb)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "converts a game design's JSON export into the data files of a role-playing game engine\n"
    "convertmorv turns the JSON export of a game design (its levels, monsters, spells, items and\n"
    "global settings) into the data files of a newer role-playing game engine.")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/dist/cpack-options.cmake)
set(CPACK_STRIP_FILES ON)
include(CPack)
