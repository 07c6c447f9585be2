/*
 * Sorts a catalogue's entries into grid tiles, extra-file items or neither, and compares
 * installers in the grid with the applications found on the machine. build drives the work: it
 * normalises the installed names first, then takes the entries in catalogue order, writing
 * version, update flag and grid position back into the caller's array before copying a tile. The
 * unattended choice is a separate pass over the same entries and ignores how they were sorted.
 * Nothing is kept between calls except the constant alias table, which both the name cache and the
 * matching read by position.
 */
#include "ProductListBuilder.h"

#include <limits>

namespace
{
    /** The installed names as the matching compares them, worked out once per build
        rather than once per entry: normalised, and each alias group's names normalised. */
    struct InstalledNames
    {
        // Both arrays are read by position: normalised[i] belongs to apps[i], and
        // normalisedAliases[g] to group g of productAliasGroups. The object therefore fits only
        // the application array it was built from, in unchanged order.
        explicit InstalledNames (const juce::Array<AppInfo>& apps)
        {
            for (const auto& app : apps)
                normalised.add (ProductListBuilder::normaliseName (app.name));

            for (const auto& group : ProductListBuilder::productAliasGroups())
            {
                juce::StringArray aliases;

                // Starts at 1 because item 0 is the catalogue's own spelling, which is compared
                // unnormalised.
                for (int i = 1; i < group.size(); ++i)
                    aliases.add (ProductListBuilder::normaliseName (group[i]));

                // Added even when the group has no aliases; skipping one would shift the later
                // groups out of step.
                normalisedAliases.add (aliases);
            }
        }

        juce::StringArray normalised;
        juce::Array<juce::StringArray> normalisedAliases;
    };

    /** The first installed application that is this catalogue product, as
        ProductListBuilder::isSameProduct decides it. */
    const AppInfo* findMatchingApp (const juce::String& catalogueName,
                                    const juce::Array<AppInfo>& installedApps,
                                    const InstalledNames& names)
    {
        // The result points into installedApps, so it is valid only while that array is alive and
        // unchanged.
        const auto normalisedName = ProductListBuilder::normaliseName (catalogueName);
        const auto& groups = ProductListBuilder::productAliasGroups();

        // Applications form the outer loop, so scan order outranks the kind of match: with
        // "VelvetPiano" found before "Velvet Keys", the catalogue's "Velvet Keys" takes the
        // version of "VelvetPiano".
        for (int i = 0; i < installedApps.size(); ++i)
        {
            const auto& installed = names.normalised.getReference (i);

            if (installed == normalisedName)
                return &installedApps.getReference (i);

            // MatchTvoAppNames, with the names normalised once.
            for (int g = 0; g < groups.size(); ++g)
            {
                const auto& group = groups.getReference (g);

                if (group.size() < 2 || group.getReference (0) != catalogueName)
                    continue;

                if (names.normalisedAliases.getReference (g).contains (installed))
                    return &installedApps.getReference (i);
            }
        }

        return nullptr;
    }
}

ProductListBuilder::ProductList ProductListBuilder::build (juce::Array<FileListStruct>& files,
                                                           const juce::Array<AppInfo>& installedApps,
                                                           const juce::String& autoProduct,
                                                           bool runsOnMac)
{
    ProductList list;
    int nextGridPosition = 0;
    const InstalledNames installedNames (installedApps);

    for (auto& entry : files)
    {
        if (belongsToGrid (entry, runsOnMac))
        {
            // Cleared first, so that building again from the same array keeps no version or flag
            // of an application since removed.
            entry.installedVersion = {};
            entry.updateAvailable = false;

            if (entry.Installer)
            {
                // Without a match the flag stays false. Comparing anyway would offer an update for
                // a product that is not installed, since any non-empty version sorts after an
                // empty one.
                if (const auto* app = findMatchingApp (entry.name, installedApps, installedNames))
                {
                    entry.installedVersion = app->version;
                    entry.updateAvailable = isNewerVersion (entry.VersionString, entry.installedVersion);
                }
            }

            entry.gridPosition = nextGridPosition++;
            // The array stores a copy, so the fields above must be filled in before this.
            list.mainList.add (entry);
        }
        else if (const auto text = getExtraFileText (entry, runsOnMac))
        {
            list.extraFiles.add ({ *text, entry.index });
            list.extraFileIdToSelect = entry.index;
        }
    }

    // Looks at all entries, so an installer whose category keeps it out of the grid can still be
    // chosen.
    list.unattendedIndex = findUnattendedEntry (files, autoProduct, runsOnMac);
    return list;
}

bool ProductListBuilder::belongsToGrid (const FileListStruct& entry, bool runsOnMac)
{
    // When not on macOS this is false for every entry, so the grid stays empty and non-installers
    // go to the extra-file list.
    return readCategory (entry.CAT) <= 2 && runsOnMac && entry.Mac;
}

int ProductListBuilder::readCategory (const juce::String& category)
{
    auto p = category.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    // Held at the limits: a wrapped value could move an entry between grid and list.
    long long value = 0;
    // One above the largest int, so that -2147483648 can still be reached: "-99999999999" gives
    // that, "99999999999" gives 2147483647. Holding the value here at each digit also keeps the
    // multiplication far from overflow.
    constexpr long long limit = (long long) std::numeric_limits<int>::max() + 1;

    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin (limit, value * 10 + (*p - '0'));

    if (negative)
        return (int) -value;

    return (int) juce::jmin (value, (long long) std::numeric_limits<int>::max());
}

// An installer "Drift Echo" 1.2 for all three systems reads "Drift Echo - Windows - Mac v.1.2 -
// Linux v.1.2". A non-installer without the Linux flag shows its bare name, with no version.
std::optional<juce::String> ProductListBuilder::getExtraFileText (const FileListStruct& entry, bool runsOnMac)
{
    auto text = entry.name;
    const auto version = entry.VersionString.isNotEmpty() ? " v." + entry.VersionString : juce::String();

    if (entry.Installer)
    {
        if (! (runsOnMac && entry.Mac))
            return std::nullopt;

        if (entry.Windows)
            text << " - Windows";

        text << " - Mac" << version;
    }

    if (entry.Linux)
        text << " - Linux" << version;

    return text;
}

juce::Point<int> ProductListBuilder::getGridCell (int gridPosition)
{
    // Position 7 gives column 1, row 2, both counted from 0.
    return { gridPosition % 3, gridPosition / 3 };
}

juce::String ProductListBuilder::normaliseName (const juce::String& productName)
{
    // Most names need no change: they are then shared, not copied.
    if (! productName.containsAnyOf ("- ."))
        return productName;

    return productName.removeCharacters ("- .");
}

const juce::Array<juce::StringArray>& ProductListBuilder::productAliasGroups()
{
    // Built once on first use and never changed, so references to it and positions in it stay
    // valid.
    static const juce::Array<juce::StringArray> groups {
        juce::StringArray { "Velvet Keys", "TVO Velvet Keys", "VelvetPiano" },
        juce::StringArray { "Sonic Loom", "Loom Synth", "TVO Loom", "SonicLoom Player" },
        juce::StringArray { "Drift Echo", "TVO Drift", "DriftDelay" },
        juce::StringArray { "Grain Garden", "GrainGarden Standalone", "TVO Grains" },
        juce::StringArray { "Tape Atelier", "TVO Tape", "Atelier Tape Machine" },
    };

    return groups;
}

bool ProductListBuilder::MatchTvoAppNames (const juce::String& catalogueName, const juce::String& installedName)
{
    for (const auto& group : productAliasGroups())
    {
        // Goes on rather than returning, so a second group with the same first name would be
        // consulted too.
        if (group.size() < 2 || group[0] != catalogueName)
            continue;

        const auto installed = normaliseName (installedName);

        for (int i = 1; i < group.size(); ++i)
            if (normaliseName (group[i]) == installed)
                return true;
    }

    return false;
}

// findMatchingApp repeats this rule on cached names; a change to either must be made in both.
bool ProductListBuilder::isSameProduct (const juce::String& catalogueName, const juce::String& installedName)
{
    return normaliseName (catalogueName) == normaliseName (installedName)
        || MatchTvoAppNames (catalogueName, installedName);
}

bool ProductListBuilder::isNewerVersion (const juce::String& offeredVersion, const juce::String& installedVersion)
{
    // juce::String::compare goes code point by code point, with case.
    return offeredVersion.compare (installedVersion) > 0;
}

int ProductListBuilder::findUnattendedEntry (const juce::Array<FileListStruct>& files,
                                             const juce::String& autoProduct,
                                             bool runsOnMac)
{
    // An empty text is contained in every name, so without this check attended mode would pick the
    // first Mac installer.
    if (autoProduct.isEmpty() || ! runsOnMac)
        return -1;

    for (const auto& entry : files)
        if (entry.Installer && entry.Mac && entry.name.containsIgnoreCase (autoProduct))
            return entry.index;

    return -1;
}

std::optional<ProductListBuilder::Notice> ProductListBuilder::getNoticeFor (const juce::String& result)
{
    // Tested first, so a result that both begins with "Error" and contains "KO" gets this notice.
    // The "Error" test below minds case: "error" alone gives none.
    if (result.containsIgnoreCase ("KO"))
        return Notice { "ERROR!", "The information received from the server is invalid. Please try again later." };

    if (result.startsWith ("Error"))
        return Notice { "ERROR!", "The server is temporarily unavailable, please try later." };

    return std::nullopt;
}
