#include "DownloadFileName.h"

namespace
{
    // A leading "." also covers "." and "..", and keeps the server from writing hidden
    // files such as a shell's start-up file into the download folder.
    bool isPlainName (const juce::String& name)
    {
        return name.isNotEmpty()
            && ! name.startsWithChar ('.')
            && ! name.containsChar ('/')
            && ! name.containsChar ('\\');
    }
}

juce::String DownloadFileName::fromUrl (const juce::URL& fileUrl)
{
    const auto name = fileUrl.toString (false).fromLastOccurrenceOf ("/", false, false);
    return isUsable (name) ? name : juce::String();
}

juce::String DownloadFileName::fromUrl (const juce::String& fileUrl)
{
    return fromUrl (juce::URL (fileUrl));
}

bool DownloadFileName::isUsable (const juce::String& name)
{
    // The decoded form is checked too: whatever later decodes the name (a file manager,
    // an installer, a log) must not find a path in it either.
    return isPlainName (name) && isPlainName (juce::URL::removeEscapeChars (name));
}
