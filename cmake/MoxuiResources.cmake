# moxui_add_resources(<target> TYPE <type> NAME <name> LANGUAGE <lang> FILE <file>
#                     [TYPE ... NAME ... LANGUAGE ... FILE ...] ...)
#
# Embeds files into <target> as a moxui resource table (moxui/utility/ResourceTable.h), which
# moxui::utility::OS_ResourceManager finds in the loaded module by its symbol. One call per
# target; give every resource of the target in it. The table source is generated at build time,
# so editing a resource file rebuilds it. An executable exports the table symbol so that
# dlopen(nullptr) finds it.
#
# Run as a script (cmake -P) with MOXUI_RESOURCES_LIST and MOXUI_RESOURCES_OUT set, this file
# writes the table source itself; that is how the build step above calls it.

set(_MOXUI_RESOURCES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")
get_filename_component(_MOXUI_RESOURCES_INCLUDE
    "${CMAKE_CURRENT_LIST_DIR}/../platform/moxui/include" ABSOLUTE)

function(moxui_add_resources target)
    get_target_property(already ${target} MOXUI_RESOURCES_ADDED)
    if(already)
        message(FATAL_ERROR "moxui_add_resources: called twice for ${target}; "
                            "give all its resources in one call")
    endif()
    set(args ${ARGN})
    list(LENGTH args count)
    math(EXPR remainder "${count} % 8")
    if(count EQUAL 0 OR NOT remainder EQUAL 0)
        message(FATAL_ERROR "moxui_add_resources(${target}): expected groups of "
                            "TYPE <t> NAME <n> LANGUAGE <l> FILE <f>")
    endif()
    set(listing "")
    set(files "")
    set(index 0)
    while(index LESS count)
        math(EXPR i1 "${index} + 1")
        math(EXPR i2 "${index} + 2")
        math(EXPR i3 "${index} + 3")
        math(EXPR i4 "${index} + 4")
        math(EXPR i5 "${index} + 5")
        math(EXPR i6 "${index} + 6")
        math(EXPR i7 "${index} + 7")
        list(GET args ${index} k0)
        list(GET args ${i2} k1)
        list(GET args ${i4} k2)
        list(GET args ${i6} k3)
        if(NOT k0 STREQUAL "TYPE" OR NOT k1 STREQUAL "NAME" OR NOT k2 STREQUAL "LANGUAGE"
           OR NOT k3 STREQUAL "FILE")
            message(FATAL_ERROR "moxui_add_resources(${target}): expected "
                                "TYPE <t> NAME <n> LANGUAGE <l> FILE <f>, got ${k0} ${k1} ${k2} ${k3}")
        endif()
        list(GET args ${i1} type)
        list(GET args ${i3} name)
        list(GET args ${i5} language)
        list(GET args ${i7} file)
        if(NOT type MATCHES "^[A-Za-z0-9_.-]+$" OR NOT name MATCHES "^[A-Za-z0-9_.-]+$")
            message(FATAL_ERROR "moxui_add_resources(${target}): type and name must be "
                                "letters, digits, '_', '.' or '-': ${type} ${name}")
        endif()
        if(NOT language MATCHES "^[0-9]+$" OR language GREATER 65535)
            message(FATAL_ERROR "moxui_add_resources(${target}): language ${language} "
                                "is not a number from 0 to 65535")
        endif()
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        if(file MATCHES "\n")
            message(FATAL_ERROR "moxui_add_resources(${target}): a file name holds a line break")
        endif()
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "moxui_add_resources(${target}): no file ${file}")
        endif()
        string(APPEND listing "${type}\n${name}\n${language}\n${file}\n")
        list(APPEND files "${file}")
        math(EXPR index "${index} + 8")
    endwhile()

    set(dir "${CMAKE_CURRENT_BINARY_DIR}/moxui_resources/${target}")
    set(listing_file "${dir}/resources.list")
    set(out "${dir}/resource_table.cpp")
    file(MAKE_DIRECTORY "${dir}")
    file(WRITE "${listing_file}.tmp" "${listing}")
    file(COPY_FILE "${listing_file}.tmp" "${listing_file}" ONLY_IF_DIFFERENT)
    add_custom_command(OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -DMOXUI_RESOURCES_LIST=${listing_file}
                -DMOXUI_RESOURCES_OUT=${out} -P "${_MOXUI_RESOURCES_SCRIPT}"
        DEPENDS ${files} "${listing_file}" "${_MOXUI_RESOURCES_SCRIPT}"
        COMMENT "Embedding moxui resources into ${target}"
        VERBATIM)
    # The table is compiled in an object library of this directory, where the rule that
    # generates it lives, so a target defined in another directory can carry it too.
    set(objects ${target}_moxui_resources)
    add_library(${objects} OBJECT "${out}")
    set_target_properties(${objects} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${objects} PRIVATE "${_MOXUI_RESOURCES_INCLUDE}")
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${objects}>)
    set_target_properties(${target} PROPERTIES MOXUI_RESOURCES_ADDED TRUE)
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "EXECUTABLE")
        set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    endif()
endfunction()

# Script mode: write the table source from the listing file (four lines per resource).
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED MOXUI_RESOURCES_LIST)
    file(STRINGS "${MOXUI_RESOURCES_LIST}" lines)
    list(LENGTH lines line_count)
    set(body "// Generated by moxui_add_resources. Do not edit.\n")
    string(APPEND body "#include \"moxui/utility/ResourceTable.h\"\n\nnamespace {\n")
    set(entries "")
    set(n 0)
    set(i 0)
    while(i LESS line_count)
        math(EXPR i1 "${i} + 1")
        math(EXPR i2 "${i} + 2")
        math(EXPR i3 "${i} + 3")
        list(GET lines ${i} type)
        list(GET lines ${i1} name)
        list(GET lines ${i2} language)
        list(GET lines ${i3} file)
        file(READ "${file}" hex HEX)
        string(LENGTH "${hex}" hex_length)
        math(EXPR size "${hex_length} / 2")
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
        # One terminating zero keeps even an empty resource a valid array.
        string(APPEND body "const unsigned char data${n}[] = {${bytes}0x00};\n")
        string(APPEND entries "    {\"${type}\", \"${name}\", ${language}, data${n}, ${size}},\n")
        math(EXPR n "${n} + 1")
        math(EXPR i "${i} + 4")
    endwhile()
    string(APPEND body "const MoxuiResourceEntry entries[] = {\n${entries}};\n}  // namespace\n\n")
    string(APPEND body "extern \"C\" __attribute__((visibility(\"default\"))) ")
    string(APPEND body "const MoxuiResourceTable moxui_resource_table = {\n")
    string(APPEND body "    kMoxuiResourceTableVersion, ${n}, entries};\n")
    file(WRITE "${MOXUI_RESOURCES_OUT}.tmp" "${body}")
    file(RENAME "${MOXUI_RESOURCES_OUT}.tmp" "${MOXUI_RESOURCES_OUT}")
endif()
