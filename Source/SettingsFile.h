#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/**
    Opens the program's settings file (a juce::PropertiesFile stored as XML) so that its
    contents can never hang or crash the program at start.

    JUCE's properties object reads its file by itself, when it is created and on every
    reload, straight from the file: a DOCTYPE there can name a device without end, and
    deep nesting or a processing instruction in the content crash or hang its parser.
    The file's text is therefore checked first, with a size limit and through
    XmlInputGuard, and a file that fails is set aside (renamed with a suffix, so that
    nothing on disk is lost) before JUCE looks at it: the settings then start from their
    defaults, and the next save writes a fresh file in JUCE's format.
*/
class SettingsFile final
{
public:
    SettingsFile() = delete;

    /** Creates the properties object for these options, reading the file only when it
        passes the check. */
    static std::unique_ptr<juce::PropertiesFile> open (const juce::PropertiesFile::Options& options);

    /** Re-reads the file the same way; after a file that fails, the settings are empty. */
    static void reload (juce::PropertiesFile& settings);

    /** Sets the file aside when it exists and fails the check; true when it is left for
        JUCE to read (or is missing). */
    static bool setAsideIfUnreadable (const juce::File& file);

    /** Larger settings files are not read. */
    static constexpr juce::int64 maximumSize = 1024 * 1024;

    /** Appended to the name of a file that was set aside. */
    static constexpr const char* setAsideSuffix = ".unreadable";
};
