#include "DownloadFolder.h"

#include "Platform/Platform.h"

juce::String DownloadFolder::getTemporaryFolder()
{
    return Platform::getTemporaryFolder().getFullPathName();
}

juce::String DownloadFolder::fromSavedValue (const juce::String& savedValue)
{
    // JUCE's rule, as the download path is made with it: "/..." or "~/...".
    return juce::File::isAbsolutePath (savedValue) ? savedValue : juce::String();
}
