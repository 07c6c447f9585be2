#pragma once

#include "AppInfo.h"

#include <juce_core/juce_core.h>

#include <optional>

/**
    Finds which of the maker's products are installed, and at which version, by reading
    the Info.plist of the application bundles in the application folders.

    The search is shallow: bundles lying directly in a root, and bundles one or two levels
    below a root's folder whose name begins with one of the maker's folder-name prefixes.
    A bundle counts when its property list, stored as XML text, names the product and its
    version and its identifier carries the maker's name. Every failure only leaves a root
    or a bundle out; nothing is reported.

    Property lists are read into memory with a size limit and parsed from that text with
    their document type declaration removed, so that nothing they name outside themselves
    is ever loaded; text that JUCE's parser cannot read safely (see XmlInputGuard) is
    refused before it is parsed.
*/
class InstalledProductScanner final
{
public:
    InstalledProductScanner() = delete;

    //==============================================================================
    /** Scans the platform's application folders (Platform::getApplicationRoots()). */
    static juce::Array<AppInfo> scanApplicationRoots();

    /** Scans the given roots in order and returns one record per bundle found that
        describes one of the maker's products, in the order the bundles were found.
        A bundle reached through two roots is listed twice. */
    static juce::Array<AppInfo> scan (const juce::Array<juce::File>& roots);

    /** The bundle folders below the roots, in the order the scan reads them. The user's
        own "Applications" folder is searched through its link target when it is a
        symbolic link. */
    static juce::Array<juce::File> findBundles (const juce::Array<juce::File>& roots);

    /** Reads a bundle's Contents/Info.plist; nothing when the bundle does not describe one
        of the maker's products. */
    static std::optional<AppInfo> readBundle (const juce::File& bundle);

    /** Reads the text of a property list; nothing when it does not describe one of the
        maker's products. */
    static std::optional<AppInfo> readPropertyList (const juce::String& text);

    //==============================================================================
    /** Folder-name prefixes (compared ignoring case) of a root's folders that are searched
        two levels deeper for bundles: the maker's short name, its name, and the folders
        of two of its products. */
    static const juce::StringArray& getBundleNamePrefixes();

    /** Larger property lists are not read. */
    static constexpr juce::int64 maximumPropertyListSize = 1024 * 1024;

    /** Property lists whose elements nest deeper than this are not parsed. */
    static constexpr int maximumNestingDepth = 256;
};
