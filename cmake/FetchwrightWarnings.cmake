# Warnings for the project's own sources. JUCE's folders reach us as system folders
# (see FetchwrightJuce.cmake), so -Werror applies to our code only.

option(FETCHWRIGHT_WERROR "Treat warnings in the project's own sources as errors" ON)

add_library(fetchwright_warnings INTERFACE)
target_compile_options(fetchwright_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wsign-compare -Wunreachable-code
    -Wcast-align -Woverloaded-virtual -Wreorder -Wno-implicit-fallthrough
    $<$<BOOL:${FETCHWRIGHT_WERROR}>:-Werror>)
