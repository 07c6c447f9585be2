# fetchwright_add_library(<target> [DEPENDS <targets>...])
#
# A subsystem library made of every source in the calling folder and its sub-folders
# (one per stage or family). Includes name a header by its path below the library's
# folder ("lists/TvoCustomComboBox.h"). A folder whose sources have not been written
# yet gives an interface library, so that the targets that link it still configure.
function(fetchwright_add_library target)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h")

    if(sources MATCHES "\\.cpp")
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
        target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} fetchwright_juce PRIVATE fetchwright_warnings)
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}")
        target_link_libraries(${target} INTERFACE ${ARG_DEPENDS} fetchwright_juce)
    endif()
endfunction()
