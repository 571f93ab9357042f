# How the project is installed (cmake --install) and packaged (CPack's
# Debian package, the target "package"):
#   bin/                 the commands, which find the motion library in lib/
#                        through their run path ($ORIGIN/../lib)
#   lib/                 the motion library, its VTK module files and CMake
#                        package (cmake/PelagrinMotion.cmake), and the Python
#                        package in lib/python3/dist-packages
#   share/pelagrin/      the data, the web page's viewer and the examples
#   share/man/man1/      a manual page per command, made from its --help
#   share/doc/pelagrin/  the README, the copyright and the changelog
# Every command joins through pelagrin_add_program (the top CMakeLists.txt),
# which calls pelagrin_install_command: bin/, its manual page, the target
# pelagrin_commands and the list the install tests check. The sanitizer and fuzz trees install
# and package nothing of their own.
include(GNUInstallDirs)
if(PELAGRIN_SANITIZE OR PELAGRIN_FUZZ)
  function(pelagrin_install_command)
  endfunction()
  return()
endif()

find_program(PELAGRIN_HELP2MAN help2man)
find_program(PELAGRIN_GZIP gzip)
if(NOT PELAGRIN_HELP2MAN OR NOT PELAGRIN_GZIP)
  message(FATAL_ERROR "The manual pages are made with help2man and gzip: install Debian's "
    "help2man and gzip packages (scripts/common.sh does)")
endif()
set(PELAGRIN_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(PELAGRIN_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${PELAGRIN_MAN_DIR} ${PELAGRIN_DOC_DIR})
# What the main job (scripts/run.sh) builds: the commands, the library with
# its Python package, the data and the viewer; not the tests, benchmarks or
# manual pages.
add_custom_target(pelagrin_commands)
if(TARGET PelagrinMotionPython)
  add_dependencies(pelagrin_commands PelagrinMotionPython)
endif()
file(RELATIVE_PATH pelagrin_lib_from_bin
  /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})

# pelagrin_install_command(<target> <summary>)
# Installs a command into bin/ and its manual page, made at build time by
# help2man from the command's --help, into share/man/man1.
function(pelagrin_install_command name summary)
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN/${pelagrin_lib_from_bin}")
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT commands)
  set_property(GLOBAL APPEND PROPERTY PELAGRIN_COMMANDS ${name})
  add_dependencies(pelagrin_commands ${name})
  set(page ${PELAGRIN_MAN_DIR}/${name}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${PELAGRIN_HELP2MAN} --no-info --no-discard-stderr
      --version-string=${PROJECT_VERSION} --name=${summary} --output=${page}
      $<TARGET_FILE:${name}>
    COMMAND ${PELAGRIN_GZIP} -9nf ${page}
    DEPENDS ${name}
    COMMENT "Making the manual page of ${name}"
    VERBATIM)
  add_custom_target(${name}_manual ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT commands)
endfunction()

# The shared data folder as the build tree holds it: the data files and the
# web page's viewer, made there by data/ and viewer/.
install(DIRECTORY ${PELAGRIN_SHARE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pelagrin
  COMPONENT data)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/pelagrin/examples COMPONENT data)

# The documents: the README; the copyright, ours followed by the licence of
# three.js, which the web page's viewer carries (from its npm package); the
# changelog in Debian's format, compressed as Debian's policy asks.
set(pelagrin_doc ${CMAKE_INSTALL_DATADIR}/doc/pelagrin)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/changelog.in ${PELAGRIN_DOC_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${PELAGRIN_DOC_DIR}/changelog.gz
  COMMAND ${PELAGRIN_GZIP} -9nkf ${PELAGRIN_DOC_DIR}/changelog
  DEPENDS ${PELAGRIN_DOC_DIR}/changelog
  VERBATIM)
set(three_licence ${CMAKE_BINARY_DIR}/viewer/node_modules/three/LICENSE)
add_custom_command(OUTPUT ${PELAGRIN_DOC_DIR}/copyright
  COMMAND sh -c "cat \"$1\" \"$2\" >\"$3\"" copyright
    ${CMAKE_CURRENT_LIST_DIR}/package/copyright ${three_licence} ${PELAGRIN_DOC_DIR}/copyright
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/package/copyright pelagrin_viewer
  VERBATIM)
add_custom_target(pelagrin_documents ALL
  DEPENDS ${PELAGRIN_DOC_DIR}/changelog.gz ${PELAGRIN_DOC_DIR}/copyright)
install(FILES
  ${PROJECT_SOURCE_DIR}/README.md
  ${PELAGRIN_DOC_DIR}/copyright
  ${PELAGRIN_DOC_DIR}/changelog.gz
  DESTINATION ${pelagrin_doc} COMPONENT data)

# The Debian package: pelagrin_<version>_amd64.deb, installed under /usr,
# its dependencies computed from what the binaries link (dpkg-shlibdeps)
# beside the Python modules of VTK, which the Python package imports.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelagrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Pelagrin maintainers <maintainers@users.noreply.c-seed-a435f99d.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated fish swimming keyframed paths, with a VTK motion library")
set(CPACK_PACKAGE_DESCRIPTION "Five small VTK desktop animations of a textured fish that swims a\n smooth keyframed path over an underwater picture, flexing its body;\n pelagrin-swim to swim and shape a path of one's own, pelagrin-report to\n report on it, and pelagrin-record to record any of them as a video, a\n glTF model or a web page. The motion library (trajectories, quaternion\n splines and a radial-basis shape transform) comes as a VTK module for C++\n and as the Python package pelagrin.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The library's shlibs file, and the trigger that runs ldconfig after an
# install or a removal, as Debian asks of a package with a shared library.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/package/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3, python3-vtk9")
# The recorder's videos are encoded by ffmpeg; without a desktop the
# commands draw on a virtual display.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ffmpeg")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xvfb")
include(CPack)
