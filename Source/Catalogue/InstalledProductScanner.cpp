/*
 * Finds application bundles below a list of folders and turns their property lists into AppInfo
 * entries. scan passes each bundle from findBundles to readBundle, which loads the list and leaves
 * its interpretation to readPropertyList. A bundle that fails at any step yields no value and is
 * left out without an error. The search goes by place and folder name alone; whether a bundle
 * counts is decided last, by its identifier.
 */
#include "InstalledProductScanner.h"

#include "Platform/Platform.h"
#include "common/XmlInputGuard.h"

namespace
{
    // Either mark may stand anywhere in the identifier, in any case. An empty identifier has
    // neither, so a list without one is refused.
    bool namesTheMaker (const juce::String& identifier)
    {
        return identifier.containsIgnoreCase ("Tarvello") || identifier.containsIgnoreCase ("Tvo");
    }

    // levelsBelow is how many further levels of folders may be entered. Called with 1 it finds
    // Folder/X.app and Folder/Sub/X.app, but not Folder/Sub/Deeper/X.app. A bundle is itself a
    // directory, but is added and never entered.
    void addBundlesIn (const juce::File& folder, juce::Array<juce::File>& bundles, int levelsBelow)
    {
        for (const auto& child : folder.findChildFiles (juce::File::findDirectories, false, "*"))
        {
            if (child.hasFileExtension ("app"))
                bundles.add (child);
            else if (levelsBelow > 0)
                addBundlesIn (child, bundles, levelsBelow - 1);
        }
    }
}

//==============================================================================
const juce::StringArray& InstalledProductScanner::getBundleNamePrefixes()
{
    // None of these begins with another, so a folder matches one at most. A new prefix that
    // overlaps one of them would list the folder's bundles twice.
    static const juce::StringArray prefixes { "Tvo", "Tarvello", "Nordlicht", "Kestrel Suite" };
    return prefixes;
}

juce::Array<AppInfo> InstalledProductScanner::scanApplicationRoots()
{
    return scan (Platform::getApplicationRoots());
}

juce::Array<AppInfo> InstalledProductScanner::scan (const juce::Array<juce::File>& roots)
{
    juce::Array<AppInfo> found;

    for (const auto& bundle : findBundles (roots))
        if (auto info = readBundle (bundle))
            found.add (*info);

    return found;
}

juce::Array<juce::File> InstalledProductScanner::findBundles (const juce::Array<juce::File>& roots)
{
    const auto userApplications = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                      .getChildFile ("Applications");
    juce::Array<juce::File> bundles;

    for (auto root : roots)
    {
        // Only this root is replaced by what it links to. root is a copy, so the caller's list
        // keeps the original path.
        if (root == userApplications)
            root = root.getLinkedTarget();

        if (root.getFullPathName().isEmpty() || ! root.isDirectory())
            continue;

        for (const auto& child : root.findChildFiles (juce::File::findDirectories, false, "*"))
        {
            // Directly in a root a bundle is taken whatever its name; the prefixes only choose
            // which folders are searched.
            if (child.hasFileExtension ("app"))
            {
                bundles.add (child);
                // Without this, a bundle whose own name begins with a prefix would be searched
                // like a folder.
                continue;
            }

            // A name that begins with two prefixes is searched once for each.
            for (const auto& prefix : getBundleNamePrefixes())
                if (child.getFileName().startsWithIgnoreCase (prefix))
                    addBundlesIn (child, bundles, 1);
        }
    }

    return bundles;
}

std::optional<AppInfo> InstalledProductScanner::readBundle (const juce::File& bundle)
{
    const auto propertyList = bundle.getChildFile ("Contents").getChildFile ("Info.plist");

    if (! propertyList.existsAsFile())
        return std::nullopt;

    if (const auto text = XmlInputGuard::loadText (propertyList, maximumPropertyListSize))
        return readPropertyList (*text);

    return std::nullopt;
}

std::optional<AppInfo> InstalledProductScanner::readPropertyList (const juce::String& text)
{
    // Property lists need nothing their DOCTYPE declares: it is cut out, so that
    // nothing it names is ever loaded or expanded.
    const auto document = XmlInputGuard::parse (text, maximumNestingDepth, XmlInputGuard::DocumentType::remove);

    if (document == nullptr)
        return std::nullopt;

    const juce::XmlElement* dictionary = nullptr;

    // The first dictionary directly below the document's root element is the one read; later ones
    // are ignored.
    for (const auto* child : document->getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("dict"))
        {
            dictionary = child;
            break;
        }
    }

    if (dictionary == nullptr)
        return std::nullopt;

    AppInfo info;
    // A property list writes a value as the sibling after its key, so the last key is kept until
    // the string that follows it arrives.
    juce::String key;

    // Only the top dictionary's own entries count; nested values are passed over whole.
    for (const auto* entry : dictionary->getChildIterator())
    {
        if (entry->getTagName() == "key")
        {
            key = entry->getAllSubText().trim();
        }
        else if (entry->getTagName() == "string")
        {
            const auto value = entry->getAllSubText().trim();

            // Both keys fill the same field, so when a list has both, the one that comes later in
            // it wins.
            if (key == "CFBundleName" || key == "CFBundleDisplayName")
                info.name = value;
            else if (key == "CFBundleShortVersionString")
                info.version = value;
            else if (key == "CFBundleIdentifier")
                info.identifier = value;
        }
    }

    // Name and version must both be there, so an AppInfo that is returned never has an empty one.
    if (info.name.isEmpty() || info.version.isEmpty() || ! namesTheMaker (info.identifier))
        return std::nullopt;

    return info;
}
