# ctest script: every installed header compiles on its own, warning-free under a demanding
# host's warning set, with the compiler given (GCC or clang).
include(${CMAKE_CURRENT_LIST_DIR}/KitSupport.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(launcher "")
if(LAUNCHER)
    set(launcher "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}")
endif()
run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/headers -B ${WORK_DIR} -G Ninja
    -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_CXX_COMPILER=${CXX} ${launcher}
    "-DKIT_INCLUDE_DIR=${PREFIX}/include" "-DKIT_WARNINGS=${kit_host_warning_text}")
# Two jobs: ctest runs this beside the other tests.
run(${CMAKE_COMMAND} --build ${WORK_DIR} -j 2)
