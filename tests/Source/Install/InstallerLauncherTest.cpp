#include "Install/ArchiveUnpacker.h"
#include "Install/InstallerLauncher.h"
#include "TestSupport.h"
#include "ZipBytes.h"

#include <gtest/gtest.h>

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
            xdgOpen.waitForCalls (expected, 5000);
            testing_support::pump (300);
            return xdgOpen.getCalls();
        }

        static void waitForEnd (InstallerLauncher::Outcome& outcome)
        {
            ASSERT_NE (outcome.launcher, nullptr);
            EXPECT_TRUE (outcome.launcher->waitForProcessToFinish (5000));
        }

        RecordingProgram xdgOpen { "xdg-open" };
        TemporaryFolder sandbox;
        juce::File downloads = sandbox.getChildFile ("My Downloads");
    };
}

TEST (InstallerLauncherKinds, PackageAndArchiveEndingsIgnoreCaseAndNeedNoDot)
{
    using Kind = InstallerLauncher::Kind;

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

    for (const auto& call : calls)
        EXPECT_EQ (call, juce::StringArray (downloads.getFullPathName()));

    EXPECT_TRUE (archive.existsAsFile());
    EXPECT_FALSE (ArchiveUnpacker::getTargetFolder (archive).exists()) << "nothing is unpacked";
}

TEST_F (InstallerLauncherTest, APackageIsHandedToTheLauncherAsOneArgument)
{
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
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        Action action;
        bool archiveKept;
    };

    auto badCrc = zip_bytes::fileEntry ("readme.txt", "read me");
    badCrc.crc = 0xdeadbeef;

    const Case cases[] = {
        { "a package in a sub-folder only",
          zip_bytes::build ({ { "Tool/x.pkg", "package" } }), Action::revealedFolder, false },
        { "no package at all",
          zip_bytes::build ({ { "readme.txt", "read me" } }), Action::revealedFolder, false },
        { "a package before a damaged entry",
          zip_bytes::make ({ zip_bytes::fileEntry ("setup.pkg", "package"), badCrc }), Action::unpackingFailed, true },
        { "an entry leaving the folder after a package",
          zip_bytes::make ({ zip_bytes::fileEntry ("setup.pkg", "package"), zip_bytes::fileEntry ("../x.txt", "x") }), Action::unpackingFailed, true },
        { "not an archive", juce::MemoryBlock ("plain text", 10), Action::unpackingFailed, true },
    };

    int expectedCalls = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto archive = writeArchive ("Tool.zip", c.bytes);
        const auto folder = downloads.getChildFile ("Tool_INSTALLER");

        auto outcome = InstallerLauncher::handleDownload (archive, true, "TVRX");

        EXPECT_EQ (outcome.action, c.action);
        EXPECT_FALSE (outcome.shouldWatch());
        EXPECT_EQ (outcome.launcher, nullptr);
        EXPECT_FALSE (outcome.quitNow);
        EXPECT_EQ (archive.existsAsFile(), c.archiveKept);
        EXPECT_EQ (outcome.unpacking.failed(), c.action == Action::unpackingFailed);

        const auto calls = callsAfter (++expectedCalls);
        ASSERT_EQ (calls.size(), expectedCalls);
        EXPECT_EQ (calls.getLast(), juce::StringArray (folder.getFullPathName())) << "the folder itself is shown";

        folder.deleteRecursively (false);
    }
}

TEST_F (InstallerLauncherTest, TwoTopLevelPackagesOpenOnlyOne)
{
    const auto archive = writeArchive ("Pair.zip", zip_bytes::build ({ { "a.pkg", "a" }, { "b.PKG", "b" } }));

    auto outcome = InstallerLauncher::handleDownload (archive, true, {});
    waitForEnd (outcome);

    const auto calls = callsAfter (1);
    ASSERT_EQ (calls.size(), 1);
    EXPECT_TRUE (calls[0] == juce::StringArray (outcome.package.getFullPathName()));
    EXPECT_EQ (outcome.package.getParentDirectory(), downloads.getChildFile ("Pair_INSTALLER"));
}

TEST_F (InstallerLauncherTest, OtherFilesOpenAsDocumentsAndEndUnattendedModeAtOnce)
{
    const auto document = downloads.getChildFile ("Manual 1.pdf");
    document.replaceWithText ("%PDF");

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
    EXPECT_EQ (callsAfter (expectedCalls).size(), expectedCalls);
}
