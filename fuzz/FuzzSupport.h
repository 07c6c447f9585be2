#pragma once

// What the fuzz targets share: turning the fuzzer's bytes into the text a parser reads.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace fuzz_support
{
    /** The bytes as UTF-8 text, as the program reads text from outside: invalid
        sequences are replaced, never trusted. */
    inline juce::String toText (const uint8_t* data, size_t size)
    {
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    }

    /** Stops the run with a report when a property the target checks does not hold. */
    inline void require (bool condition, const char* what)
    {
        if (! condition)
        {
            fprintf (stderr, "Property violated: %s\n", what);
            abort();
        }
    }
}
