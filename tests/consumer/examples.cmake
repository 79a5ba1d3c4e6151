# ctest script: builds the installed examples against the installed package under a
# demanding host's warning set, through CMake (MODE cmake) or pkg-config (MODE pkgconfig),
# and runs each one as a host developer would, without a display.
include(${CMAKE_CURRENT_LIST_DIR}/KitSupport.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(examples_dir ${PREFIX}/${DOCDIR}/examples)
set(samples ${examples_dir}/samples)
set(programs clip_import interactive_import select_sources find_server drag_and_drop_type)

if(MODE STREQUAL "cmake")
    run(${CMAKE_COMMAND} -S ${examples_dir} -B ${WORK_DIR} -G Ninja
        -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_CXX_COMPILER=${CXX}
        "-DCMAKE_CXX_FLAGS=${kit_host_warning_text} ${kit_sanitize_flags}"
        "-DCMAKE_EXE_LINKER_FLAGS=${kit_sanitize_flags}")
    run(${CMAKE_COMMAND} --build ${WORK_DIR} -j 2)
else()
    # Only what the README tells a pkg-config host to add: -std=c++20.
    set(ENV{PKG_CONFIG_PATH} ${PREFIX}/${LIBDIR}/pkgconfig)
    run(pkg-config --cflags --libs tesselui)
    string(STRIP "${last_output}" pc)
    separate_arguments(pc_list UNIX_COMMAND "${pc}")
    separate_arguments(flag_list UNIX_COMMAND "${kit_sanitize_flags}")
    file(MAKE_DIRECTORY ${WORK_DIR})
    foreach(program ${programs})
        run(${CXX} -std=c++20 ${kit_host_warnings} ${flag_list} ${examples_dir}/${program}.cpp
            ${pc_list} -o ${WORK_DIR}/${program})
    endforeach()
    # The toolkit hosts: their own sources and the shared ones, with the toolkit's pkg-config
    # flags. Its headers come in as system headers (-isystem), as a host includes a toolkit it
    # does not write; the host's own code gets the whole warning set.
    foreach(toolkit_host qt_host:Qt6Widgets gtk_host:gtk+-3.0)
        string(REPLACE ":" ";" pair "${toolkit_host}")
        list(GET pair 0 host)
        list(GET pair 1 module)
        execute_process(COMMAND pkg-config --exists ${module} RESULT_VARIABLE missing)
        if(NOT missing EQUAL 0)
            continue()
        endif()
        run(pkg-config --cflags --libs ${module})
        string(STRIP "${last_output}" toolkit_pc)
        string(REGEX REPLACE "(^| )-I" "\\1-isystem " toolkit_pc "${toolkit_pc}")
        separate_arguments(toolkit_list UNIX_COMMAND "${toolkit_pc}")
        file(GLOB host_sources ${examples_dir}/${host}/*.cpp ${examples_dir}/host_support/*.cpp)
        run(${CXX} -std=c++20 -fPIC ${kit_host_warnings} ${flag_list} ${host_sources}
            -I${examples_dir}/host_support ${toolkit_list} ${pc_list} -o ${WORK_DIR}/${host})
        list(APPEND toolkit_hosts ${host})
    endforeach()
endif()
if(MODE STREQUAL "cmake")
    foreach(host qt_host gtk_host)
        if(EXISTS ${WORK_DIR}/${host}/${host})
            list(APPEND toolkit_hosts ${host}/${host})
        endif()
    endforeach()
endif()

# example(EXIT CODE OUT REGEX ERR REGEX [LANG L] ARGS...): runs one, with no display.
function(example)
    cmake_parse_arguments(ARG "" "EXIT;OUT;ERR;LANG" "ARGS" ${ARGN})
    if(NOT ARG_LANG)
        set(ARG_LANG C.UTF-8)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=LC_ALL
                            --unset=LC_MESSAGES LANG=${ARG_LANG} ${WORK_DIR}/${ARG_ARGS}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL ARG_EXIT OR NOT out MATCHES "${ARG_OUT}" OR NOT err MATCHES "${ARG_ERR}")
        message(FATAL_ERROR "${ARG_ARGS} (LANG=${ARG_LANG}) exited ${rc}, expected ${ARG_EXIT}\n"
                            "stdout:\n${out}\nstderr:\n${err}")
    endif()
endfunction()

set(title_card a1000000-0000-4000-8000-000000000002)
example(EXIT 0 OUT "import from Kinemo: [^\n]*Trailer.kinemoproj\n  ${title_card} Title Card\n"
        ERR "^$" ARGS clip_import ${samples}/Trailer.kinemoproj ${title_card})
# A failing project: the alert (no display, so stderr) and its cause.
example(EXIT 1 OUT "0 import"
        ERR "Tessel Error: An Orvane Tessel error occurred.\n.*tesselui: clip data import of a project failed \\(error 0x80042302, file ${WORK_DIR}/gone.kinemoproj\\)|tesselui: clip data import of a project failed \\(error 0x80042302, file ${WORK_DIR}/gone.kinemoproj\\).*Tessel Error: An Orvane Tessel error occurred."
        ARGS clip_import ${WORK_DIR}/gone.kinemoproj ${title_card})
# The host's locale, found beside the installed library.
example(EXIT 1 OUT "0 import" ERR "Erreur Tessel: Une erreur Orvane Tessel s'est produite."
        LANG fr_FR.UTF-8 ARGS clip_import ${WORK_DIR}/gone.kinemoproj ${title_card})
example(EXIT 0 OUT "a.kinemoproj: Kinemo\nb.vireoproj: Vireo\nc.KINEMOPROJ: no server\n"
        ERR "^$" ARGS find_server a.kinemoproj b.vireoproj c.KINEMOPROJ)
example(EXIT 0 OUT "^tesselsourcelist\n$" ERR "^$" ARGS drag_and_drop_type)
foreach(form project file callback)
    example(EXIT 0 OUT "${form} form: cancelled" ERR "^$" ARGS interactive_import ${form})
endforeach()
example(EXIT 0 OUT "cancelled, 0 source" ERR "^$"
        ARGS select_sources ${samples}/Edit.vireoproj)
example(EXIT 0 OUT "cancelled, 0 source"
        ERR "tesselui: open project failed \\(error 0x80042302, file ${WORK_DIR}/gone.vireoproj\\)"
        ARGS select_sources ${WORK_DIR}/gone.vireoproj)

# The toolkit hosts as built here, in a window on a virtual display: they repaint, close with
# the exit line and import the clipboard's clip data (the window tests do the rest on the build
# tree's hosts).
foreach(host ${toolkit_hosts})
    get_filename_component(name ${host} NAME)
    set(title "Qt host")
    if(name STREQUAL "gtk_host")
        set(title "GTK host")
    endif()
    get_filename_component(hosts_tests_dir ${HOSTS_TEST} DIRECTORY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env
                            "LSAN_OPTIONS=suppressions=${hosts_tests_dir}/lsan-toolkits.supp:print_suppressions=0"
                            /usr/bin/python3 -u ${HOSTS_TEST} ${WORK_DIR}/${host} ${title}
                            ${samples} ${WORK_DIR}/screens
                            ToolkitHostTest.test_window_repaints_ten_times_a_second_and_closing_prints_the_exit_line
                            ToolkitHostTest.test_ctrl_v_imports_the_clip_data_on_the_clipboard
                            ToolkitHostTest.test_bad_command_lines_print_the_usage_and_exit_2
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${host} failed its window run (${rc}):\n${out}\n${err}")
    endif()
endforeach()
