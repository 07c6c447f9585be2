#pragma once

#include <juce_core/juce_core.h>

/**
    The local name a downloaded file is saved under, and the check that keeps a name the
    server chose from reaching the file system when it could name anything but a plain
    file in the download folder.
*/
class DownloadFileName final
{
public:
    DownloadFileName() = delete;

    /** The text after the last "/" of the file's address, without its query part and
        anchor (the whole address when it has no "/"), exactly as written, not decoded.
        Returns an empty string when that text is not usable (see isUsable). */
    static juce::String fromUrl (const juce::URL& fileUrl);

    /** The same for an address given as text. */
    static juce::String fromUrl (const juce::String& fileUrl);

    /** False for a name that is empty, that begins with "." (a hidden file, "." and ".."
        included), or that holds "/" or "\\", as written or once its %XX escapes are
        decoded. */
    static bool isUsable (const juce::String& name);
};
