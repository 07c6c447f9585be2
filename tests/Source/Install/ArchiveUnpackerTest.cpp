#include "Install/ArchiveUnpacker.h"
#include "TestSupport.h"
#include "ZipBytes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using testing_support::TemporaryFolder;
using zip_bytes::fileEntry;
using zip_bytes::folderEntry;
using zip_bytes::linkEntry;

namespace
{
    void makeLink (const juce::File& link, const juce::File& pointingTo)
    {
        ASSERT_TRUE (juce::File::createSymbolicLink (link, pointingTo.getFullPathName(), false));
    }

    /** A download folder holding the archive and its target folder, beside a folder
        "outside" with a file an attack would like to overwrite. */
    class ArchiveUnpackerTest : public ::testing::Test
    {
    protected:
        ArchiveUnpackerTest()
        {
            downloads.createDirectory();
            outside.createDirectory();
            victim.replaceWithText ("original");
        }

        juce::Result unpack (const juce::MemoryBlock& bytes)
        {
            archive.replaceWithData (bytes.getData(), bytes.getSize());
            return ArchiveUnpacker::unpack (archive, target);
        }

        /** Everything outside the target folder, with the contents of the files. */
        juce::StringArray outsideTheTarget() const
        {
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

            items.sort (false);
            return items;
        }

        juce::StringArray namesInTarget() const
        {
            juce::StringArray names;

            for (const auto& e : juce::RangedDirectoryIterator (target, true, "*", juce::File::findFilesAndDirectories))
                names.add (e.getFile().getRelativePathFrom (target));

            names.sort (false);
            return names;
        }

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
    EXPECT_EQ (ArchiveUnpacker::getTargetFolder (juce::File ("/d/Product-1.2.zip")).getFullPathName(), "/d/Product-1.2_INSTALLER");
    EXPECT_EQ (ArchiveUnpacker::getTargetFolder (juce::File ("/tmp/Tool-2.0.ZIP")).getFullPathName(), "/tmp/Tool-2.0_INSTALLER");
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
    EXPECT_EQ (target.getChildFile ("inner/deep/x.pkg").getSize(), 300000);
    EXPECT_EQ (namesInTarget(), juce::StringArray ({ "Docs", "Docs/read me.txt", "inner", "inner/deep", "inner/deep/x.pkg", "setup.pkg" }));
    EXPECT_EQ (outsideTheTarget(), before);
    EXPECT_TRUE (archive.existsAsFile()) << "deleting the archive is the caller's decision";
}

TEST_F (ArchiveUnpackerTest, CreatesSymbolicLinksThatStayInside)
{
    const auto result = unpack (zip_bytes::make ({ folderEntry ("Lib.framework/"),
                                                   fileEntry ("Lib.framework/Versions/A/Lib", "library"),
                                                   linkEntry ("Lib.framework/Versions/Current", "A"),
                                                   linkEntry ("Lib.framework/Lib", "Versions/Current/Lib"),
                                                   linkEntry ("Lib.framework/Versions/A/Up", "../../../Lib.framework"),
                                                   linkEntry ("Home", ".") }));

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    const auto lib = target.getChildFile ("Lib.framework/Lib");
    EXPECT_TRUE (lib.isSymbolicLink());
    EXPECT_EQ (lib.loadFileAsString(), "library");
    EXPECT_EQ (target.getChildFile ("Lib.framework/Versions/A/Up/Versions/A/Lib").loadFileAsString(), "library");
    EXPECT_TRUE (target.getChildFile ("Home").isSymbolicLink());
}

TEST_F (ArchiveUnpackerTest, RefusesEntriesThatWouldReachOutside)
{
    struct Case
    {
        const char* what;
        std::vector<zip_bytes::Entry> entries;
    };

    const auto victimPath = victim.getFullPathName();
    const auto fresh = outside.getChildFile ("fresh.txt").getFullPathName();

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

        target.deleteRecursively (false);
    }
}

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
    EXPECT_TRUE (unpack (zip_bytes::make ({ fileEntry ("sub/victim.txt", "pwned") })).failed());
    EXPECT_EQ (outsideTheTarget(), before);
}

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
    const auto text = juce::String::repeatedString ("installer data ", 4000);

    auto badCrc = fileEntry ("setup.pkg", "package");
    badCrc.crc = 0x12345678;

    auto corruptDeflate = zip_bytes::make ({ fileEntry ("setup.pkg", text, true) });
    static_cast<char*> (corruptDeflate.getData())[30 + 9 + 40] ^= 0x5a;
    static_cast<char*> (corruptDeflate.getData())[30 + 9 + 41] ^= 0xa5;

    auto cut = zip_bytes::build ({ { "setup.pkg", text } });
    cut.setSize (cut.getSize() - 10);

    auto cutInData = zip_bytes::build ({ { "setup.pkg", text } });
    cutInData.removeSection (60, 20);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };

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
    archive.replaceWithData (bytes.getData(), bytes.getSize());

    rlimit previous {};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &limited), 0);

    const auto result = ArchiveUnpacker::unpack (archive, target);

    ::setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("setup.pkg")) << result.getErrorMessage();
    EXPECT_EQ (target.getChildFile ("small.txt").loadFileAsString(), "fits") << "entries before the failing one stay";
    EXPECT_FALSE (target.getChildFile ("setup.pkg").exists());
}
