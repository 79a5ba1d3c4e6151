# make deb: CPack builds two Debian packages from the install components, libtesselui0 (runtime)
# and libtesselui-dev (development), installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tesselui)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "tesselui")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Linked sources for a host video application")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "tesselui maintainers <tesselui@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libtesselui0)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "tesselui shared libraries\n The import dialogs, clip data import and server lookup of tesselui with\n its platform libraries, their locale files and the link daemon tessel-linkd.")
# dpkg-shlibdeps works out the system libraries the shared objects and tessel-linkd need.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtesselui-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "tesselui development files\n Headers, CMake package and pkg-config files of tesselui, the example hosts\n with two sample projects, and the demo host tessel-host.")
# The headers use Boost's intrusive_ptr and function; tessel-host links the runtime libraries.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "libtesselui0 (= ${PROJECT_VERSION}), libboost-dev (>= 1.74), libc6, libstdc++6")

include(CPack)
