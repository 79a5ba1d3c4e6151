# Helpers for the ctest scripts that use the installed package (cmake -P).

# run(COMMAND...): runs the command, fails the test with its output when it fails, and leaves
# its standard output in `last_output` and its error output in `last_error`.
function(run)
    execute_process(COMMAND ${ARGV} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGV}\n${out}\n${err}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
    set(last_error "${err}" PARENT_SCOPE)
endfunction()

# The compiler and linker flags a sanitized package needs from its consumers too.
set(kit_sanitize_flags "")
if(SANITIZE)
    set(kit_sanitize_flags "-fsanitize=address,undefined")
endif()

# The warning set a demanding host builds with; the public headers must stay clean under it.
set(kit_host_warnings -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
                      -Wnon-virtual-dtor -Wold-style-cast -Werror)
# The same as one space-separated argument, for passing through a command line.
string(REPLACE ";" " " kit_host_warning_text "${kit_host_warnings}")
