#pragma once

#include "AppInfo.h"
#include "FileListStruct.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

/**
    Decides what the user sees of a parsed catalogue: which entries become tiles of the
    product grid and which are offered in the extra-file list, which products are
    installed and whether an update is on offer, and, in unattended mode, which entry to
    download.

    It touches no component: the main component applies the outcome to the tile grid,
    the extra-file combo box and the dialog.
*/
class ProductListBuilder final
{
public:
    ProductListBuilder() = delete;

    /** One item of the extra-file list; a text of exactly "-" is a separator. */
    struct ExtraFileItem
    {
        juce::String text;
        int id = 0; ///< the entry's index
    };

    /** What one catalogue gives. */
    struct ProductList
    {
        /** The grid entries in catalogue order, with grid position, installed version
            and update flag filled in: one tile each. */
        juce::Array<FileListStruct> mainList;

        /** The extra-file items in the order they are added. */
        juce::Array<ExtraFileItem> extraFiles;

        /** The id to select in the extra-file list: the last one added, 0 when none was
            (selecting an id that no item has selects nothing). */
        int extraFileIdToSelect = 0;

        /** The index of the entry to download unattended, or -1 for none. */
        int unattendedIndex = -1;
    };

    /** Builds the lists. The grid entries of files are updated in place (grid position,
        installed version, update flag), so that a later download sees them as the
        tiles do. runsOnMac is whether the system counts as macOS (Platform::countsAsMac);
        autoProduct is the unattended mode's argument, empty in attended mode. */
    static ProductList build (juce::Array<FileListStruct>& files,
                              const juce::Array<AppInfo>& installedApps,
                              const juce::String& autoProduct,
                              bool runsOnMac);

    //==============================================================================
    /** True when the entry becomes a tile: category 2 or less, a Mac file, on macOS. */
    static bool belongsToGrid (const FileListStruct& entry, bool runsOnMac);

    /** The category's whole-number value: leading white space, an optional sign, then
        decimal digits up to the first other character; no digits give 0, and values
        beyond an int's range are held at its limits. */
    static int readCategory (const juce::String& category);

    /** The text of an extra file's list item, or nothing when the entry is not listed
        (an installer that is not a Mac file, or any installer when not on macOS). */
    static std::optional<juce::String> getExtraFileText (const FileListStruct& entry, bool runsOnMac);

    /** The (column, row) of a grid position: three tiles to a row. */
    static juce::Point<int> getGridCell (int gridPosition);

    //==============================================================================
    /** A product name with every "-", " " and "." removed; nothing else changes. */
    static juce::String normaliseName (const juce::String& productName);

    /** The built-in product-name aliases: in each group the first name is a product as
        the catalogue spells it, the others names under which it may be installed. */
    static const juce::Array<juce::StringArray>& productAliasGroups();

    /** True when the catalogue name heads a group of productAliasGroups (exactly, with
        case) that lists a name matching the installed name once both are normalised. */
    static bool MatchTvoAppNames (const juce::String& catalogueName, const juce::String& installedName);

    /** True when the installed application is this catalogue product: their normalised
        names are equal (with case), or MatchTvoAppNames says so. The list build takes
        the first installed application, in scan order, for which this holds. */
    static bool isSameProduct (const juce::String& catalogueName, const juce::String& installedName);

    /** True when the offered version sorts after the installed one as plain text: code
        point by code point, with case, a prefix sorting first. So "1.10" is not newer
        than "1.9", nor "10.0" than "9.0", and anything is newer than an empty text. */
    static bool isNewerVersion (const juce::String& offeredVersion, const juce::String& installedVersion);

    /** The index of the first Mac installer (on macOS) whose name contains autoProduct,
        ignoring case, grid entry or not; -1 when there is none or autoProduct is empty. */
    static int findUnattendedEntry (const juce::Array<FileListStruct>& files,
                                    const juce::String& autoProduct,
                                    bool runsOnMac);

    //==============================================================================
    /** A notice for the user in the dialog's self-closing mode. */
    struct Notice
    {
        juce::String title;
        juce::String text;
    };

    /** The notice for a failed catalogue reply: a result containing "KO" (any case),
        or beginning with "Error". "OK" and any other result give none. */
    static std::optional<Notice> getNoticeFor (const juce::String& result);
};
