cmake_policy(VERSION 3.25)
# ctest script: the installed shared libraries export their API and nothing internal. Each
# dynamic symbol (nm -D --defined-only, demangled) must be:
# - for libtesselui: a class or function that an installed header marks TESSELUI_API, or a
#   weak template instance (std::, boost::) that the compiler emits with default visibility,
#   or the resource table the resource manager looks up by name;
# - for a platform library: in the library's namespace, with every name on its path declared
#   in the library's installed headers (an internal class lives only in src/), or weak.
include(${CMAKE_CURRENT_LIST_DIR}/KitSupport.cmake)

# Internal names that keep default visibility because an exported class holds them by value
# (a hidden type there draws GCC's "greater visibility than its field" error): tessel's
# EmbeddedServer keeps its open projects as LoadedProject records, and moxui's Canvas keeps
# its cairo and pango handles with these deleters.
set(layout_names_tessel LoadedProject SourceIndexEntry FindContainer FindSource)
set(layout_names_moxui GObjectUnref CairoContextFree CairoPatternFree CairoSurfaceFree
                       CairoFontOptionsFree PangoFontDescriptionFree)

# Symbols every shared object defines.
set(linker_symbols __bss_start _end _edata _init _fini)

function(read_headers folder out_text)
    file(GLOB_RECURSE headers ${folder}/*.h)
    set(text "")
    foreach(header ${headers})
        file(READ ${header} content)
        string(APPEND text "${content}\n")
    endforeach()
    set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

# The names a symbol's path is made of: "a::B<int>::c(...)" gives a;B;c.
function(symbol_path name out_path)
    # A function template's demangled name starts with its return type: "a::T* std::f<...>(...)".
    string(REGEX REPLACE "^[^ (<]*[*&]+ " "" name "${name}")
    string(REGEX REPLACE "^(typeinfo name for |typeinfo for |vtable for |VTT for |non-virtual thunk to |virtual thunk to |guard variable for |construction vtable for )" "" name "${name}")
    string(REGEX MATCH "^([A-Za-z_][A-Za-z0-9_]*::)+~?[A-Za-z_][A-Za-z0-9_]*" path "${name}")
    string(REPLACE "::" ";" path "${path}")
    string(REPLACE "~" "" path "${path}")
    set(${out_path} "${path}" PARENT_SCOPE)
endfunction()

set(failures "")

# Only exported headers are installed under <tesselui/...>, and the umbrella header includes
# every one that declares an entry point (an exported free function).
file(GLOB public_headers ${PREFIX}/include/tesselui/*.h)
file(READ ${PREFIX}/include/tesselui/tesselui.h umbrella)
foreach(header ${public_headers})
    get_filename_component(name ${header} NAME)
    if(name STREQUAL "tesselui.h")
        continue()
    endif()
    file(READ ${header} content)
    if(NOT content MATCHES "TESSELUI_API")
        list(APPEND failures "tesselui/${name}: installed, but it exports nothing")
    endif()
    if(content MATCHES "\nTESSELUI_API " AND NOT umbrella MATCHES "tesselui/${name}")
        list(APPEND failures "tesselui/${name}: declares an entry point the umbrella header lacks")
    endif()
endforeach()

file(GLOB libraries ${PREFIX}/${LIBDIR}/lib*.so)
if(NOT libraries)
    message(FATAL_ERROR "no shared libraries in ${PREFIX}/${LIBDIR}")
endif()
foreach(library ${libraries})
    get_filename_component(lib ${library} NAME_WE)
    string(REGEX REPLACE "^lib" "" lib "${lib}")
    read_headers(${PREFIX}/include/${lib} text)
    if(lib STREQUAL "tesselui")
        string(REGEX MATCHALL "(class|struct) TESSELUI_API [A-Za-z_][A-Za-z0-9_]*" declared "${text}")
        string(REGEX MATCHALL "TESSELUI_API [^;{(]*[ *&:]([A-Za-z_][A-Za-z0-9_]*)\\(" functions "${text}")
        list(APPEND declared ${functions})
        foreach(declaration ${declared})
            string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)\\(?$" ignored "${declaration}")
            set(known_${CMAKE_MATCH_1} TRUE)
        endforeach()
        set(allowed_strong moxui_resource_table)
    else()
        string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" tokens "${text}")
        list(REMOVE_DUPLICATES tokens)
        foreach(token ${tokens} ${layout_names_${lib}})
            set(known_${token} TRUE)
        endforeach()
        # A type the headers only name ("struct Impl;") is the library's own business inside:
        # its members are exported with the class that holds it.
        string(REGEX MATCHALL "(class|struct) [A-Za-z_][A-Za-z0-9_]*;" opaque "${text}")
        # Each match ends in ';', so the list holds "class Impl" and empty elements.
        foreach(declaration ${opaque})
            if(declaration MATCHES "([A-Za-z_][A-Za-z0-9_]*)$")
                set(opaque_${CMAKE_MATCH_1} TRUE)
            endif()
        endforeach()
        set(allowed_strong "")
    endif()

    execute_process(COMMAND nm -D --defined-only -C ${library} RESULT_VARIABLE rc
                    OUTPUT_VARIABLE listing ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "nm failed on ${library}: ${err}")
    endif()
    string(REPLACE ";" "," listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(count 0)
    foreach(line ${lines})
        if(NOT line MATCHES "^[0-9a-f]* ([A-Za-z]) (.*)$")
            continue()
        endif()
        set(type ${CMAKE_MATCH_1})
        set(name "${CMAKE_MATCH_2}")
        math(EXPR count "${count} + 1")
        # AddressSanitizer adds an ODR indicator beside each instrumented global.
        if(name IN_LIST linker_symbols OR name IN_LIST allowed_strong OR name MATCHES "^__odr_asan")
            continue()
        endif()
        symbol_path("${name}" path)
        list(LENGTH path depth)
        set(ours FALSE)
        if(depth GREATER 0)
            list(GET path 0 namespace)
            if(namespace STREQUAL lib)
                set(ours TRUE)
            endif()
        endif()
        if(NOT ours)
            # Weak instances of templates and inline functions are the compiler's; a strong
            # std:: symbol may only specialise a template for one of our types.
            if(type MATCHES "[VWu]" OR (namespace STREQUAL "std" AND name MATCHES "<${lib}::"))
                continue()
            endif()
            list(APPEND failures "lib${lib}: ${type} ${name}")
            continue()
        endif()
        list(REMOVE_AT path 0)
        if(lib STREQUAL "tesselui")
            # The exported class or function is the first name below the namespace.
            list(GET path 0 api)
            if(NOT known_${api})
                list(APPEND failures "lib${lib}: ${type} ${name}")
            endif()
        else()
            foreach(part ${path})
                if(NOT known_${part})
                    list(APPEND failures "lib${lib}: ${type} ${name} (${part} is internal)")
                    break()
                endif()
                if(opaque_${part})
                    break()
                endif()
            endforeach()
        endif()
    endforeach()
    if(count EQUAL 0)
        list(APPEND failures "lib${lib}: no dynamic symbols listed")
    endif()
    # The next library's names start afresh.
    get_cmake_property(variables VARIABLES)
    foreach(variable ${variables})
        if(variable MATCHES "^(known|opaque)_")
            unset(${variable})
        endif()
    endforeach()
endforeach()

if(failures)
    list(LENGTH failures n)
    string(REPLACE ";" "\n  " listed "${failures}")
    message(FATAL_ERROR "${n} internal symbol(s) exported:\n  ${listed}")
endif()
