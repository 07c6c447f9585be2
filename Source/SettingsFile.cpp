#include "SettingsFile.h"

#include "common/XmlInputGuard.h"

namespace
{
    // Text that passes the guard holds no reference that would make JUCE's reader load
    // what a DOCTYPE names, so the file reads the same from disk as from this text.
    bool isReadable (const juce::File& file)
    {
        const auto text = XmlInputGuard::loadText (file, SettingsFile::maximumSize);

        if (! text.has_value())
            return false;

        const auto xml = XmlInputGuard::parse (*text);
        return xml != nullptr && xml->getTagName() == "PROPERTIES";
    }
}

bool SettingsFile::setAsideIfUnreadable (const juce::File& file)
{
    // A folder in its place is read as nothing by JUCE, and never written over.
    if (! file.existsAsFile() || isReadable (file))
        return true;

    const auto aside = file.getSiblingFile (file.getFileName() + setAsideSuffix);

    // A file that cannot be moved away is emptied instead: JUCE must not read it.
    if (! file.moveFileTo (aside))
        if (! file.deleteFile())
            file.replaceWithText ({});

    return false;
}

std::unique_ptr<juce::PropertiesFile> SettingsFile::open (const juce::PropertiesFile::Options& options)
{
    setAsideIfUnreadable (options.getDefaultFile());
    return std::make_unique<juce::PropertiesFile> (options);
}

void SettingsFile::reload (juce::PropertiesFile& settings)
{
    if (! setAsideIfUnreadable (settings.getFile()))
        settings.clear();

    settings.reload();
}
