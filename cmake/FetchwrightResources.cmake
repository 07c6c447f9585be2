# Embedded resources: a file becomes a resource named after it with every "." turned
# into "_" and every "-" removed, looked up by BinaryData::getNamedResource through the
# name's hash (h = h * 31 + byte). JUCE's juce_add_binary_data follows a wider naming rule
# and changes its multiplier on collisions, so the table is generated here instead.
#
# A table is an object library that only programs link, exactly one each: the libraries
# reach it through the lookup declared in ResourceTable.h (fetchwright_resource_lookup), so
# the program links its own table and the test programs link the tests' table, which holds
# the program's files and the test files under the same names.

set(FETCHWRIGHT_RESOURCE_GENERATOR "${CMAKE_CURRENT_LIST_DIR}/GenerateResources.cmake")

function(fetchwright_add_resources target)
    cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})

    set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
    set(inputs "")
    foreach(file IN LISTS ARG_FILES)
        get_filename_component(abs "${file}" ABSOLUTE)
        list(APPEND inputs "${abs}")
    endforeach()

    string(REPLACE ";" "|" joined "${inputs}")
    add_custom_command(
        OUTPUT "${out_dir}/BinaryData.h" "${out_dir}/BinaryData.cpp"
        COMMAND "${CMAKE_COMMAND}" "-DOUT_DIR=${out_dir}" "-DINPUTS=${joined}"
                -P "${FETCHWRIGHT_RESOURCE_GENERATOR}"
        DEPENDS ${inputs} "${FETCHWRIGHT_RESOURCE_GENERATOR}"
        COMMENT "Embedding resources for ${target}"
        VERBATIM)

    add_library(${target} OBJECT "${out_dir}/BinaryData.h" "${out_dir}/BinaryData.cpp")
    target_include_directories(${target} PUBLIC "${out_dir}")
    target_link_libraries(${target} PUBLIC fetchwright_resource_lookup)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
