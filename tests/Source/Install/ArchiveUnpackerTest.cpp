/*
 * Builds ZIP archives byte by byte, unpacks them into a temporary sandbox, and checks both the
 * result and the disk around the target folder. The fixture lays out the sandbox and writes each
 * archive through one helper. Its listing helpers then show what is in the target and what is
 * outside it, so a test can compare a listing taken before the unpack with one taken after. Tests
 * that need a stop callback, the list of top-level items or their own disk call the unpacker
 * directly. The sandbox is shared by all the cases of a test, so loops over cases clear the target
 * or undo their changes between rounds.
 */
#include "Install/ArchiveUnpacker.h"
#include "LinksLeadingOut.h"
#include "TestSupport.h"
#include "ZipBytes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::TemporaryFolder;
using zip_bytes::fileEntry;
using zip_bytes::folderEntry;
using zip_bytes::linkEntry;
using zip_bytes::rawNameEntry;
using zip_bytes::utf8Flag;
using zip_bytes::zerosEntry;

namespace
{
    // Stores the full path of the destination, so these links are absolute; tests that need a
    // relative link call symlink themselves. An ASSERT in a helper returns from the helper alone,
    // so the test carries on after a failure here.
    void makeLink (const juce::File& link, const juce::File& pointingTo)
    {
        ASSERT_TRUE (juce::File::createSymbolicLink (link, pointingTo.getFullPathName(), false));
    }

    /** A download folder holding the archive and its target folder, beside a folder
        "outside" with a file an attack would like to overwrite. */
    class ArchiveUnpackerTest : public ::testing::Test
    {
    protected:
        // The member initialisers have already worked out the paths, so this body only puts things
        // on disk. The target folder is deliberately not made: several tests check whether the
        // unpack created it or took it away again.
        ArchiveUnpackerTest()
        {
            downloads.createDirectory();
            outside.createDirectory();
            victim.replaceWithText ("original");
        }

        // Overwrites the archive with each call but leaves the target as it is. A second call
        // therefore unpacks on top of what the first left there, unless the test deletes the
        // folder in between.
        juce::Result unpack (const juce::MemoryBlock& bytes)
        {
            archive.replaceWithData (bytes.getData(), bytes.getSize());
            return ArchiveUnpacker::unpack (archive, target);
        }

        /** Everything outside the target folder, with the contents of the files. */
        juce::StringArray outsideTheTarget() const
        {
            // The sandbox and the download folder are listed one level deep, the "outside" folder
            // in full. The archive is skipped because each unpack rewrites it, which would make
            // two listings differ for no interesting reason. Links are listed by where they point
            // and files by their text, so a changed victim shows up as well as a new or missing
            // item.
            juce::StringArray items;
            const auto add = [&items] (const juce::File& f)
            {
                items.add (f.getFullPathName() + (f.isSymbolicLink() ? " -> " + f.getLinkedTarget().getFullPathName()
                                                                     : " = " + f.loadFileAsString()));
            };

            for (const auto& top : { sandbox.getFolder(), downloads })
                for (const auto& e : juce::RangedDirectoryIterator (top, false, "*", juce::File::findFilesAndDirectories))
                    if (e.getFile() != target && e.getFile() != archive && e.getFile() != outside && e.getFile() != downloads)
                        add (e.getFile());

            for (const auto& e : juce::RangedDirectoryIterator (outside, true, "*", juce::File::findFilesAndDirectories))
                add (e.getFile());

            // Directory iteration has no guaranteed order, and the lists are compared element by
            // element.
            items.sort (false);
            return items;
        }

        /** The links in the target folder that the system follows to a place outside it. */
        juce::StringArray linksLeadingOut() const { return testing_support::linksLeadingOut (target); }

        // Gives paths relative to the target, folders included, in case-sensitive order: "Docs"
        // comes before "inner". A target that does not exist gives an empty list.
        juce::StringArray namesInTarget() const
        {
            juce::StringArray names;

            for (const auto& e : juce::RangedDirectoryIterator (target, true, "*", juce::File::findFilesAndDirectories))
                names.add (e.getFile().getRelativePathFrom (target));

            names.sort (false);
            return names;
        }

        // The order of these members matters: each is initialised from the ones above it. The
        // target becomes downloads/Tool-2.0_INSTALLER, two levels below the sandbox, which is why
        // links in the tests reach the victim with "../../outside".
        TemporaryFolder sandbox;
        juce::File downloads = sandbox.getChildFile ("downloads");
        juce::File outside = sandbox.getChildFile ("outside");
        juce::File victim = outside.getChildFile ("victim.txt");
        juce::File archive = downloads.getChildFile ("Tool-2.0.zip");
        juce::File target = ArchiveUnpacker::getTargetFolder (archive);
    };
}

TEST (ArchiveUnpackerFolder, IsBesideTheArchiveWithoutItsLastExtension)
{
    // Only the last extension goes, so the ".2" of the version stays in the name.
    EXPECT_EQ (ArchiveUnpacker::getTargetFolder (juce::File ("/d/Product-1.2.zip")).getFullPathName(), "/d/Product-1.2_INSTALLER");
    EXPECT_EQ (ArchiveUnpacker::getTargetFolder (juce::File ("/tmp/Tool-2.0.ZIP")).getFullPathName(), "/tmp/Tool-2.0_INSTALLER");
    // Without a dot there is no extension to drop, even though the name ends in "zip".
    EXPECT_EQ (ArchiveUnpacker::getTargetFolder (juce::File ("/tmp/bundlezip")).getFullPathName(), "/tmp/bundlezip_INSTALLER");
}

TEST_F (ArchiveUnpackerTest, UnpacksAnOrdinaryArchiveWithFolders)
{
    const auto before = outsideTheTarget();
    const auto bytes = zip_bytes::build ({ { "setup.pkg", "package bytes" },
                                           { "Docs/read me.txt", "hello" },
                                           { "inner/deep/x.pkg", juce::String::repeatedString ("abc", 100000) } });

    const auto result = unpack (bytes);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (target.getChildFile ("setup.pkg").loadFileAsString(), "package bytes");
    EXPECT_EQ (target.getChildFile ("Docs/read me.txt").loadFileAsString(), "hello");
    // Three characters repeated 100000 times.
    EXPECT_EQ (target.getChildFile ("inner/deep/x.pkg").getSize(), 300000);
    // The archive is given files only; "Docs", "inner" and "inner/deep" have to be created from
    // the paths of those files.
    EXPECT_EQ (namesInTarget(), juce::StringArray ({ "Docs", "Docs/read me.txt", "inner", "inner/deep", "inner/deep/x.pkg", "setup.pkg" }));
    EXPECT_EQ (outsideTheTarget(), before);
    EXPECT_TRUE (archive.existsAsFile()) << "deleting the archive is the caller's decision";
}

TEST_F (ArchiveUnpackerTest, CreatesSymbolicLinksThatStayInside)
{
    // Each link resolves within the target, some only just. "Up" lies in Lib.framework/Versions/A,
    // so its three steps up pass Versions and Lib.framework and end at the target itself, before
    // going down into Lib.framework again. "Home" points at the target folder, which still counts
    // as inside.
    const auto result = unpack (zip_bytes::make ({ folderEntry ("Lib.framework/"),
                                                   fileEntry ("Lib.framework/Versions/A/Lib", "library"),
                                                   linkEntry ("Lib.framework/Versions/Current", "A"),
                                                   linkEntry ("Lib.framework/Lib", "Versions/Current/Lib"),
                                                   linkEntry ("Lib.framework/Versions/A/Up", "../../../Lib.framework"),
                                                   linkEntry ("Home", ".") }));

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    const auto lib = target.getChildFile ("Lib.framework/Lib");
    EXPECT_TRUE (lib.isSymbolicLink());
    // Reading this file goes through two links: Lib leads to Versions/Current/Lib, and Current
    // leads to A.
    EXPECT_EQ (lib.loadFileAsString(), "library");
    EXPECT_EQ (target.getChildFile ("Lib.framework/Versions/A/Up/Versions/A/Lib").loadFileAsString(), "library");
    EXPECT_TRUE (target.getChildFile ("Home").isSymbolicLink());
}

// Most cases pair a link with a file that would be written through it; the others put the climb or
// the absolute path into the name of the entry. A refusal alone is not enough, so the surroundings
// are compared as well.
TEST_F (ArchiveUnpackerTest, RefusesEntriesThatWouldReachOutside)
{
    struct Case
    {
        const char* what;
        std::vector<zip_bytes::Entry> entries;
    };

    // Absolute paths depend on where the sandbox was made, so they are taken at run time.
    const auto victimPath = victim.getFullPathName();
    const auto fresh = outside.getChildFile ("fresh.txt").getFullPathName();

    // The chain of links shows why the text of a target is not enough. Read as text,
    // "top/../../outside" in a/b is a/outside, which is inside. But a/b/top leads to the target
    // folder itself, so the system goes from there up to downloads, up to the sandbox, and into
    // the real "outside".
    const Case cases[] = {
        { "a dangling link out, then a file of the same name",
          { linkEntry ("setup.pkg", "../../outside/fresh.txt"), fileEntry ("setup.pkg", "pwned") } },
        { "a link to a file outside, then a file of the same name",
          { linkEntry ("setup.pkg", "../../outside/victim.txt"), fileEntry ("setup.pkg", "pwned") } },
        { "a link with an absolute target, then a file of the same name",
          { linkEntry ("setup.pkg", fresh), fileEntry ("setup.pkg", "pwned") } },
        { "a link to a folder outside, then a file below it",
          { linkEntry ("sub", "../../outside"), fileEntry ("sub/victim.txt", "pwned") } },
        { "a chain of links climbing out",
          { linkEntry ("a/b/top", "../.."), linkEntry ("a/b/out", "top/../../outside"), fileEntry ("a/b/out/victim.txt", "pwned") } },
        { "a link that descends, then climbs",
          { folderEntry ("a/"), linkEntry ("a/up", "b/../../../outside/victim.txt"), fileEntry ("a/up", "pwned") } },
        { "a name with ../", { fileEntry ("../evil.txt", "pwned") } },
        { "a name climbing out through a folder", { fileEntry ("a/../../evil.txt", "pwned") } },
        { "a name with ..\\", { fileEntry ("..\\..\\outside\\victim.txt", "pwned") } },
        { "an absolute name", { fileEntry (victimPath, "pwned") } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = outsideTheTarget();

        EXPECT_TRUE (unpack (zip_bytes::make (c.entries)).failed());
        EXPECT_EQ (outsideTheTarget(), before);
        EXPECT_EQ (victim.loadFileAsString(), "original");

        // Passing false keeps the deletion from following links. A link to "outside" left by a
        // case must not let the clean-up delete the victim.
        target.deleteRecursively (false);
    }
}

// Covers a link to a file that does not exist yet, which a careless write would create, and a link
// to an existing file, which it would overwrite. Entries with such names must replace the link
// itself, and an ordinary old file is replaced in the same way.
TEST_F (ArchiveUnpackerTest, NeverWritesThroughLinksAlreadyInTheFolder)
{
    target.createDirectory();
    makeLink (target.getChildFile ("readme.txt"), outside.getChildFile ("fresh.txt"));
    makeLink (target.getChildFile ("victim.txt"), victim);
    target.getChildFile ("old.txt").replaceWithText ("old");
    const auto before = outsideTheTarget();

    auto result = unpack (zip_bytes::make ({ fileEntry ("readme.txt", "new readme"), fileEntry ("victim.txt", "new"), fileEntry ("old.txt", "new") }));

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (outsideTheTarget(), before);

    for (const auto* name : { "readme.txt", "victim.txt", "old.txt" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (target.getChildFile (name).isSymbolicLink()) << "an existing link or file is replaced";
        EXPECT_TRUE (target.getChildFile (name).existsAsFile());
    }

    EXPECT_EQ (target.getChildFile ("old.txt").loadFileAsString(), "new");

    // A folder of the archive that is a link already is not entered.
    makeLink (target.getChildFile ("sub"), outside);
    // The last part of the name is harmless here; it is the folder on the way, "sub", that leads
    // to the victim. Unlike a link in the place of a file, a link in the place of a folder is not
    // replaced but makes the unpack fail.
    EXPECT_TRUE (unpack (zip_bytes::make ({ fileEntry ("sub/victim.txt", "pwned") })).failed());
    EXPECT_EQ (outsideTheTarget(), before);
}

// Here every entry name is harmless and the target folder itself leads away. One entry has the
// name of an existing file outside and the other a new name, so both overwriting and creating
// would be noticed.
TEST_F (ArchiveUnpackerTest, RefusesATargetFolderThatIsALink)
{
    makeLink (target, outside);
    const auto before = outsideTheTarget();

    EXPECT_TRUE (unpack (zip_bytes::make ({ fileEntry ("victim.txt", "pwned"), fileEntry ("new.txt", "pwned") })).failed());
    EXPECT_EQ (victim.loadFileAsString(), "original");
    EXPECT_FALSE (outside.getChildFile ("new.txt").exists());
}

TEST_F (ArchiveUnpackerTest, DamagedOrCutArchivesFailAndLeaveNoDamagedFile)
{
    // 15 characters repeated 4000 times, 60000 bytes: enough data for the cuts and changed bytes
    // below to land inside it.
    const auto text = juce::String::repeatedString ("installer data ", 4000);

    auto badCrc = fileEntry ("setup.pkg", "package");
    // Only the recorded checksum is wrong. The data itself reads without trouble, so the error can
    // be found only once the whole entry has been read.
    badCrc.crc = 0x12345678;

    auto corruptDeflate = zip_bytes::make ({ fileEntry ("setup.pkg", text, true) });
    // A local ZIP record starts with 30 fixed bytes, followed by the name, here the 9 characters
    // of "setup.pkg". The changed bytes are therefore 40 and 41 bytes into the deflated data and
    // leave the header intact.
    static_cast<char*> (corruptDeflate.getData())[30 + 9 + 40] ^= 0x5a;
    static_cast<char*> (corruptDeflate.getData())[30 + 9 + 41] ^= 0xa5;

    auto cut = zip_bytes::build ({ { "setup.pkg", text } });
    // The record that ends a ZIP archive is at least 22 bytes long, so losing 10 bytes damages the
    // very part a reader looks for first.
    cut.setSize (cut.getSize() - 10);

    auto cutInData = zip_bytes::build ({ { "setup.pkg", text } });
    // Byte 60 is past the 39 bytes of header and name, so the gap is in the data. Everything
    // behind it moves forward by 20 bytes and no longer lies where the archive's own offsets say.
    cutInData.removeSection (60, 20);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };

    // In the first case a good entry comes before the damaged one, which is why the loop below
    // tolerates "readme.txt" and no other file.
    const Case cases[] = {
        { "a wrong CRC", zip_bytes::make ({ fileEntry ("readme.txt", "fine"), badCrc }) },
        { "damaged deflate data", corruptDeflate },
        { "an archive cut short", cut },
        { "an archive missing a piece of data", cutInData },
        { "not an archive", juce::MemoryBlock ("just text", 9) },
        { "an empty file", juce::MemoryBlock() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        target.deleteRecursively (false);

        EXPECT_TRUE (unpack (c.bytes).failed());
        EXPECT_FALSE (target.getChildFile ("setup.pkg").exists());

        // Nor a half-written temporary file.
        for (const auto& e : juce::RangedDirectoryIterator (target, false, "*", juce::File::findFiles))
            EXPECT_EQ (e.getFile().getFileName(), "readme.txt");
    }
}

TEST_F (ArchiveUnpackerTest, AFailedWriteIsAFailure)
{
    // A file-size limit stands in for a full disk: writes beyond it fail.
    const auto bytes = zip_bytes::build ({ { "small.txt", "fits" }, { "setup.pkg", juce::String::repeatedString ("0", 1 << 20) } });
    // Written before the limit is set, because the limit holds for the whole process and would
    // apply to the archive too.
    archive.replaceWithData (bytes.getData(), bytes.getSize());

    rlimit previous {};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &previous), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write return an error, which is what the unpacker has to notice.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // Only the soft limit is lowered, to 256 KiB against an entry of 1 MiB. The hard limit stays,
    // so the process may raise the soft one again afterwards without special rights.
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &limited), 0);

    // No assertion stands between here and the restoring calls: one that returned early would
    // leave the limit in force for the tests that follow.
    const auto result = ArchiveUnpacker::unpack (archive, target);

    ::setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("setup.pkg")) << result.getErrorMessage();
    EXPECT_FALSE (target.exists()) << "the entries before the failing one go with the folder";
    EXPECT_TRUE (archive.existsAsFile());
}

// The bytes "Caf\xc3\xa9" occur with and without the flag and must give different names: "é" in
// UTF-8, two separate characters in the code page. The flag decides, not what the bytes look like.
// Some literals are split, as in "\xaf" "duct", because a hex escape takes in every hex digit that
// follows and would swallow the "d".
TEST_F (ArchiveUnpackerTest, NamesAreDecodedAsTheirEntriesSay)
{
    // Bit 11 set: UTF-8. Not set: the legacy code page 437, every byte a character.
    const std::pair<zip_bytes::Entry, juce::String> cases[] = {
        { rawNameEntry ("Caf\xc3\xa9.pkg", utf8Flag), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9.pkg")) },
        { rawNameEntry ("\xe6\x97\xa5\xf0\x9f\x8e\xb9", utf8Flag), juce::String (juce::CharPointer_UTF8 ("\xe6\x97\xa5\xf0\x9f\x8e\xb9")) },
        { rawNameEntry ("Pro\xaf" "duct.pkg", 0), juce::String (juce::CharPointer_UTF8 ("Pro\xc2\xbb" "duct.pkg")) },
        { rawNameEntry ("\x80\x81\xe1\xff", 0), juce::String (juce::CharPointer_UTF8 ("\xc3\x87\xc3\xbc\xc3\x9f\xc2\xa0")) },
        { rawNameEntry ("Caf\xc3\xa9", 0), juce::String (juce::CharPointer_UTF8 ("Caf\xe2\x94\x9c\xe2\x8c\x90")) },
        { rawNameEntry ("Docs/\x94" "bung.txt", 0), juce::String (juce::CharPointer_UTF8 ("Docs/\xc3\xb6" "bung.txt")) },
    };

    for (const auto& [entry, expected] : cases)
    {
        SCOPED_TRACE (expected);
        target.deleteRecursively (false);

        const auto result = unpack (zip_bytes::make ({ entry }));

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (target.getChildFile (expected).loadFileAsString(), "x");
        // Shows that the entry made one item and no other. The case with a folder lists
        // "Docs|Docs/...", and removing "Docs|" leaves the path of the file alone.
        EXPECT_EQ (namesInTarget().joinIntoString ("|").replace ("Docs|", ""), expected);
    }
}

// Several of these names would turn into something else in a lenient decoder: the bytes c0 af are
// a slash written in two bytes, so "a\xc0\xaf..\xc0\xafoutside" would become "a/../outside". The
// names with a NUL are built with an explicit length, since a plain literal would end at the NUL
// and the rest of the name would be lost.
TEST_F (ArchiveUnpackerTest, AnArchiveWithANameThatDoesNotDecodeIsRefusedWhole)
{
    const std::pair<const char*, zip_bytes::Entry> cases[] = {
        { "a lone continuation byte", rawNameEntry ("Pro\xaf" "duct", utf8Flag) },
        { "a sequence cut short at the end", rawNameEntry ("abc\xc3", utf8Flag) },
        { "a sequence cut short inside", rawNameEntry ("x\xe2\x82y.pkg", utf8Flag) },
        { "an overlong slash", rawNameEntry ("a\xc0\xaf..\xc0\xafoutside", utf8Flag) },
        { "an overlong three-byte form", rawNameEntry ("\xe0\x80\xaf", utf8Flag) },
        { "a surrogate", rawNameEntry ("\xed\xa0\x80.pkg", utf8Flag) },
        { "beyond U+10FFFF", rawNameEntry ("\xf4\x90\x80\x80", utf8Flag) },
        { "a byte UTF-8 never uses", rawNameEntry ("\xff\xfe", utf8Flag) },
        { "a NUL in a legacy name", rawNameEntry (std::string ("Pro\0duct.pkg", 12), 0) },
        { "a NUL in a UTF-8 name", rawNameEntry (std::string ("a\0/../../x", 10), utf8Flag) },
        { "a line break", rawNameEntry ("read\nme.txt", 0) },
        { "a C1 control", rawNameEntry ("a\xc2\x85" "b", utf8Flag) },
        { "DEL", rawNameEntry ("a\x7f", 0) },
    };

    for (const auto& [what, entry] : cases)
    {
        SCOPED_TRACE (what);
        target.deleteRecursively (false);
        const auto before = outsideTheTarget();

        // The bad name stands between two good entries. If names were checked only when their turn
        // came, "first.txt" would already be on disk.
        const auto result = unpack (zip_bytes::make ({ fileEntry ("first.txt", "first"), entry, fileEntry ("last.txt", "last") }));

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains ("name")) << result.getErrorMessage();
        EXPECT_TRUE (namesInTarget().isEmpty()) << "nothing is written, not even the entries before: " << namesInTarget().joinIntoString (", ");
        EXPECT_EQ (outsideTheTarget(), before);
    }
}

// The payload unpacks to 64 MiB of zeros, so that there are many blocks, and many chances to stop,
// within a single entry.
TEST_F (ArchiveUnpackerTest, AStopRequestEndsTheUnpackInTheEntryUnderWay)
{
    const auto bytes = zip_bytes::make ({ fileEntry ("setup.pkg", "package"), zerosEntry ("payload.bin", 64), fileEntry ("after.txt", "after") });
    archive.replaceWithData (bytes.getData(), bytes.getSize());

    // Asked before each entry and between blocks: stop a few blocks into the payload.
    int asked = 0;
    const auto result = ArchiveUnpacker::unpack (archive, target, [&]
    {
        // The && keeps the counter at rest until "setup.pkg" is in place. From then on four
        // questions are answered with no and the fifth with yes, which puts the stop after one
        // complete entry and before the last.
        return target.getChildFile ("setup.pkg").existsAsFile() && ++asked > 4;
    });

    EXPECT_TRUE (result.failed());
    // Compared with the exact constant, so a stop can be told apart from an ordinary failure.
    EXPECT_EQ (result.getErrorMessage(), ArchiveUnpacker::stoppedMessage);
    EXPECT_TRUE (namesInTarget().isEmpty()) << "no payload, no temporary file, nothing before or after it";

    // Asked from the start: nothing at all.
    target.deleteRecursively (false);
    EXPECT_EQ (ArchiveUnpacker::unpack (archive, target, [] { return true; }).getErrorMessage(), ArchiveUnpacker::stoppedMessage);
    EXPECT_TRUE (namesInTarget().isEmpty());

    // Never asked to stop, the same archive unpacks completely (the zeros are real data).
    target.deleteRecursively (false);
    const auto complete = ArchiveUnpacker::unpack (archive, target, [] { return false; });
    ASSERT_TRUE (complete.wasOk()) << complete.getErrorMessage();
    EXPECT_EQ (target.getChildFile ("payload.bin").getSize(), (juce::int64) 64 << 20);
}

// Decides for each link whether it may be made, given the links and files that came before it in
// the archive. Whatever the answer, no link in the target may lead out afterwards.
TEST_F (ArchiveUnpackerTest, LinksAreFollowedThroughTheLinksMadeSoFar)
{
    struct Case
    {
        const char* what;
        std::vector<zip_bytes::Entry> entries;
        bool accepted;
    };

    // Each "./" adds two bytes to a link target without changing where it leads, so a length can
    // be chosen freely.
    const auto dots = [] (int pairs) { return juce::String::repeatedString ("./", pairs); };

    // Two groups show that a link can turn bad after it was checked. "x/../.." is harmless while x
    // leads to deep/a/b, since it ends at deep; once x leads to ".", the same text climbs two
    // levels above the target. Likewise "later/.." starts to climb out as soon as "later" becomes
    // a link to ".". On length: 2047 pairs are 4094 bytes, so one more letter makes 4095, which is
    // accepted, and two make 4096, which is not.
    const Case cases[] = {
        { "a link into a link that climbs, then climbing on",
          { linkEntry ("a/b/top", "../.."), linkEntry ("a/b/out", "top/../../outside") }, false },
        { "a link into a link that climbs, then climbing within",
          { folderEntry ("a/b/"), linkEntry ("a/b/top", "../.."), linkEntry ("a/b/back", "top/a/../a/b") }, true },
        { "a descent and a climb through real folders that stay inside",
          { folderEntry ("sub/inner/"), linkEntry ("up", "sub/inner/../../sub"), linkEntry ("sub/side", "inner/..") }, true },
        { "a climb from a place that holds nothing yet, then a link put there",
          { linkEntry ("out", "later/.."), linkEntry ("later", ".") }, false },
        { "a climb from a place that holds a file",
          { fileEntry ("f", "file"), linkEntry ("out", "f/..") }, false },
        { "a link replaced after another link was checked through it",
          { folderEntry ("deep/a/b/"), linkEntry ("x", "deep/a/b"), linkEntry ("out", "x/../.."), linkEntry ("x", ".") }, false },
        { "the same link replaced by a file first",
          { folderEntry ("deep/a/b/"), linkEntry ("x", "deep/a/b"), linkEntry ("out", "x/../.."), fileEntry ("x", "file"), linkEntry ("x", ".") }, false },
        { "a link through itself", { linkEntry ("loop", "loop/..") }, false },
        { "a chain of links longer than the system follows",
          [] { std::vector<zip_bytes::Entry> chain { folderEntry ("d/") };
               // Makes l1 lead to d, l2 to l1, and so on up to l45. Resolving l45 takes 45 links,
               // more than the 40 Linux follows in one lookup.
               for (int i = 0; i < 45; ++i) chain.push_back (linkEntry ("l" + juce::String (i + 1), i == 0 ? juce::String ("d") : "l" + juce::String (i)));
               chain.push_back (linkEntry ("end", "l45/..")); return chain; }(), false },
        { "a climb past the top", { linkEntry ("a/up", "../..") }, false },
        { "a climb to the top", { linkEntry ("a/up", "..") }, true },
        { "an absolute target", { linkEntry ("abs", "/tmp") }, false },
        { "an empty target", { linkEntry ("empty", "") }, false },
        { "the longest target the system takes", { folderEntry ("a/"), linkEntry ("long", dots (2047) + "a") }, true },
        { "one byte longer", { folderEntry ("a/"), linkEntry ("long", dots (2047) + "aa") }, false },
        { "far longer", { linkEntry ("long", dots (100000)) }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        target.deleteRecursively (false);
        const auto before = outsideTheTarget();

        const auto result = unpack (zip_bytes::make (c.entries));

        EXPECT_EQ (result.wasOk(), c.accepted) << result.getErrorMessage();
        // Needed beside the comparison below: a link that leads out lies inside the target and
        // changes nothing outside, so only this check would see it.
        EXPECT_TRUE (linksLeadingOut().isEmpty()) << linksLeadingOut().joinIntoString (", ");
        EXPECT_EQ (outsideTheTarget(), before);
    }

    // The bound is said as such, and a longer target is not read at all.
    target.deleteRecursively (false);
    const auto tooLong = unpack (zip_bytes::make ({ linkEntry ("long", dots (5000)) }));
    EXPECT_TRUE (tooLong.getErrorMessage().contains ("longer than 4095 bytes")) << tooLong.getErrorMessage();
    EXPECT_FALSE (target.getChildFile ("long").isSymbolicLink());

    target.deleteRecursively (false);
    ASSERT_TRUE (unpack (zip_bytes::make ({ folderEntry ("a/"), linkEntry ("long", dots (2047) + "a") })).wasOk());
    // The stored text is read back without being resolved, to show that it was not shortened. The
    // next check does follow the link, so the system really accepts a target of this length.
    EXPECT_EQ (target.getChildFile ("long").getNativeLinkedTarget().length(), 4095);
    EXPECT_TRUE (target.getChildFile ("long").isDirectory());
}

// The folder holds links that no archive entry made, and a new link may pass through them. They
// have to be resolved like links from the archive.
TEST_F (ArchiveUnpackerTest, LinksAlreadyInTheFolderAreFollowedToo)
{
    target.createDirectory();
    makeLink (target.getChildFile ("absolute"), outside);
    // Made directly, because makeLink would store an absolute path and this case needs a relative
    // one.
    ASSERT_EQ (::symlink ("../../outside", target.getChildFile ("relative").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("inner/deeper", target.getChildFile ("inside").getFullPathName().toRawUTF8()), 0);
    target.getChildFile ("inner/deeper").createDirectory();
    const auto before = outsideTheTarget();

    // "inside" leads to inner/deeper, so one step up from it is "inner", two are the target folder
    // and three are already outside. Read as text, "inside/../.." would seem to leave the target,
    // although it does not.
    const std::pair<const char*, bool> cases[] = {
        { "absolute/victim.txt", false },
        { "relative", false },
        { "relative/victim.txt", false },
        { "inside/..", true },
        { "inside/../..", true },
        { "inside/../../..", false },
    };

    for (const auto& [linkTarget, accepted] : cases)
    {
        SCOPED_TRACE (linkTarget);
        const auto result = unpack (zip_bytes::make ({ linkEntry ("new", linkTarget) }));

        EXPECT_EQ (result.wasOk(), accepted) << result.getErrorMessage();
        EXPECT_EQ (outsideTheTarget(), before);
        // Only the new link is removed, since the links prepared above are needed for every case.
        target.getChildFile ("new").deleteFile();
    }
}

TEST_F (ArchiveUnpackerTest, EntriesThatShareDataAreRefusedBeforeAnythingIsWritten)
{
    using zip_bytes::Entry;

    // Many directory records for one deflated stream: a small archive that writes the
    // same data over and over.
    std::vector<Entry> layers { fileEntry ("first.txt", "first"), zerosEntry ("layer0.wav", 1) };

    // sharesRecordOf is an index into the list of entries. Index 1 is "layer0.wav", so with the 99
    // records added here a hundred names stand for one deflated stream of 1 MiB.
    for (int i = 1; i < 100; ++i)
    {
        auto layer = fileEntry ("layer" + juce::String (i) + ".wav", {});
        layer.sharesRecordOf = 1;
        layers.push_back (layer);
    }

    auto secondName = fileEntry ("b.txt", "shared");
    secondName.sharesRecordOf = 0;

    // A stored entry whose data is a whole local record, and a directory record that
    // points into it.
    const auto inner = fileEntry ("inner.txt", "inner data");
    auto outer = fileEntry ("outer.bin", {});
    outer.bytes = zip_bytes::localRecordBytes (inner);
    auto nested = inner;
    nested.sharesRecordOf = 0;
    // The name "outer.bin" has 9 characters, so 39 bytes into its record its data begins, and that
    // data is the complete local record of "inner.txt". The two directory records thus have
    // different offsets, and comparing offsets for equality would not find the overlap.
    nested.recordOffset = 30 + 9;

    struct Case
    {
        const char* what;
        std::vector<Entry> entries;
    };

    const Case cases[] = {
        { "a hundred records of one stream", layers },
        { "two names for one record", { fileEntry ("a.txt", "shared"), secondName } },
        { "a record inside another entry's data", { outer, nested } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = outsideTheTarget();

        const auto result = unpack (zip_bytes::make (c.entries));

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains ("share their data")) << result.getErrorMessage();
        // "first.txt" in the first case is a perfectly good entry, so its absence shows that the
        // check ran before any writing.
        EXPECT_FALSE (target.exists()) << namesInTarget().joinIntoString (", ");
        EXPECT_TRUE (archive.existsAsFile());
        EXPECT_EQ (outsideTheTarget(), before);
        target.deleteRecursively (false);
    }

    // The same entries, each with a record of its own, unpack.
    ASSERT_TRUE (unpack (zip_bytes::make ({ fileEntry ("a.txt", "shared"), fileEntry ("b.txt", "shared"), outer })).wasOk());
    EXPECT_EQ (target.getChildFile ("outer.bin").getSize(), (juce::int64) outer.bytes.size());
}

TEST_F (ArchiveUnpackerTest, SizesTheDataCannotHoldAreRefusedBeforeAnythingIsWritten)
{
    // Deflate expands at most 1032-fold: nine bytes of data cannot hold ten megabytes.
    auto claimed = fileEntry ("setup.pkg", "x", true);
    // Changes the size the archive states, not the data. Even at the full ratio nine bytes give
    // 9288, far from the 10485760 claimed here.
    claimed.declaredSize = 10 << 20;

    // The true sizes of deflated zeros, at that limit, are what they say.
    const auto result = unpack (zip_bytes::make ({ fileEntry ("first.txt", "first"), claimed }));

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("setup.pkg")) << result.getErrorMessage();
    EXPECT_FALSE (target.exists()) << namesInTarget().joinIntoString (", ");

    // Zeros compress about as well as deflate allows, so a bound set slightly too low would turn
    // this honest entry away.
    const auto honest = unpack (zip_bytes::make ({ fileEntry ("first.txt", "first"), zerosEntry ("zeros.bin", 16) }));
    ASSERT_TRUE (honest.wasOk()) << honest.getErrorMessage();
    EXPECT_EQ (target.getChildFile ("zeros.bin").getSize(), (juce::int64) 16 << 20);
}

TEST_F (ArchiveUnpackerTest, AFailureTakesAwayWhatTheUnpackAddedAndNothingElse)
{
    // The damaged entry comes last, so everything before it has been written by the time the
    // failure is found.
    auto damaged = fileEntry ("zlast.txt", "damaged");
    damaged.crc = 0x12345678;

    // Covers what the clean-up has to deal with: a folder with its own entry, folders known only
    // from file names, a link, a name that occurs twice, and a file that may have been there
    // before.
    const auto entries = std::vector<zip_bytes::Entry> { folderEntry ("Docs/"), fileEntry ("Docs/read me.txt", "hello"),
                                                         fileEntry ("inner/deep/x.pkg", "package"), fileEntry ("setup.pkg", "package"),
                                                         linkEntry ("Current", "inner/deep"), fileEntry ("setup.pkg", "again"),
                                                         fileEntry ("old.txt", "new"), damaged };

    // Into a folder the unpack makes: the folder goes too.
    auto result = unpack (zip_bytes::make (entries));
    EXPECT_TRUE (result.getErrorMessage().contains ("zlast.txt")) << result.getErrorMessage();
    EXPECT_FALSE (target.exists()) << namesInTarget().joinIntoString (", ");
    EXPECT_TRUE (archive.existsAsFile());

    // Into a folder that was there: what it held before stays (a file it replaced keeps
    // the new content).
    target.createDirectory();
    target.getChildFile ("keep.txt").replaceWithText ("mine");
    target.getChildFile ("Docs").createDirectory();
    target.getChildFile ("old.txt").replaceWithText ("old");
    juce::StringArray topLevel;

    // Uses the archive the first call left on disk. No stop callback is given, and the list of
    // names is passed to see that a failure leaves it empty.
    result = ArchiveUnpacker::unpack (archive, target, nullptr, &topLevel);
    EXPECT_TRUE (result.failed());
    // "Docs" was there before and stays, while the file unpacked into it is gone. "inner",
    // "setup.pkg" and "Current" were new and are gone too.
    EXPECT_EQ (namesInTarget(), juce::StringArray ({ "Docs", "keep.txt", "old.txt" }));
    EXPECT_EQ (target.getChildFile ("keep.txt").loadFileAsString(), "mine");
    EXPECT_TRUE (topLevel.isEmpty()) << "nothing unpacked is named";
}

TEST_F (ArchiveUnpackerTest, TopLevelItemsComeInTheArchivesOrderEachOnce)
{
    juce::StringArray topLevel;
    const auto bytes = zip_bytes::make ({ fileEntry ("b.pkg", "1"), fileEntry ("Sub/a.pkg", "2"), linkEntry ("c", "b.pkg"),
                                          fileEntry ("a.pkg", "3"), fileEntry ("b.pkg", "4"), folderEntry ("d/") });
    archive.replaceWithData (bytes.getData(), bytes.getSize());

    const auto result = ArchiveUnpacker::unpack (archive, target, nullptr, &topLevel);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    // "Sub/a.pkg" lies below the top and the folder "d" is not a file or link, so neither is
    // named. The second "b.pkg" does not add a second name, and the first keeps its place at the
    // front.
    EXPECT_EQ (topLevel, juce::StringArray ({ "b.pkg", "c", "a.pkg" }));
}

TEST_F (ArchiveUnpackerTest, AnArchiveLargerThanTheFreeSpaceIsRefusedBeforeAnythingIsWritten)
{
    // A real small disk: a 1 MiB memory file system over a folder of the sandbox.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";

    const auto disk = sandbox.getChildFile ("small-disk");
    ASSERT_TRUE (disk.createDirectory());
    ASSERT_EQ (::mount ("tmpfs", disk.getFullPathName().toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m"), 0) << std::strerror (errno);

    // Its destructor also runs when a failed ASSERT returns early, and before the fixture with its
    // sandbox is destroyed. MNT_DETACH lets the unmount go ahead even if something on the disk is
    // still open.
    struct Unmount
    {
        ~Unmount() { ::umount2 (path.toRawUTF8(), MNT_DETACH); }
        juce::String path;
    } unmount { disk.getFullPathName() };

    // The archive has to be on the small disk as well, because the target folder is placed beside
    // it.
    const auto smallArchive = disk.getChildFile ("Tool.zip");
    const auto folder = ArchiveUnpacker::getTargetFolder (smallArchive);

    const auto unpackOnDisk = [&] (const juce::MemoryBlock& bytes)
    {
        smallArchive.replaceWithData (bytes.getData(), bytes.getSize());
        return ArchiveUnpacker::unpack (smallArchive, folder);
    };

    std::vector<zip_bytes::Entry> smallFiles;

    // Together these files hold only 300 bytes, but each needs a block of its own. With blocks of
    // 4 KiB the disk has 256, so adding up the file sizes alone would let this archive through.
    for (int i = 0; i < 300; ++i)
        smallFiles.push_back (fileEntry ("f" + juce::String (i), "1"));

    const std::pair<const char*, std::vector<zip_bytes::Entry>> cases[] = {
        { "one entry larger than the disk", { fileEntry ("first.txt", "first"), zerosEntry ("payload.bin", 2) } },
        { "more small files than the disk has blocks", smallFiles },
    };

    for (const auto& [what, entries] : cases)
    {
        SCOPED_TRACE (what);
        const auto result = unpackOnDisk (zip_bytes::make (entries));

        EXPECT_TRUE (result.getErrorMessage().contains ("disk space")) << result.getErrorMessage();
        EXPECT_FALSE (folder.exists());
        EXPECT_TRUE (smallArchive.existsAsFile());
    }

    // The counterpart to the refusals: about 200000 bytes of payload fit on the disk beside the
    // archive, so the check must not be stricter than it needs to be.
    const auto fits = unpackOnDisk (zip_bytes::make ({ fileEntry ("setup.pkg", "package"), fileEntry ("payload.bin", juce::String::repeatedString ("data ", 40000), true),
                                                      fileEntry ("Docs/read me.txt", "hello") }));
    ASSERT_TRUE (fits.wasOk()) << fits.getErrorMessage();
    EXPECT_EQ (folder.getChildFile ("Docs/read me.txt").loadFileAsString(), "hello");
}

TEST_F (ArchiveUnpackerTest, EntriesOfManyFoldersInTurnEachReachTheirOwn)
{
    // Folders are opened once and kept open, up to a bound: more folders than that, in turn.
    std::vector<zip_bytes::Entry> entries;

    // Goes through all the folders once before starting the second round, so each folder is needed
    // again only after 99 others have been used.
    for (int round = 0; round < 2; ++round)
        for (int f = 0; f < 100; ++f)
            entries.push_back (fileEntry ("F" + juce::String (f) + "/deep/file" + juce::String (round), juce::String (f * 10 + round)));

    const auto result = unpack (zip_bytes::make (entries));

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    // Each F folder accounts for four items: itself, "deep" and two files.
    EXPECT_EQ (namesInTarget().size(), 100 * 4);

    // The text differs for every file, for example 371 in F37/deep/file1, so a file written into
    // the wrong folder would be noticed.
    for (int f = 0; f < 100; ++f)
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ (target.getChildFile ("F" + juce::String (f) + "/deep/file" + juce::String (round)).loadFileAsString(), juce::String (f * 10 + round));
}
