#include "Install/ArchiveUnpacker.h"
#include "Install/InstallerLauncher.h"
#include "TestSupport.h"
#include "ZipBytes.h"

#include <gtest/gtest.h>

#include <thread>

using testing_support::RecordingProgram;
using testing_support::TemporaryFolder;
using Action = InstallerLauncher::Action;

namespace
{
    class InstallerLauncherTest : public ::testing::Test
    {
    protected:
        InstallerLauncherTest()
        {
            downloads.createDirectory();
        }

        juce::File writeArchive (const juce::String& name, const juce::MemoryBlock& bytes)
        {
            const auto archive = downloads.getChildFile (name);
            archive.replaceWithData (bytes.getData(), bytes.getSize());
            return archive;
        }

        /** The calls made, once the expected number have arrived and no more follow. */
        juce::Array<juce::StringArray> callsAfter (int expected)
        {
            // Waiting for the count alone would miss a surplus call, so the extra pump gives one
            // time to show up. With 0 expected, that pump is what lets a wrongful launch be
            // noticed.
            xdgOpen.waitForCalls (expected, 5000);
            testing_support::pump (300);
            return xdgOpen.getCalls();
        }

        // A failed ASSERT in here returns from this helper only; the calling test carries on with
        // its next line.
        static void waitForEnd (InstallerLauncher::Outcome& outcome)
        {
            ASSERT_NE (outcome.launcher, nullptr);
            EXPECT_TRUE (outcome.launcher->waitForProcessToFinish (5000));
        }

        RecordingProgram xdgOpen { "xdg-open" };
        TemporaryFolder sandbox;
        // The space in the name puts one into each path under it, so an argument split at blanks
        // would show up in the recorded calls.
        juce::File downloads = sandbox.getChildFile ("My Downloads");
    };
}

TEST (InstallerLauncherKinds, PackageAndArchiveEndingsIgnoreCaseAndNeedNoDot)
{
    using Kind = InstallerLauncher::Kind;

    // The last letters decide, with or without a dot: "abcpkg" is a package, "setup.zip.pkg" is a
    // package and not an archive, and "setup.pkg.txt" is neither.
    const std::pair<const char*, Kind> cases[] = {
        { "/d/setup.pkg", Kind::package },
        { "/d/Setup.PKG", Kind::package },
        { "/d/abcpkg", Kind::package },
        { "/d/setup.pkg.txt", Kind::other },
        { "/d/Tool-2.0.zip", Kind::archive },
        { "/d/Tool.ZiP", Kind::archive },
        { "/d/bundlezip", Kind::archive },
        { "/d/setup.zip.pkg", Kind::package },
        { "/d/manual.pdf", Kind::other },
        { "/d/setup.dmg", Kind::other },
    };

    for (const auto& [path, kind] : cases)
        EXPECT_EQ (InstallerLauncher::classify (juce::File (path)), kind) << path;
}

TEST_F (InstallerLauncherTest, SwitchOffRevealsTheDownloadWhateverItIs)
{
    // A valid archive with a package at its top level, so there would be something to unpack and
    // start if the switch were ignored.
    const auto archive = writeArchive ("Tool.zip", zip_bytes::build ({ { "setup.pkg", "pkg" } }));
    const auto package = downloads.getChildFile ("setup.pkg");
    package.replaceWithText ("pkg");

    for (const auto& download : { archive, package })
    {
        auto outcome = InstallerLauncher::handleDownload (download, false, "TVRX");
        EXPECT_EQ (outcome.action, Action::revealedDownload);
        EXPECT_EQ (outcome.launcher, nullptr);
        EXPECT_FALSE (outcome.quitNow) << "unattended mode does not quit on this path";
    }

    const auto calls = callsAfter (2);
    ASSERT_EQ (calls.size(), 2);

    // Both files lie in the same folder, and it is the folder that is passed on, not the file, so
    // the two calls are alike.
    for (const auto& call : calls)
        EXPECT_EQ (call, juce::StringArray (downloads.getFullPathName()));

    EXPECT_TRUE (archive.existsAsFile());
    EXPECT_FALSE (ArchiveUnpacker::getTargetFolder (archive).exists()) << "nothing is unpacked";
}

TEST_F (InstallerLauncherTest, APackageIsHandedToTheLauncherAsOneArgument)
{
    // Blanks and both kinds of quote would break a command line put together as text. The path
    // must arrive unchanged as a single element.
    const auto package = downloads.getChildFile ("Setup \"1\" 'x'.PKG");
    package.replaceWithText ("pkg");

    auto outcome = InstallerLauncher::handleDownload (package, true, {});

    EXPECT_EQ (outcome.action, Action::startedInstaller);
    EXPECT_TRUE (outcome.shouldWatch());
    EXPECT_EQ (outcome.package, package);
    waitForEnd (outcome);

    const auto calls = callsAfter (1);
    ASSERT_EQ (calls.size(), 1);
    EXPECT_EQ (calls[0], juce::StringArray (package.getFullPathName()));
    EXPECT_TRUE (package.existsAsFile()) << "the package is not deleted while the installer may still need it";
}

TEST_F (InstallerLauncherTest, AnArchiveOpensThePackageAtItsTopLevel)
{
    // The package in the sub-folder comes first in the archive, so taking the first .pkg at any
    // depth would pick the wrong one.
    const auto archive = writeArchive ("Tool-2.0.zip", zip_bytes::build ({ { "inner/other.pkg", "inner" },
                                                                            { "readme.txt", "read me" },
                                                                            { "Tool Setup.pkg", "package" } }));
    const auto folder = downloads.getChildFile ("Tool-2.0_INSTALLER");

    auto outcome = InstallerLauncher::handleDownload (archive, true, "TVRX");

    EXPECT_EQ (outcome.action, Action::startedInstaller);
    EXPECT_EQ (outcome.package, folder.getChildFile ("Tool Setup.pkg"));
    EXPECT_FALSE (outcome.quitNow) << "the quit waits for the launcher's end";
    waitForEnd (outcome);

    const auto calls = callsAfter (1);
    ASSERT_EQ (calls.size(), 1);
    EXPECT_EQ (calls[0], juce::StringArray (folder.getChildFile ("Tool Setup.pkg").getFullPathName()));
    EXPECT_FALSE (archive.exists()) << "an unpacked archive is deleted";
    EXPECT_EQ (folder.getChildFile ("Tool Setup.pkg").loadFileAsString(), "package");
}

TEST_F (InstallerLauncherTest, ArchivesWithoutATopLevelPackageRevealTheirFolder)
{
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "a package in a sub-folder only", zip_bytes::build ({ { "Tool/x.pkg", "package" } }) },
        { "no package at all", zip_bytes::build ({ { "readme.txt", "read me" } }) },
    };

    int expectedCalls = 0;

    for (const auto& [what, bytes] : cases)
    {
        SCOPED_TRACE (what);
        const auto archive = writeArchive ("Tool.zip", bytes);
        const auto folder = downloads.getChildFile ("Tool_INSTALLER");

        auto outcome = InstallerLauncher::handleDownload (archive, true, "TVRX");

        EXPECT_EQ (outcome.action, Action::revealedFolder);
        EXPECT_FALSE (outcome.shouldWatch());
        EXPECT_EQ (outcome.launcher, nullptr);
        EXPECT_FALSE (outcome.quitNow) << "unattended mode does not quit on this path";
        EXPECT_FALSE (archive.exists()) << "an unpacked archive is deleted";
        EXPECT_TRUE (outcome.unpacking.wasOk());

        const auto calls = callsAfter (++expectedCalls);
        ASSERT_EQ (calls.size(), expectedCalls);
        EXPECT_EQ (calls.getLast(), juce::StringArray (folder.getFullPathName())) << "the folder itself is shown";

        folder.deleteRecursively (false);
    }
}

TEST_F (InstallerLauncherTest, AnArchiveThatFailsToUnpackIsKeptAndLeavesNoFolderAndNothingShown)
{
    auto badCrc = zip_bytes::fileEntry ("readme.txt", "read me");
    badCrc.crc = 0xdeadbeef;

    // Two directory records for the data of one entry.
    auto secondName = zip_bytes::fileEntry ("copy.pkg", "package");
    secondName.sharesRecordOf = 0;

    auto claimsTooMuch = zip_bytes::fileEntry ("big.bin", juce::String::repeatedString ("z", 1000), true);
    claimsTooMuch.declaredSize = 100 << 20;

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* reason;             // what the dialog's text says is wrong
        bool folderThereBefore;         // a folder of the first name is already there
    };

    const Case cases[] = {
        { "a package before a damaged entry", zip_bytes::make ({ zip_bytes::fileEntry ("setup.pkg", "package"), badCrc }),
          "the entry readme.txt is damaged (CRC mismatch)", false },
        { "an entry leaving the folder after a package",
          zip_bytes::make ({ zip_bytes::fileEntry ("setup.pkg", "package"), zip_bytes::fileEntry ("../x.txt", "x") }),
          "the entry ../x.txt leads out of the target folder", false },
        { "two records sharing one entry's data", zip_bytes::make ({ zip_bytes::fileEntry ("setup.pkg", "package"), secondName }),
          "share their data: the archive is damaged or made to fill the disk", false },
        { "a size its data cannot hold", zip_bytes::make ({ claimsTooMuch }),
          "the entry big.bin declares more data than it can hold: the archive is damaged", false },
        { "not an archive", juce::MemoryBlock ("plain text", 10), "not a zip archive, or cut short", false },
        { "a damaged entry beside a folder that was there", zip_bytes::make ({ zip_bytes::fileEntry ("setup.pkg", "package"), badCrc }),
          "the entry readme.txt is damaged (CRC mismatch)", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto existing = downloads.getChildFile ("Tool_INSTALLER");

        if (c.folderThereBefore)
            existing.createDirectory();

        const auto archive = writeArchive ("Tool.zip", c.bytes);

        for (const auto* autoProduct : { "", "TVRX" })
        {
            SCOPED_TRACE (autoProduct);
            auto outcome = InstallerLauncher::handleDownload (archive, true, autoProduct);

            EXPECT_EQ (outcome.action, Action::unpackingFailed);
            EXPECT_FALSE (outcome.shouldWatch());
            EXPECT_EQ (outcome.launcher, nullptr);
            EXPECT_FALSE (outcome.quitNow) << "unattended mode stays with the error";
            EXPECT_TRUE (outcome.unpacking.getErrorMessage().contains (c.reason)) << outcome.unpacking.getErrorMessage();

            juce::MemoryBlock kept;
            EXPECT_TRUE (archive.loadFileAsData (kept) && kept == c.bytes) << "the archive stays as it was";

            // The folder made for the unpack is gone; one that was there before stays.
            juce::StringArray left;

            for (const auto& e : juce::RangedDirectoryIterator (downloads, false, "*", juce::File::findFilesAndDirectories))
                left.add (e.getFile().getFileName());

            left.sort (false);
            EXPECT_EQ (left, c.folderThereBefore ? juce::StringArray ("Tool.zip", "Tool_INSTALLER") : juce::StringArray ("Tool.zip"));

            if (c.folderThereBefore)
            {
                EXPECT_EQ (existing.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
            }
        }

        EXPECT_TRUE (callsAfter (0).isEmpty()) << "neither the folder nor a package is shown";
        existing.deleteRecursively (false);
    }
}

TEST_F (InstallerLauncherTest, TwoTopLevelPackagesOpenOnlyOne)
{
    const auto archive = writeArchive ("Pair.zip", zip_bytes::build ({ { "a.pkg", "a" }, { "b.PKG", "b" } }));

    auto outcome = InstallerLauncher::handleDownload (archive, true, {});
    waitForEnd (outcome);

    const auto calls = callsAfter (1);
    ASSERT_EQ (calls.size(), 1);
    // Compared with the outcome's own package, so either of the two would do here; which one is
    // chosen is settled by the test on archive order.
    EXPECT_TRUE (calls[0] == juce::StringArray (outcome.package.getFullPathName()));
    EXPECT_EQ (outcome.package.getParentDirectory(), downloads.getChildFile ("Pair_INSTALLER"));
}

TEST_F (InstallerLauncherTest, OtherFilesOpenAsDocumentsAndEndUnattendedModeAtOnce)
{
    const auto document = downloads.getChildFile ("Manual 1.pdf");
    document.replaceWithText ("%PDF");

    // Three blanks end unattended mode here, since any non-empty text counts on this path. The
    // watch treats blanks as attended.
    const std::pair<const char*, bool> modes[] = { { "", false }, { "   ", true }, { "TVRX", true } };
    int expectedCalls = 0;

    for (const auto& [autoProduct, quits] : modes)
    {
        SCOPED_TRACE (autoProduct);

        auto outcome = InstallerLauncher::handleDownload (document, true, autoProduct);
        EXPECT_EQ (outcome.action, Action::openedDocument);
        EXPECT_FALSE (outcome.shouldWatch());
        EXPECT_EQ (outcome.quitNow, quits) << "blanks alone still count here";

        const auto calls = callsAfter (++expectedCalls);
        ASSERT_EQ (calls.size(), expectedCalls);
        EXPECT_EQ (calls.getLast(), juce::StringArray (document.getFullPathName()));
    }

    // A download that is gone opens nothing; unattended mode still ends.
    auto outcome = InstallerLauncher::handleDownload (downloads.getChildFile ("gone.dmg"), true, "TVRX");
    EXPECT_TRUE (outcome.quitNow);
    // The count stays at the three calls from the loop, so the missing file caused none.
    EXPECT_EQ (callsAfter (expectedCalls).size(), expectedCalls);
}

TEST_F (InstallerLauncherTest, AnArchiveIsUnpackedIntoAFolderOfItsOwnWhateverIsThereAlready)
{
    const auto bytes = zip_bytes::build ({ { "Tool Setup.pkg", "the archive's own" } });
    const auto base = downloads.getChildFile ("Tool_INSTALLER");
    TemporaryFolder elsewhere;

    struct Case
    {
        const char* what;
        std::function<void()> plant;
        const char* expectedFolder;
    };

    // A name counts as taken whatever holds it, and the first free number from 2 upwards is used.
    // The dangling link is the subtle case: File::exists follows links and reports false for it,
    // although the name is in use.
    const Case cases[] = {
        { "a stale folder with a package that sorts first",
          [&] { base.createDirectory(); base.getChildFile ("Aaa.pkg").replaceWithText ("planted"); }, "Tool_INSTALLER 2" },
        { "a folder with a package of the same name",
          [&] { base.createDirectory(); base.getChildFile ("Tool Setup.pkg").replaceWithText ("planted"); }, "Tool_INSTALLER 2" },
        { "a link to a folder elsewhere",
          [&] { elsewhere.getChildFile ("Aaa.pkg").replaceWithText ("planted");
                juce::File::createSymbolicLink (base, elsewhere.getFolder().getFullPathName(), false); }, "Tool_INSTALLER 2" },
        { "a dangling link", [&] { juce::File::createSymbolicLink (base, "/nonexistent/folder", false); }, "Tool_INSTALLER 2" },
        { "a file", [&] { base.replaceWithText ("planted"); }, "Tool_INSTALLER 2" },
        { "the next name taken too",
          [&] { base.createDirectory(); base.getSiblingFile ("Tool_INSTALLER 2").createDirectory(); }, "Tool_INSTALLER 3" },
        { "nothing", [] {}, "Tool_INSTALLER" },
    };

    int expectedCalls = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // A link is removed as a link, so the folder it points to is not emptied through it. The
        // previous pass's numbered folders go too, as they would shift the expected names.
        for (const auto& e : juce::RangedDirectoryIterator (downloads, false, "*", juce::File::findFilesAndDirectories))
            e.getFile().isSymbolicLink() ? (void) e.getFile().deleteFile() : (void) e.getFile().deleteRecursively (false);

        // Only the case with the link to another folder plants this file, so it must not linger
        // into the next pass.
        elsewhere.getChildFile ("Aaa.pkg").deleteFile();
        c.plant();
        const auto archive = writeArchive ("Tool.zip", bytes);

        auto outcome = InstallerLauncher::handleDownload (archive, true, {});

        const auto fresh = downloads.getChildFile (c.expectedFolder);
        EXPECT_EQ (outcome.action, Action::startedInstaller);
        EXPECT_EQ (outcome.folder, fresh);
        EXPECT_EQ (outcome.package, fresh.getChildFile ("Tool Setup.pkg"));
        // The planted packages contain other text, so the content proves which file would be
        // opened even where the names are equal.
        EXPECT_EQ (outcome.package.loadFileAsString(), "the archive's own");
        EXPECT_FALSE (fresh.isSymbolicLink());
        waitForEnd (outcome);

        const auto calls = callsAfter (++expectedCalls);
        ASSERT_EQ (calls.size(), expectedCalls);
        EXPECT_EQ (calls.getLast(), juce::StringArray (fresh.getChildFile ("Tool Setup.pkg").getFullPathName()));

        // What was there is left as it was.
        for (const auto* name : { "Aaa.pkg", "Tool Setup.pkg" })
        {
            // Applies only where a real folder was planted. In the last case base is the new
            // folder itself, and what lies behind a link is checked by the loop below.
            if (fresh != base && base.getChildFile (name).existsAsFile() && ! base.isSymbolicLink())
            {
                EXPECT_EQ (base.getChildFile (name).loadFileAsString(), "planted");
            }
        }

        // The folder is either empty or holds just the planted file. A "Tool Setup.pkg" in it
        // would mean that the unpack had followed the link.
        for (const auto& e : juce::RangedDirectoryIterator (elsewhere.getFolder(), false, "*", juce::File::findFilesAndDirectories))
            EXPECT_EQ (e.getFile().getFileName(), "Aaa.pkg") << "nothing is unpacked through a link";
    }
}

TEST_F (InstallerLauncherTest, ThePackageOpenedIsTheArchivesFirstAtItsTopLevel)
{
    // The first two cases hold the same names in opposite order, which rules out sorting. In the
    // third, "zz.PKG" wins over ".hidden.pkg" because it comes earlier. In the fourth,
    // "Folder.pkg" is only a folder on the way to a file, so "m.pkg" is the first real package.
    const std::pair<std::vector<std::pair<juce::String, juce::String>>, const char*> cases[] = {
        { { { "b.pkg", "b" }, { "a.pkg", "a" } }, "b.pkg" },
        { { { "a.pkg", "a" }, { "b.pkg", "b" } }, "a.pkg" },
        { { { "inner/x.pkg", "x" }, { "Readme.txt", "r" }, { "zz.PKG", "z" }, { ".hidden.pkg", "h" } }, "zz.PKG" },
        { { { "Folder.pkg/Contents/file", "f" }, { "m.pkg", "m" }, { "c.pkg", "c" } }, "m.pkg" },
    };

    int expectedCalls = 0;

    for (const auto& [files, expected] : cases)
    {
        SCOPED_TRACE (expected);
        const auto archive = writeArchive ("Pair.zip", zip_bytes::build (files));

        auto outcome = InstallerLauncher::handleDownload (archive, true, {});
        waitForEnd (outcome);

        const auto calls = callsAfter (++expectedCalls);
        ASSERT_EQ (calls.size(), expectedCalls);
        EXPECT_EQ (calls.getLast(), juce::StringArray (downloads.getChildFile ("Pair_INSTALLER").getChildFile (expected).getFullPathName()));

        // Frees the name, so that each pass unpacks into "Pair_INSTALLER" and not into a numbered
        // folder.
        downloads.getChildFile ("Pair_INSTALLER").deleteRecursively (false);
    }
}

TEST_F (InstallerLauncherTest, NothingIsHandedOverOnceTheGateHasClosed)
{
    const auto package = downloads.getChildFile ("setup.pkg");
    package.replaceWithText ("pkg");
    const auto document = downloads.getChildFile ("manual.pdf");
    document.replaceWithText ("%PDF");
    const auto archive = writeArchive ("Tool.zip", zip_bytes::build ({ { "setup.pkg", "pkg" } }));

    LaunchGate gate;
    gate.close();

    // One entry for each route through handleDownload. The last has the switch off, so even
    // showing the folder is held back by a closed gate.
    const std::pair<juce::File, bool> cases[] = { { package, true }, { document, true }, { archive, true }, { package, false } };

    for (const auto& [download, runInstaller] : cases)
    {
        SCOPED_TRACE (download.getFullPathName());
        auto outcome = InstallerLauncher::handleDownload (download, runInstaller, "TVRX", gate);

        EXPECT_EQ (outcome.action, Action::stoppedForShutdown);
        EXPECT_EQ (outcome.launcher, nullptr);
        EXPECT_FALSE (outcome.shouldWatch());
        // Without the gate, the document would report an immediate quit for "TVRX"; a stop for
        // shutdown takes precedence over that.
        EXPECT_FALSE (outcome.quitNow);
    }

    EXPECT_TRUE (archive.existsAsFile()) << "an archive not unpacked is kept";
    EXPECT_TRUE (callsAfter (0).isEmpty());
}

TEST_F (InstallerLauncherTest, ClosingTheGateStopsAnUnpackUnderWayAndLaunchesNothing)
{
    // The payload takes far longer to write than the gate takes to close once it has begun.
    const auto archive = writeArchive ("Big.zip", zip_bytes::make ({ zip_bytes::fileEntry ("setup.pkg", "package"),
                                                                     zip_bytes::zerosEntry ("payload.bin", 1024) }));
    const auto folder = downloads.getChildFile ("Big_INSTALLER");

    LaunchGate gate;
    InstallerLauncher::Outcome outcome;
    std::thread completion ([&] { outcome = InstallerLauncher::handleDownload (archive, true, "TVRX", gate); });

    const auto payloadUnderWay = [&]
    {
        if (! folder.getChildFile ("setup.pkg").existsAsFile())
            return false;

        for (const auto& e : juce::RangedDirectoryIterator (folder, false, ".fetchwright-*", juce::File::findFiles))
            return e.getFile().exists();

        return false;
    };

    const auto began = testing_support::waitWithoutPumping (payloadUnderWay, 20000);
    gate.close();
    completion.join();

    ASSERT_TRUE (began);
    EXPECT_EQ (outcome.action, Action::stoppedForShutdown);
    EXPECT_EQ (outcome.unpacking.getErrorMessage(), ArchiveUnpacker::stoppedMessage);
    EXPECT_EQ (outcome.launcher, nullptr);
    EXPECT_FALSE (outcome.quitNow);
    EXPECT_TRUE (archive.existsAsFile()) << "a stopped unpack keeps its archive";
    EXPECT_FALSE (folder.exists()) << "the folder made for it goes with what was unpacked into it";
    EXPECT_TRUE (callsAfter (0).isEmpty()) << "neither the package nor the folder is shown";
}
