# cmake --install: the shared libraries, their public headers, a CMake package
# (find_package(tesselui) with tesselui::moxcore, tesselui::tessel, ... ) and pkg-config files.
# Two components, which make deb turns into two Debian packages: "runtime" (the libraries, the
# locales, tessel-linkd) and "development" (everything a host needs to build against them).
include(CMakePackageConfigHelpers)

get_property(installed GLOBAL PROPERTY TESSEL_INSTALLED_LIBRARIES)
install(TARGETS ${installed} EXPORT tesselui-targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)

foreach(lib moxcore tessel moxui vell)
    if(TARGET ${lib})
        install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/${lib}/include/
                DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
                FILES_MATCHING PATTERN "*.h")
    endif()
endforeach()
# Only the exported headers: each layer's include/tesselui/ folder.
foreach(dir ${TESSELUI_PUBLIC_INCLUDE_DIRS})
    install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
            FILES_MATCHING PATTERN "*.h")
endforeach()

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tesselui)
install(EXPORT tesselui-targets NAMESPACE tesselui:: DESTINATION ${package_dir}
        COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tesselui-config.cmake.in
    ${PROJECT_BINARY_DIR}/tesselui-config.cmake INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tesselui-config-version.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tesselui-config.cmake
              ${PROJECT_BINARY_DIR}/tesselui-config-version.cmake
        DESTINATION ${package_dir} COMPONENT development)

# pkg-config: one file per library, each requiring the libraries below it.
set(pc_requires_moxcore "")
set(pc_requires_tessel "moxcore")
set(pc_requires_moxui "moxcore")
set(pc_requires_vell "moxui moxcore")
set(pc_requires_tesselui "tessel vell moxui moxcore")
# The files locate the prefix from their own folder, so an install moved elsewhere (or made
# with cmake --install --prefix) still works.
file(RELATIVE_PATH pc_prefix_from_pcdir "/root/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/root")
string(REGEX REPLACE "/$" "" pc_prefix_from_pcdir "${pc_prefix_from_pcdir}")
foreach(lib ${installed})
    set(PC_NAME ${lib})
    set(PC_REQUIRES ${pc_requires_${lib}})
    set(PC_CFLAGS ${pc_cflags_${lib}})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in ${PROJECT_BINARY_DIR}/pc/${lib}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/pc/${lib}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
            COMPONENT development)
endforeach()

# The example hosts with their CMake project and two sample projects to try them on.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/samples/Trailer.kinemoproj
              ${PROJECT_SOURCE_DIR}/samples/Edit.vireoproj
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/samples COMPONENT development)

include(TesselPackage)
