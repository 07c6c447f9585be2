#pragma once

#include <juce_core/juce_core.h>

/**
    The folder downloads are written to: the system's temporary folder, or the folder
    the user chose, which the settings file keeps.

    Every download's path is the folder's text, "/" and the file's name, so the folder
    must be an absolute path: anything else would name no place the user chose, and
    every download would be refused as if its name were at fault.
*/
class DownloadFolder final
{
public:
    DownloadFolder() = delete;

    /** The temporary folder's full path, without a trailing "/" (Platform::getTemporaryFolder:
        an empty or relative TMPDIR counts as unset). */
    static juce::String getTemporaryFolder();

    /** The saved folder to download into, or an empty string for none: a saved value
        that is not an absolute path (written by hand, or damaged) counts as no saved
        folder, and the temporary folder is used. The value in the settings file stays
        as it is. */
    static juce::String fromSavedValue (const juce::String& savedValue);
};
