#pragma once

// Shared by the unpacker's tests and its fuzz target: what an unpack left behind that the
// system would follow out of the folder. Header only, so the fuzz build needs no test library.

#include <juce_core/juce_core.h>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace testing_support
{
    /** The links below folder that the system follows to a place outside it, each as
        "relative/path -> resolved target". */
    inline juce::StringArray linksLeadingOut (const juce::File& folder)
    {
        juce::StringArray found;
        char resolvedFolder[PATH_MAX];

        if (::realpath (folder.getFullPathName().toRawUTF8(), resolvedFolder) == nullptr)
            return found;

        const juce::String inside (resolvedFolder);
        juce::Array<juce::File> folders { folder };

        while (! folders.isEmpty())
        {
            const auto current = folders.removeAndReturn (0);

            for (const auto& e : juce::RangedDirectoryIterator (current, false, "*", juce::File::findFilesAndDirectories))
            {
                const auto item = e.getFile();
                struct stat info {};

                if (::lstat (item.getFullPathName().toRawUTF8(), &info) != 0)
                    continue;

                if (S_ISDIR (info.st_mode))
                    folders.add (item);

                char resolved[PATH_MAX];

                if (S_ISLNK (info.st_mode) && ::realpath (item.getFullPathName().toRawUTF8(), resolved) != nullptr)
                {
                    const juce::String path (resolved);

                    if (path != inside && ! path.startsWith (inside + "/"))
                        found.add (item.getRelativePathFrom (folder) + " -> " + path);
                }
            }
        }

        return found;
    }
}
