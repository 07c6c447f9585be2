#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/**
    Reads a file named by a relative path below a folder, and nothing outside it.

    The path is refused when it is empty, absolute, or has a ".." step; no symbolic link
    is followed below the folder (each step is opened with O_NOFOLLOW), so a link can not
    lead out of it either. Only a regular file is read, never a FIFO, a device or a
    folder, and only up to maxBytes: a larger file is refused rather than cut. The folder
    itself may be a link.

    This is for the development fallbacks that read resources that are not embedded from
    the working tree, whose names come from pages and descriptions.
*/
struct FolderFileReader final
{
    FolderFileReader() = delete;

    /** True when the file was read whole into result; result is empty otherwise. */
    static bool read (const juce::File& folder, const juce::String& relativePath,
                      std::size_t maxBytes, juce::MemoryBlock& result);

    /** True when the path stays inside any folder it is taken relative to: not empty,
        not absolute, with no ".." step. */
    static bool isContainedPath (const juce::String& relativePath);
};
