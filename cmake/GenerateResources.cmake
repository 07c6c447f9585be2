cmake_minimum_required(VERSION 3.22)

# Script mode: writes BinaryData.h and BinaryData.cpp into OUT_DIR from the files in
# INPUTS (separated by "|").

string(REPLACE "|" ";" inputs "${INPUTS}")
file(MAKE_DIRECTORY "${OUT_DIR}")

set(header "// Generated at build time from the embedded resource files. Do not edit.\n\n")
string(APPEND header "#pragma once\n\nnamespace BinaryData\n{\n")

set(source "// Generated at build time from the embedded resource files. Do not edit.\n\n")
string(APPEND source "#include \"BinaryData.h\"\n\n#include <cstdint>\n\n")
string(APPEND source "namespace\n{\n")

set(entries "")
set(seen "")

foreach(path IN LISTS inputs)
    get_filename_component(file_name "${path}" NAME)
    string(REPLACE "." "_" name "${file_name}")
    string(REPLACE "-" "" name "${name}")

    if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "Resource file '${file_name}' gives '${name}', which is not an identifier")
    endif()
    if(name IN_LIST seen)
        message(FATAL_ERROR "Two resource files give the resource name '${name}'")
    endif()
    list(APPEND seen "${name}")

    file(SIZE "${path}" size)
    file(READ "${path}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # Keep the lines short for compilers and diffs.
    string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n    " bytes "${bytes}")

    # A zero byte follows the data so that text resources can be read as C strings.
    string(APPEND source "const unsigned char ${name}_bytes[] =\n{\n    ${bytes}0x00\n};\n\n")
    string(APPEND header "    extern const char* ${name};\n    constexpr int ${name}Size = ${size};\n\n")
    string(APPEND entries "    { hashName (\"${name}\"), ${name}_bytes, ${size} },\n")
endforeach()

string(APPEND header "    /** Returns the bytes of the resource with the given name and writes their number\n")
string(APPEND header "        into size; for a null, empty or unknown name writes 0 and returns nullptr.\n")
string(APPEND header "        Only the name's hash is compared. */\n")
string(APPEND header "    const void* getNamedResource (const char* resourceName, int& size);\n}\n")

string(APPEND source [=[
constexpr std::uint32_t hashName (const char* name)
{
    std::uint32_t hash = 0;

    for (; *name != 0; ++name)
        hash = hash * 31u + static_cast<std::uint32_t> (static_cast<std::int32_t> (static_cast<signed char> (*name)));

    return hash;
}

struct Entry
{
    std::uint32_t hash;
    const unsigned char* data;
    int size;
};

constexpr Entry entries[] =
{
]=])
string(APPEND source "${entries}};\n} // namespace\n\nnamespace BinaryData\n{\n")
foreach(name IN LISTS seen)
    string(APPEND source "const char* ${name} = reinterpret_cast<const char*> (${name}_bytes);\n")
endforeach()
string(APPEND source [=[

const void* getNamedResource (const char* resourceName, int& size)
{
    size = 0;

    if (resourceName == nullptr || *resourceName == 0)
        return nullptr;

    const auto hash = hashName (resourceName);

    for (const auto& entry : entries)
    {
        if (entry.hash == hash)
        {
            size = entry.size;
            return entry.data;
        }
    }

    return nullptr;
}
} // namespace BinaryData
]=])

file(WRITE "${OUT_DIR}/BinaryData.h" "${header}")
file(WRITE "${OUT_DIR}/BinaryData.cpp" "${source}")
