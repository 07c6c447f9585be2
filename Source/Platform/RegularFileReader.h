#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

/**
    Reads a file that the program finds on disk but did not write itself, such as the
    settings, a property list, the record of pending deletions or the desktop's folder
    list, so that no such file can stop or swamp the program.

    Opening a FIFO for reading waits for a writer, for good when none comes, and a
    device can be read without end. So a path is looked at first and opened only when it
    names a regular file (opening some devices already acts on them); it is then opened
    with O_NONBLOCK, so that a FIFO put in its place meanwhile opens at once, and the
    opened descriptor itself must be that same regular file. Whatever fails (a FIFO, a
    device, a socket, a folder, a file larger than the limit, a read error) is refused
    like a file that is not there. Symbolic links are followed.
*/
struct RegularFileReader final
{
    RegularFileReader() = delete;

    /** The whole file, at most maxBytes of it; nothing when it is missing, not a regular
        file, unreadable or larger than maxBytes (a larger file is refused, never cut). */
    static std::optional<juce::MemoryBlock> read (const juce::File& file, std::size_t maxBytes);

    /** The rest of a descriptor that the caller opened (with O_NONBLOCK), the same way:
        nothing unless it is a regular file of at most maxBytes. The descriptor stays open. */
    static std::optional<juce::MemoryBlock> readOpened (int fileDescriptor, std::size_t maxBytes);

    /** The text of a regular file of at most maxBytes, decoded as UTF-8; nothing otherwise. */
    static std::optional<juce::String> readText (const juce::File& file, std::size_t maxBytes);
};
