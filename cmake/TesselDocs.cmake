# The API reference (make docs): Doxygen over libtesselui's public headers, <tesselui/...>. ctest builds it too (api_reference), so an undocumented exported
# declaration fails the tests, not only make docs.
find_program(TESSEL_DOXYGEN doxygen)
if(NOT TESSEL_DOXYGEN)
    message(STATUS "doxygen not found: no docs target (scripts/deps.sh installs it)")
    return()
endif()

set(TESSEL_DOCS_INPUT "")
set(TESSEL_DOCS_STRIP "")
foreach(dir ${TESSELUI_PUBLIC_INCLUDE_DIRS})
    string(APPEND TESSEL_DOCS_INPUT " \"${dir}/tesselui\"")
    string(APPEND TESSEL_DOCS_STRIP " \"${dir}\"")
endforeach()

set(TESSEL_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/cmake/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSEL_DOCS_OUTPUT}
    COMMAND ${TESSEL_DOXYGEN} ${PROJECT_BINARY_DIR}/Doxyfile
    COMMENT "API reference in ${TESSEL_DOCS_OUTPUT}/html"
    VERBATIM)

if(TESSEL_BUILD_TESTS AND NOT TESSEL_SANITIZE)
    set(TESSEL_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/tests/api-reference)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/Doxyfile.in
                   ${PROJECT_BINARY_DIR}/tests/Doxyfile-test @ONLY)
    file(MAKE_DIRECTORY ${TESSEL_DOCS_OUTPUT})
    add_test(NAME api_reference COMMAND ${TESSEL_DOXYGEN} ${PROJECT_BINARY_DIR}/tests/Doxyfile-test)
endif()
