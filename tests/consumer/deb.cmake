# ctest script: builds the two Debian packages from the build tree (as make deb does), unpacks
# them into a fresh root with dpkg-deb -x, and builds and runs an example against that root
# alone, with CMake and with pkg-config, under a demanding host's warning set.
include(${CMAKE_CURRENT_LIST_DIR}/KitSupport.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(root ${WORK_DIR}/root)
file(MAKE_DIRECTORY ${root})

execute_process(COMMAND cpack -G DEB -B ${WORK_DIR}/packages --config ${BUILD_DIR}/CPackConfig.cmake
                WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cpack failed (${rc}):\n${out}\n${err}")
endif()

foreach(package libtesselui0 libtesselui-dev)
    file(GLOB deb ${WORK_DIR}/packages/${package}_*.deb)
    if(NOT deb)
        message(FATAL_ERROR "no ${package} package in ${WORK_DIR}/packages:\n${out}")
    endif()
    run(dpkg-deb -f ${deb} Package Depends)
    set(control_${package} "${last_output}")
    run(dpkg-deb -c ${deb})
    set(contents_${package} "${last_output}")
    run(dpkg-deb -x ${deb} ${root})
endforeach()

# Each package holds its own part: the runtime no headers or link names, the development
# package no shared objects of its own, and it depends on exactly this runtime.
foreach(check "libtesselui0;usr/lib/libtesselui.so.0.1.0" "libtesselui0;usr/share/tesselui/locales/fr_FR.txt"
              "libtesselui0;usr/bin/tessel-linkd" "libtesselui-dev;usr/include/tesselui/"
              "libtesselui-dev;usr/lib/libtesselui.so -> " "libtesselui-dev;usr/lib/cmake/tesselui/tesselui-config.cmake"
              "libtesselui-dev;usr/lib/pkgconfig/tesselui.pc" "libtesselui-dev;usr/share/doc/tesselui/examples/clip_import.cpp")
    list(GET check 0 package)
    list(GET check 1 pattern)
    string(REPLACE "\n" ";" lines "${contents_${package}}")
    set(found FALSE)
    foreach(line ${lines})
        if(line MATCHES "${pattern}")
            set(found TRUE)
        endif()
    endforeach()
    if(NOT found)
        message(FATAL_ERROR "${package} lacks ${pattern}:\n${contents_${package}}")
    endif()
endforeach()
if(contents_libtesselui0 MATCHES "usr/include" OR contents_libtesselui0 MATCHES "\\.so -> ")
    message(FATAL_ERROR "libtesselui0 holds development files:\n${contents_libtesselui0}")
endif()
if(contents_libtesselui-dev MATCHES "(^|\n)-[^\n]*\\.so\\.0")
    message(FATAL_ERROR "libtesselui-dev holds shared objects:\n${contents_libtesselui-dev}")
endif()
if(NOT control_libtesselui-dev MATCHES "libtesselui0 \\(= ")
    message(FATAL_ERROR "libtesselui-dev does not depend on its runtime:\n${control_libtesselui-dev}")
endif()

set(examples ${root}/usr/share/doc/tesselui/examples)
run(${CMAKE_COMMAND} -S ${examples} -B ${WORK_DIR}/cmake -G Ninja -DCMAKE_PREFIX_PATH=${root}/usr
    -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${kit_host_warning_text}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake -j 2 --target clip_import)
set(ENV{PKG_CONFIG_PATH} ${root}/usr/lib/pkgconfig)
run(pkg-config --cflags --libs tesselui)
string(STRIP "${last_output}" pc)
separate_arguments(pc_list UNIX_COMMAND "${pc}")
run(${CXX} -std=c++20 ${kit_host_warnings} ${examples}/clip_import.cpp ${pc_list}
    -o ${WORK_DIR}/clip_import-pc)

foreach(program ${WORK_DIR}/cmake/clip_import ${WORK_DIR}/clip_import-pc)
    run(${CMAKE_COMMAND} -E env --unset=DISPLAY LANG=C.UTF-8 ${program}
        ${examples}/samples/Trailer.kinemoproj a1000000-0000-4000-8000-000000000002)
    if(NOT last_output MATCHES "Title Card")
        message(FATAL_ERROR "${program} printed:\n${last_output}")
    endif()
    # The unpacked library finds the unpacked locales beside itself.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=LC_ALL LANG=fr_FR.UTF-8
                            ${program} ${WORK_DIR}/gone.kinemoproj a1000000-0000-4000-8000-000000000002
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT err MATCHES "Erreur Tessel" OR NOT err MATCHES "error 0x80042302")
        message(FATAL_ERROR "${program} in French showed:\n${err}")
    endif()
endforeach()
run(${root}/usr/bin/tessel-host --help)
