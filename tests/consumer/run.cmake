# ctest script: builds the tiny host against the installed package, once through
# find_package(tesselui) without asking for C++20 itself, once through pkg-config with only what
# the .pc files and the README tell a host to add (-std=c++20), and runs both.
include(${CMAKE_CURRENT_LIST_DIR}/KitSupport.cmake)
file(REMOVE_RECURSE ${WORK_DIR})

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G Ninja
    -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${kit_sanitize_flags}" "-DCMAKE_EXE_LINKER_FLAGS=${kit_sanitize_flags}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer)
if(NOT last_output MATCHES "tesselsourcelist")
    message(FATAL_ERROR "consumer printed: ${last_output}")
endif()

# pkg-config route: no -Wl,-rpath of our own; the .pc files carry it for a prefix like this one.
set(ENV{PKG_CONFIG_PATH} ${PREFIX}/${LIBDIR}/pkgconfig)
run(pkg-config --cflags --libs tesselui)
string(STRIP "${last_output}" pc)
separate_arguments(pc_list UNIX_COMMAND "${pc}")
separate_arguments(flag_list UNIX_COMMAND "${kit_sanitize_flags}")
run(${CXX} -std=c++20 ${flag_list} ${SOURCE_DIR}/main.cpp ${pc_list} -o ${WORK_DIR}/consumer-pc)
run(${WORK_DIR}/consumer-pc)
if(NOT last_output MATCHES "tesselsourcelist")
    message(FATAL_ERROR "pkg-config consumer printed: ${last_output}")
endif()
