# Shared compile settings and the helpers every folder uses to declare its targets.

set(TESSEL_WARNINGS -Wall -Wextra -Werror)
# GCC 12 reports -Wrestrict (and -Wstringop-overflow) on std::string code inlined at -O2 that
# cannot overlap (GCC bugs 105329, 105651); the diagnostics are false positives there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND TESSEL_WARNINGS -Wno-restrict -Wno-stringop-overflow)
endif()

if(TESSEL_SANITIZE)
    set(TESSEL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                               -fno-omit-frame-pointer)
    add_compile_options(${TESSEL_SANITIZER_FLAGS})
    add_link_options(${TESSEL_SANITIZER_FLAGS})
endif()
if(TESSEL_TSAN)
    set(TESSEL_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
    # Asio's strands use std::atomic_thread_fence, which GCC warns ThreadSanitizer does not
    # model; the warning is about a header we call, not code of ours.
    add_compile_options(${TESSEL_TSAN_FLAGS} -Wno-tsan)
    add_link_options(${TESSEL_TSAN_FLAGS})
endif()

# tessel_platform_library(NAME [DEPS ...] [PRIVATE_DEPS ...])
# A shared platform library from src/*.cpp with its public headers under include/NAME/.
function(tessel_platform_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp")
    add_library(${name} SHARED ${sources})
    add_library(tesselui::${name} ALIAS ${name})
    target_include_directories(${name}
        PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
               $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    # Public headers use C++20 (defaulted comparisons, <=>): every consumer gets it too.
    target_compile_features(${name} PUBLIC cxx_std_20)
    target_compile_options(${name} PRIVATE ${TESSEL_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    set_target_properties(${name} PROPERTIES
        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
        EXPORT_NAME ${name})
    set_property(GLOBAL APPEND PROPERTY TESSEL_INSTALLED_LIBRARIES ${name})
endfunction()

# tessel_test(NAME SOURCES... LIBS ... [ARGS ...]): one GoogleTest binary, one ctest entry that
# runs it with ARGS. It links the shared test support, whose main resets the process-wide state
# after each test.
function(tessel_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ARGS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${TESSEL_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} tessel_test_support GTest::gtest GTest::gmock)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name} ${ARG_ARGS})
    # A hung test fails after the timeout instead of stalling the whole run.
    set_tests_properties(${name} PROPERTIES TIMEOUT 900
        ENVIRONMENT "TESSEL_SAMPLES=${PROJECT_SOURCE_DIR}/samples;TESSEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
include(MoxuiResources)
