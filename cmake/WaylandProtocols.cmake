# Client glue for Wayland protocols, generated with wayland-scanner from wayland-protocols' XML
# at build time. TESSEL_WAYLAND_PROTOCOLS_FOUND says whether both are there.
find_program(TESSEL_WAYLAND_SCANNER wayland-scanner)
pkg_get_variable(TESSEL_WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
if(TESSEL_WAYLAND_SCANNER AND TESSEL_WAYLAND_PROTOCOLS_DIR
   AND EXISTS "${TESSEL_WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml")
    set(TESSEL_WAYLAND_PROTOCOLS_FOUND TRUE)
else()
    set(TESSEL_WAYLAND_PROTOCOLS_FOUND FALSE)
endif()

# Adds the client header and code of the protocol in `xml` (a path under wayland-protocols'
# folder, e.g. stable/xdg-shell/xdg-shell.xml) to `target`; the header is included by the
# XML file's base name with -client-protocol.h.
function(tessel_wayland_protocol target xml)
    get_filename_component(name "${xml}" NAME_WE)
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols")
    set(source "${TESSEL_WAYLAND_PROTOCOLS_DIR}/${xml}")
    add_custom_command(
        OUTPUT "${folder}/${name}-client-protocol.h" "${folder}/${name}-protocol.c"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
        COMMAND ${TESSEL_WAYLAND_SCANNER} client-header "${source}"
                "${folder}/${name}-client-protocol.h"
        COMMAND ${TESSEL_WAYLAND_SCANNER} private-code "${source}" "${folder}/${name}-protocol.c"
        DEPENDS "${source}"
        COMMENT "wayland-scanner: ${name}")
    target_sources(${target} PRIVATE "${folder}/${name}-client-protocol.h"
                                     "${folder}/${name}-protocol.c")
    target_include_directories(${target} PRIVATE "${folder}")
endfunction()
