# libtesselui is built from four layers, each an object library of one folder's *.cpp, bottom
# to top: the shared types, lookup, alerts and recent projects (import/shared/), the source tree
# (browser/), the dialogs (dialogs/) and the entry points (import/); libtesselui.so is linked
# from their objects.
#
# tesselui_layer(NAME PREFIX <path> [BELOW <layer>...])
# A layer includes its internal headers as "<path>/X.h", through a folder of the build tree that
# holds nothing but a link to its own source folder, and its exported headers from its
# include/tesselui/. It sees those of the layers BELOW it too, and nothing of a layer above: an
# include that points up fails to compile.
function(tesselui_layer name)
    cmake_parse_arguments(ARG "" "PREFIX" "BELOW" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    add_library(${name} OBJECT ${sources})
    set(root "${PROJECT_BINARY_DIR}/layers/${name}")
    get_filename_component(parent "${root}/${ARG_PREFIX}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${ARG_PREFIX}" SYMBOLIC)
    target_include_directories(${name} PUBLIC "${root}")
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/include")
        target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include")
    endif()
    # The platform libraries are seen by every layer.
    target_link_libraries(${name} PUBLIC ${ARG_BELOW} tessel vell moxui moxcore Boost::headers)
    target_compile_features(${name} PUBLIC cxx_std_20)
    target_compile_definitions(${name} PRIVATE TESSELUI_BUILDING)
    target_compile_options(${name} PRIVATE ${TESSEL_WARNINGS})
    # Hidden by default: TESSELUI_API marks what a host may call.
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
endfunction()
