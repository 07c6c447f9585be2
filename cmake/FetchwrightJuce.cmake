# JUCE's modules are INTERFACE libraries: every target linking them would compile them
# again. They are compiled once here into one static library that the subsystem
# libraries, the application and the tests all link.

add_library(fetchwright_juce STATIC)

target_link_libraries(fetchwright_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_utils
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    PUBLIC
        juce::juce_recommended_config_flags)

# The web view finds WebKit's and GTK's functions at run time, in the web process only, so
# their headers are needed here but not their libraries. Linked, they were loaded and
# relocated (ICU's data mapped too) at every start of the program, and JavaScriptCore's
# exported copies of two std::string members were bound in place of libstdc++'s.
target_include_directories(fetchwright_juce SYSTEM PRIVATE
    $<TARGET_PROPERTY:juce::pkgconfig_JUCE_BROWSER_LINUX_DEPS,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(fetchwright_juce PRIVATE
    $<TARGET_PROPERTY:juce::pkgconfig_JUCE_BROWSER_LINUX_DEPS,INTERFACE_COMPILE_OPTIONS>)

# Corrected copies of a few JUCE 7.0.5 files in juce_patches/ are compiled in place of
# Debian's (the comments there say what changes and why): the Linux web view and the X
# embedding under it, the FreeType typeface's kerning, and the start of a child process.
# A module's unit includes such a file by a path relative to itself, so the unit is
# copied, unchanged, next to the corrected files at configure time and compiled in its
# place; the unit's other includes are found through the module's own folder.
function(fetchwright_compile_corrected_juce_files module)
    get_target_property(aliased juce::${module} ALIASED_TARGET)
    get_target_property(modules ${aliased} INTERFACE_JUCE_MODULE_PATH)
    set(unit "${modules}/${module}/${module}.cpp")
    set(patched "${CMAKE_BINARY_DIR}/juce_patches/${module}")

    configure_file("${unit}" "${patched}/${module}.cpp" COPYONLY)

    set(copies "")
    foreach(file IN LISTS ARGN)
        configure_file("${PROJECT_SOURCE_DIR}/juce_patches/${module}/${file}" "${patched}/${file}" COPYONLY)
        list(APPEND copies "${patched}/${file}")
    endforeach()

    get_target_property(sources ${aliased} INTERFACE_SOURCES)
    list(REMOVE_ITEM sources "${unit}")
    set_property(TARGET ${aliased} PROPERTY INTERFACE_SOURCES "${sources}")

    target_sources(fetchwright_juce PRIVATE "${patched}/${module}.cpp")
    # A copy added later shadows Debian's file, which the unit's recorded includes still
    # name: the unit is compiled again whenever the list of copies changes.
    set_source_files_properties("${patched}/${module}.cpp" PROPERTIES
        INCLUDE_DIRECTORIES "${modules}/${module}"
        OBJECT_DEPENDS "${copies}")
endfunction()

fetchwright_compile_corrected_juce_files(juce_gui_extra
    "native/juce_linux_X11_WebBrowserComponent.cpp"
    "native/juce_linux_XEmbedComponent.cpp")
fetchwright_compile_corrected_juce_files(juce_graphics "native/juce_freetype_Fonts.cpp")
fetchwright_compile_corrected_juce_files(juce_core "native/juce_posix_SharedCode.h")

# Debian strips JUCE's bundled zlib; the system one is linked instead.
pkg_check_modules(FETCHWRIGHT_ZLIB REQUIRED IMPORTED_TARGET zlib)
target_link_libraries(fetchwright_juce PUBLIC PkgConfig::FETCHWRIGHT_ZLIB)

target_compile_definitions(fetchwright_juce
    PUBLIC
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_WEB_BROWSER=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        # Debug builds printed JUCE's version as each process started, every web view's
        # process (the program again) included.
        JUCE_DISABLE_JUCE_VERSION_PRINTING=1)

# Consumers see the modules' headers and definitions without compiling their sources.
# The folders are marked as system folders so that JUCE's own warnings stay out of our builds.
target_include_directories(fetchwright_juce SYSTEM
    INTERFACE $<TARGET_PROPERTY:fetchwright_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(fetchwright_juce
    INTERFACE $<TARGET_PROPERTY:fetchwright_juce,COMPILE_DEFINITIONS>)

set_target_properties(fetchwright_juce PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    VISIBILITY_INLINES_HIDDEN ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

# JUCE's own sources produce warnings of their own under g++ 12; they are not ours to fix.
target_compile_options(fetchwright_juce PRIVATE -w)
