# The motion library as a module of VTK's module system: built here as the
# shared library PelagrinMotion (target Pelagrin::Motion), installed with its
# headers and a CMake package, PelagrinMotion, that other projects find with
# find_package(PelagrinMotion CONFIG), and, with PELAGRIN_PYTHON, wrapped for
# Python as the package "pelagrin".
include(GNUInstallDirs)

vtk_module_scan(
  MODULE_FILES ${PROJECT_SOURCE_DIR}/motion/vtk.module
  REQUEST_MODULES Pelagrin::Motion
  PROVIDES_MODULES pelagrin_modules
  ENABLE_TESTS OFF)

# A shared library: Python loads it, and the programs and tests share one
# copy of it. VTK's defaults for the destinations are absolute paths on
# Debian, which the module build refuses.
set(pelagrin_shared_libs ${BUILD_SHARED_LIBS})
set(BUILD_SHARED_LIBS ON)
set(PELAGRIN_CMAKE_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/PelagrinMotion)
vtk_module_build(
  MODULES ${pelagrin_modules}
  PACKAGE PelagrinMotion
  INSTALL_EXPORT PelagrinMotion
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  TEST_DIRECTORY_NAME NONE
  ARCHIVE_DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY_DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME_DESTINATION ${CMAKE_INSTALL_BINDIR}
  HEADERS_DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pelagrin
  CMAKE_DESTINATION ${PELAGRIN_CMAKE_DESTINATION}
  LICENSE_DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/licenses/pelagrin
  HIERARCHY_DESTINATION ${CMAKE_INSTALL_LIBDIR}/vtk/hierarchy/PelagrinMotion)

# The package file: it finds VTK's modules that the library's headers use,
# then the library's own targets.
include(CMakePackageConfigHelpers)
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/PelagrinMotionConfig.cmake.in
  ${CMAKE_BINARY_DIR}/PelagrinMotionConfig.cmake
  INSTALL_DESTINATION ${PELAGRIN_CMAKE_DESTINATION})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/PelagrinMotionConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_BINARY_DIR}/PelagrinMotionConfig.cmake
  ${CMAKE_BINARY_DIR}/PelagrinMotionConfigVersion.cmake
  DESTINATION ${PELAGRIN_CMAKE_DESTINATION}
  COMPONENT development)

if(PELAGRIN_PYTHON)
  # VTK's Python modules belong to the system's Python, which another python3
  # earlier on PATH (a pyenv one, say) would hide.
  if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "Python that has VTK's modules")
  endif()
  find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter Development)
  # VTK_LIBRARIES keeps the modules the project itself asked for.
  set(pelagrin_vtk_libraries ${VTK_LIBRARIES})
  find_package(VTK REQUIRED COMPONENTS Python WrappingPythonCore)
  set(VTK_LIBRARIES ${pelagrin_vtk_libraries})
  set(PELAGRIN_PYTHON_DESTINATION lib/python3/dist-packages)
  vtk_module_wrap_python(
    MODULES ${pelagrin_modules}
    TARGET Pelagrin::MotionPython
    PYTHON_PACKAGE pelagrin
    MODULE_DESTINATION ${PELAGRIN_PYTHON_DESTINATION}
    CMAKE_DESTINATION ${PELAGRIN_CMAKE_DESTINATION}
    LIBRARY_DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INSTALL_HEADERS OFF
    INSTALL_EXPORT PelagrinMotionPython
    BUILD_STATIC OFF)
  # The package's front: the names it exports and what they are.
  configure_file(${PROJECT_SOURCE_DIR}/motion/python/__init__.py
    ${CMAKE_BINARY_DIR}/${PELAGRIN_PYTHON_DESTINATION}/pelagrin/__init__.py COPYONLY)
  install(FILES ${PROJECT_SOURCE_DIR}/motion/python/__init__.py
    DESTINATION ${PELAGRIN_PYTHON_DESTINATION}/pelagrin
    COMPONENT python)
endif()
set(BUILD_SHARED_LIBS ${pelagrin_shared_libs})
