/*
 * Checks how catalogue entries are turned into grid tiles, extra files and an unattended choice.
 * Most tests make entries with one helper, hand them to ProductListBuilder::build with the
 * installed applications, a command-line argument and a flag for macOS, and compare the returned
 * list with a table. Besides returning that list, build writes grid positions and installed
 * versions back into the array it is given, so the arrays are not const and reuse needs a copy.
 * The remaining tests call the builder's static functions for categories, names, versions and
 * notices directly.
 */
#include "Catalogue/ProductListBuilder.h"

#include <gtest/gtest.h>

namespace
{
    // The tests keep index equal to the entry's place in its array, because they use the index
    // found in a result to look back into the catalogue. Windows and Linux are off unless given.
    FileListStruct entry (int index, const juce::String& name, const juce::String& category, bool mac, bool installer,
                          const juce::String& version = "1.0", bool windows = false, bool forLinux = false)
    {
        FileListStruct e;
        e.index = index;
        e.name = name;
        e.CAT = category;
        e.Mac = mac;
        e.Installer = installer;
        e.VersionString = version;
        e.Windows = windows;
        e.Linux = forLinux;
        return e;
    }

    struct PlacementCase
    {
        const char* label;
        FileListStruct file;
        // Passed to build as an argument, so both outcomes can be tested on any machine.
        bool runsOnMac;
        bool inGrid;
        const char* extraText; // nullptr: not listed at all (or in the grid)
    };

    // The grid takes entries with the Mac flag whose category is 2 or less. Of the rest, an
    // installer is listed only on macOS and with the Mac flag, while other files are always
    // listed. The version follows the Mac and Linux parts of the text but not the Windows part,
    // hence "Velvet Keys - Windows - Mac v.2.0". A file that is neither an installer nor for Linux
    // shows its bare name, even with version 9.9 set.
    const PlacementCase placementCases[] = {
        { "Mac installer of category 2", entry (0, "Velvet Keys", "2", true, true), true, true, nullptr },
        { "Mac file of category 0", entry (0, "Manual", "0", true, false), true, true, nullptr },
        { "negative category", entry (0, "Manual", "-4", true, false), true, true, nullptr },
        { "no category", entry (0, "Manual", "", true, false), true, true, nullptr },
        { "Mac installer of category 3", entry (0, "Velvet Keys", "3", true, true, "2.0"), true, false, "Velvet Keys - Mac v.2.0" },
        { "Windows and Mac installer of category 3", entry (0, "Velvet Keys", "3", true, true, "2.0", true), true, false,
          "Velvet Keys - Windows - Mac v.2.0" },
        { "Mac and Linux installer of category 3", entry (0, "Velvet Keys", "3", true, true, "2.0", false, true), true, false,
          "Velvet Keys - Mac v.2.0 - Linux v.2.0" },
        { "Mac installer without a version", entry (0, "Velvet Keys", "7", true, true, ""), true, false, "Velvet Keys - Mac" },
        { "Windows installer", entry (0, "Velvet Keys", "1", false, true, "2.0", true), true, false, nullptr },
        { "Linux installer without the Mac flag", entry (0, "Velvet Keys", "1", false, true, "2.0", false, true), true, false, nullptr },
        { "Linux file of category 1 without the Mac flag", entry (0, "Sample Pack", "1", false, false, "3.1", false, true), true,
          false, "Sample Pack - Linux v.3.1" },
        { "Linux file without a version", entry (0, "Sample Pack", "4", true, false, "", false, true), true, false,
          "Sample Pack - Linux" },
        { "other file", entry (0, "Manual", "5", true, false, "9.9", true), true, false, "Manual" },
        { "a separator", entry (0, "-", "9", false, false, ""), true, false, "-" },
        { "category beyond an int's range", entry (0, "Manual", "99999999999", true, false), true, false, "Manual" },
        { "not on macOS: a Mac installer", entry (0, "Velvet Keys", "1", true, true), false, false, nullptr },
        { "not on macOS: a Mac file", entry (0, "Manual", "1", true, false), false, false, "Manual" },
    };
}

class EntryPlacement : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P (EntryPlacement, GoesToTheGridOrTheExtraFiles)
{
    const auto& c = GetParam();
    // The parameter is const and build changes the array it receives, so the entry is copied into
    // a local one.
    juce::Array<FileListStruct> files { c.file };

    const auto list = ProductListBuilder::build (files, {}, {}, c.runsOnMac);

    EXPECT_EQ (list.mainList.size(), c.inGrid ? 1 : 0) << c.label;

    if (c.extraText == nullptr)
    {
        EXPECT_TRUE (list.extraFiles.isEmpty()) << c.label;
    }
    else
    {
        // Asserted, not merely expected, because the next line indexes the list.
        ASSERT_EQ (list.extraFiles.size(), 1) << c.label;
        EXPECT_EQ (list.extraFiles[0].text, c.extraText) << c.label;
    }
}

// The generated test names end in plain numbers, which is why each check prints the label of its
// case.
INSTANTIATE_TEST_SUITE_P (Entries, EntryPlacement, ::testing::ValuesIn (placementCases));

TEST (ProductListBuilder, ReadsTheCategoryAsAWholeNumber)
{
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // no digit, so "12.5" gives 12. Values out of range are held at the limits of int. Wrapping
    // would turn 4294967298, which is 2 to the power of 32 plus 2, into 2 and move such an entry
    // into the grid.
    const std::pair<const char*, int> values[] = {
        { "2", 2 }, { "  3", 3 }, { "+5", 5 }, { "-7", -7 }, { "2abc", 2 }, { "12.5", 12 }, { "", 0 }, { "abc", 0 },
        { "- 3", 0 }, { "4294967298", std::numeric_limits<int>::max() }, { "-99999999999", std::numeric_limits<int>::min() },
    };

    for (const auto& [text, expected] : values)
        EXPECT_EQ (ProductListBuilder::readCategory (text), expected) << '"' << text << '"';
}

TEST (ProductListBuilder, NumbersSevenGridProductsInCatalogueOrderThreeToARow)
{
    juce::Array<FileListStruct> files;

    // Entries 2, 5 and 8 get category 4 and become extra files, which leaves gaps in the indices
    // of the seven grid products.
    for (int i = 0; i < 10; ++i)
        files.add (entry (i, "Product " + juce::String (i), i == 2 || i == 5 || i == 8 ? "4" : "1", true, false));

    const auto list = ProductListBuilder::build (files, {}, {}, true);

    const int gridIndices[] = { 0, 1, 3, 4, 6, 7, 9 };
    // Cells are column, then row: position 5 lies in column 5 % 3 = 2 and row 5 / 3 = 1.
    const juce::Point<int> cells[] = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 0, 1 }, { 1, 1 }, { 2, 1 }, { 0, 2 } };
    ASSERT_EQ (list.mainList.size(), 7);

    for (int position = 0; position < 7; ++position)
    {
        // Positions count only what is in the grid, so catalogue entry 3 takes position 2,
        // straight after entry 1.
        const auto& tile = list.mainList[position];
        EXPECT_EQ (tile.index, gridIndices[position]);
        EXPECT_EQ (tile.gridPosition, position);
        EXPECT_EQ (files[gridIndices[position]].gridPosition, position) << "the catalogue's own entry is updated too";
        EXPECT_EQ (ProductListBuilder::getGridCell (tile.gridPosition), cells[position]);
    }

    EXPECT_EQ (list.extraFiles.size(), 3);
}

TEST (ProductListBuilder, ListsExtraFilesInOrderAndSelectsTheLastOne)
{
    // Entry 0 goes to the grid, and entries 2 and 5 are installers without the Mac flag, so three
    // extra files remain.
    juce::Array<FileListStruct> files {
        entry (0, "Velvet Keys", "1", true, true),
        entry (1, "Velvet Keys", "3", true, true, "2.0", true),
        entry (2, "Velvet Keys Win", "3", false, true, "2.0", true),
        entry (3, "-", "9", false, false, ""),
        entry (4, "Manual", "9", false, false, ""),
        entry (5, "Windows Only", "9", false, true),
    };

    const auto list = ProductListBuilder::build (files, {}, {}, true);

    ASSERT_EQ (list.extraFiles.size(), 3);
    EXPECT_EQ (list.extraFiles[0].text, "Velvet Keys - Windows - Mac v.2.0");
    // The id is the entry's index in the catalogue, not its place in this list, so ids can skip
    // numbers: 1, 3, 4.
    EXPECT_EQ (list.extraFiles[0].id, 1);
    EXPECT_EQ (list.extraFiles[1].text, "-");
    EXPECT_EQ (list.extraFiles[1].id, 3);
    EXPECT_EQ (list.extraFiles[2].text, "Manual");
    EXPECT_EQ (list.extraFiles[2].id, 4);
    EXPECT_EQ (list.extraFileIdToSelect, 4) << "a skipped installer after it changes nothing";
}

TEST (ProductListBuilder, SelectsNothingWithoutExtraFiles)
{
    juce::Array<FileListStruct> files { entry (0, "Velvet Keys", "1", true, true), entry (1, "Win", "3", false, true) };
    const auto list = ProductListBuilder::build (files, {}, {}, true);

    EXPECT_TRUE (list.extraFiles.isEmpty());
    EXPECT_EQ (list.extraFileIdToSelect, 0);
}

TEST (ProductListBuilder, MatchesNamesWithoutHyphensBlanksAndFullStops)
{
    struct NameCase
    {
        const char* catalogueName;
        const char* installedName;
        bool expected;
    };

    // Hyphens, blanks and full stops are dropped from both names before they are compared with
    // case, so "Drum-Forge 2. Pro" and "DrumForge2Pro" agree while an underscore still makes a
    // difference. Aliases work in one direction only: "Velvet Keys" in the catalogue finds an
    // installed "VelvetPiano", but not the other way round.
    const NameCase cases[] = {
        { "Drum-Forge 2. Pro", "DrumForge2Pro", true },
        { "DrumForge2Pro", "Drum Forge-2.Pro", true },
        { "Drum Forge", "Drum forge", false },
        { "Drum Forge", "Drum_Forge", false },
        { "Drum Forge", "Drum Forge X", false },
        // Aliases: the catalogue name must head a group exactly; the installed name is
        // compared normalised.
        { "Velvet Keys", "VelvetPiano", true },
        { "Velvet Keys", "Velvet-Piano.", true },
        { "Velvet Keys", "TVO Velvet Keys", true },
        { "Velvet Keys", "velvetpiano", false },
        { "Velvet-Keys", "VelvetPiano", false },
        { "VelvetPiano", "Velvet Keys", false },
        { "Sonic Loom", "SonicLoom Player", true },
        { "Sonic Loom", "TVO Drift", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ProductListBuilder::isSameProduct (c.catalogueName, c.installedName), c.expected)
            << c.catalogueName << " / " << c.installedName;

    // This function consults the aliases alone, so two identical names do not match here.
    EXPECT_TRUE (ProductListBuilder::MatchTvoAppNames ("Velvet Keys", "Velvet Piano"));
    EXPECT_FALSE (ProductListBuilder::MatchTvoAppNames ("Velvet Keys", "Velvet Keys")) << "the group's head is not an alias";
}

TEST (ProductListBuilder, ComparesVersionsAsPlainText)
{
    struct VersionCase
    {
        const char* offered;
        const char* installed;
        bool newer;
    };

    // Characters are compared from the left and the first difference decides. "1.10" against "1.9"
    // differs at the third character, where 1 is below 9, so it does not count as newer; for the
    // same reason "9.0" counts as newer than "10.0". If one text begins with the other, the longer
    // is newer. Capitals sort before small letters.
    const VersionCase cases[] = {
        { "2.0.1", "2.0", true },
        { "2.0", "2.0", false },
        { "2.0", "2.0.1", false },
        { "1.10", "1.9", false },
        { "10.0", "9.0", false },
        { "9.0", "10.0", true },
        { "1.0b", "1.0a", true },
        { "1.0B", "1.0a", false },
        { "1.0", "", true },
        { "", "", false },
        { "1.0\xc3\xa9", "1.0z", true },
    };

    // The offered version has a non-ASCII case, which has to be decoded as UTF-8; the installed
    // ones are plain ASCII.
    for (const auto& c : cases)
        EXPECT_EQ (ProductListBuilder::isNewerVersion (juce::String::fromUTF8 (c.offered), c.installed), c.newer)
            << c.offered << " against " << c.installed;
}

TEST (ProductListBuilder, TakesTheInstalledVersionOfTheFirstMatchingApplication)
{
    juce::Array<FileListStruct> files {
        entry (0, "Velvet Keys", "1", true, true, "2.1"),
        entry (1, "Drift Echo", "1", true, true, "1.10"),
        entry (2, "Grain Garden", "1", true, true, "3.0"),
        entry (3, "Tape Atelier", "1", true, false, "5.0"),
        entry (4, "Sonic Loom", "4", true, true, "9.0"),
        entry (5, "Missing", "1", true, true, "1.0"),
    };

    // The first two both match entry 0, so their order matters: 2.0 from the alias makes the
    // offered 2.1 an update, whereas 2.1 from the second would not.
    const juce::Array<AppInfo> apps {
        { "VelvetPiano", "2.0", "com.tarvello.velvetpiano" },
        AppInfo { "Velvet Keys", "2.1", "com.tarvello.velvetkeys" },
        AppInfo { "Drift-Echo", "1.9", "com.tarvello.driftecho" },
        AppInfo { "GrainGarden", "", "com.tarvello.graingarden" },
        AppInfo { "Tape Atelier", "4.0", "com.tarvello.tape" },
        AppInfo { "Sonic Loom", "1.0", "com.tarvello.loom" },
    };

    const auto list = ProductListBuilder::build (files, apps, {}, true);
    // Sonic Loom has category 4 and goes to the extra files, so mainList[4] below is the entry
    // "Missing", not files[4].
    ASSERT_EQ (list.mainList.size(), 5);

    EXPECT_EQ (list.mainList[0].installedVersion, "2.0") << "the alias came first in scan order";
    EXPECT_TRUE (list.mainList[0].updateAvailable);
    EXPECT_EQ (list.mainList[1].installedVersion, "1.9");
    EXPECT_FALSE (list.mainList[1].updateAvailable) << "1.10 sorts before 1.9";
    EXPECT_TRUE (list.mainList[2].installedVersion.isEmpty());
    EXPECT_TRUE (list.mainList[2].updateAvailable) << "an application without a version is behind any offer";
    EXPECT_TRUE (list.mainList[3].installedVersion.isEmpty()) << "only installers are matched";
    EXPECT_FALSE (list.mainList[3].updateAvailable);
    EXPECT_TRUE (list.mainList[4].installedVersion.isEmpty());
    EXPECT_FALSE (list.mainList[4].updateAvailable);

    EXPECT_TRUE (files[4].installedVersion.isEmpty()) << "extra files are not matched";
    EXPECT_EQ (files[0].installedVersion, "2.0") << "the catalogue's own entry is updated too";
    EXPECT_TRUE (files[0].updateAvailable);
}

TEST (ProductListBuilder, PicksTheFirstMacInstallerNamedOnTheCommandLine)
{
    juce::Array<FileListStruct> files {
        entry (0, "Velvet Keys Manual", "1", true, false),
        entry (1, "Velvet Keys", "1", false, true),
        entry (2, "Velvet Keys Legacy", "3", true, true),
        entry (3, "Velvet Keys", "1", true, true),
        entry (4, "Drift Echo", "1", true, true),
    };

    struct PickCase
    {
        const char* argument;
        bool runsOnMac;
        int expected;
    };

    // The argument is looked for anywhere in the name, ignoring case. "Keys" occurs in entries 0
    // to 3, but 0 is no installer and 1 is not for the Mac, so 2 is chosen. Its category 3 keeps
    // it out of the grid without ruling it out here. "Manual" matches only entry 0 and therefore
    // gives -1.
    const PickCase cases[] = {
        { "velVET k", true, 2 },
        { "Keys", true, 2 },
        { "echo", true, 4 },
        { "Manual", true, -1 },
        { "Reverb", true, -1 },
        { "", true, -1 },
        { "Keys", false, -1 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (ProductListBuilder::findUnattendedEntry (files, c.argument, c.runsOnMac), c.expected) << c.argument;
        // build writes into the array, so each case starts from a fresh copy. Its result must
        // agree with the direct call above.
        auto copy = files;
        EXPECT_EQ (ProductListBuilder::build (copy, {}, c.argument, c.runsOnMac).unattendedIndex, c.expected) << c.argument;
    }
}

TEST (ProductListBuilder, GivesTheNoticeForAFailedReply)
{
    const juce::String invalid = "The information received from the server is invalid. Please try again later.";
    const juce::String unavailable = "The server is temporarily unavailable, please try later.";

    // The second column is a short key for one of the two texts above, or null for no notice. KO
    // is recognised in small letters too and takes precedence, so "Error 500 KO" gives the invalid
    // text. "Error" is matched with case, so "error 404" gives no notice.
    const std::pair<const char*, const char*> cases[] = {
        { "KO", "invalid" },
        { "ko", "invalid" },
        { "Error 404", "unavailable" },
        { "Error TIMEOUT", "unavailable" },
        { "Error 500 KO", "invalid" },
        { "OK", nullptr },
        { "ABORTED", nullptr },
        { "error 404", nullptr },
    };

    for (const auto& [result, kind] : cases)
    {
        const auto notice = ProductListBuilder::getNoticeFor (result);

        if (kind == nullptr)
        {
            EXPECT_FALSE (notice.has_value()) << result;
            continue;
        }

        // Reading an empty optional through the arrow is undefined, so the test stops here when
        // there is no notice.
        ASSERT_TRUE (notice.has_value()) << result;
        EXPECT_EQ (notice->title, "ERROR!");
        // Wrapping the key in a String compares its characters; comparing the bare pointers with a
        // literal would not.
        EXPECT_EQ (notice->text, juce::String (kind) == "invalid" ? invalid : unavailable) << result;
    }
}
