#include "Install/DownloadCleanUp.h"
#include "Install/InstallerWatch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>

using testing_support::TemporaryFolder;

namespace
{
    /** A stand-in temporary folder and a settings folder holding the record. */
    class DownloadCleanUpTest : public ::testing::Test
    {
    protected:
        // The settings folder is not made here, so the first schedule of a test also has to work
        // when the record's parent folder is missing.
        DownloadCleanUpTest()
        {
            temporary.createDirectory();
            custom.createDirectory();
        }

        juce::File download (const juce::File& folder, const juce::String& name, const juce::String& content = "package")
        {
            const auto f = folder.getChildFile (name);
            f.getParentDirectory().createDirectory();
            f.replaceWithText (content);
            return f;
        }

        // Stream flags of 0 leave the child's output unread. The check is an EXPECT because ASSERT
        // macros only compile in functions returning void.
        static std::unique_ptr<juce::ChildProcess> startSleeping (const juce::String& seconds)
        {
            auto process = std::make_unique<juce::ChildProcess>();
            EXPECT_TRUE (process->start (juce::StringArray { "sleep", seconds }, 0));
            return process;
        }

        // Declared first because the members below are initialised from it in order; cleanUp in
        // turn needs record and temporary to be set already.
        TemporaryFolder sandbox;
        juce::File temporary = sandbox.getChildFile ("tmp");
        juce::File custom = sandbox.getChildFile ("custom");
        juce::File record = sandbox.getChildFile ("settings/" + juce::String (DownloadCleanUp::recordFileName));
        DownloadCleanUp cleanUp { record, temporary, juce::RelativeTime::hours (1.0) };
        // Months count from 0 in juce::Time, so 5 is June. Only the distance from this moment
        // matters: +59 minutes is inside the grace period, +61 is past it.
        const juce::Time launcherEnd { 2024, 5, 1, 12, 0 };
    };
}

TEST (DownloadCleanUpRule, OnlyTheTemporaryFolderAsExactTextCounts)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName();

    // The comparison is on text, not on location: with a trailing slash the third folder still
    // names the temporary directory, yet it does not count. An empty path does not count either,
    // even with the right folder.
    const std::tuple<juce::String, juce::String, bool> cases[] = {
        { temp, temp + "/setup.pkg", true },
        { temp, {}, false },
        { temp + "/", temp + "//setup.pkg", false },
        { "/home/u/Downloads/", "/home/u/Downloads//setup.pkg", false },
        { temp + "/sub", temp + "/sub/setup.pkg", false },
    };

    for (const auto& [folder, path, temporary] : cases)
        EXPECT_EQ (DownloadCleanUp::isTemporaryDownload (folder, path), temporary) << folder << " " << path;
}

TEST_F (DownloadCleanUpTest, ARecordedDownloadIsDeletedOnlyAfterTheGracePeriod)
{
    const auto package = download (temporary, "setup.pkg");

    ASSERT_TRUE (cleanUp.schedule (package, launcherEnd));
    EXPECT_TRUE (package.existsAsFile()) << "recording deletes nothing";

    // A start soon after the launcher has ended leaves the package to its installer.
    EXPECT_EQ (cleanUp.removeDue (launcherEnd + juce::RelativeTime::minutes (59)), 0);
    EXPECT_TRUE (package.existsAsFile());
    // The early call has to keep the entry as well as the file, or the later start would have
    // nothing left to delete.
    EXPECT_EQ (cleanUp.getPending(), juce::Array<juce::File> { package });

    // The record is shared: another instance of the program, started later, deletes it.
    DownloadCleanUp laterStart (record, temporary, juce::RelativeTime::hours (1.0));
    EXPECT_EQ (laterStart.removeDue (launcherEnd + juce::RelativeTime::minutes (61)), 1);
    EXPECT_FALSE (package.exists());
    // The deletion was done through the other object, so an empty list here shows that this one
    // follows the shared record and not a list of its own.
    EXPECT_TRUE (cleanUp.getPending().isEmpty());
}

TEST_F (DownloadCleanUpTest, FilesThatAreNotTheRecordedTemporaryDownloadAreNeverDeleted)
{
    const auto inCustom = download (custom, "setup.pkg");
    const auto longer = download (temporary, "longer.pkg", "first");
    const auto sameSize = download (temporary, "same-size.pkg", "first");
    const auto swapped = download (temporary, "swapped.pkg");
    const auto nested = download (temporary.getChildFile ("Tool_INSTALLER"), "inner.pkg");

    // Whole seconds, which is what the file system keeps when a time is set.
    const juce::Time written (2024, 5, 1, 11, 0);

    // Set before schedule runs, since the size and time a file has at that moment are what later
    // tell it from a replacement.
    for (const auto& f : { longer, sameSize })
        ASSERT_TRUE (f.setLastModificationTime (written));

    EXPECT_FALSE (cleanUp.schedule (inCustom, launcherEnd)) << "a folder the user chose";
    EXPECT_FALSE (cleanUp.schedule (nested, launcherEnd)) << "not directly in the temporary folder";
    EXPECT_FALSE (cleanUp.schedule (temporary.getChildFile ("missing.pkg"), launcherEnd));
    ASSERT_TRUE (cleanUp.schedule (longer, launcherEnd));
    ASSERT_TRUE (cleanUp.schedule (sameSize, launcherEnd));
    ASSERT_TRUE (cleanUp.schedule (swapped, launcherEnd));

    // A new download of the same name is someone else's now, told apart by its size
    // alone, or by its modification time alone: the times are set, so that neither case
    // depends on whether two writes fall within one tick of the file system's clock.
    longer.replaceWithText ("second, longer download");
    // The text grew from 5 to 23 bytes and the old time is put back, so only the size differs.
    ASSERT_TRUE (longer.setLastModificationTime (written));
    // "other" is 5 bytes, just like "first", so the one-second shift below is the only difference.
    sameSize.replaceWithText ("other");
    ASSERT_TRUE (sameSize.setLastModificationTime (written + juce::RelativeTime::seconds (1.0)));

    // ... and so is a file swapped for a link.
    swapped.deleteFile();
    // Passing false means an existing file is not overwritten, which is why the old one is deleted
    // first. The link's target holds the same 7 bytes as the recorded file, so its size gives
    // nothing away.
    ASSERT_TRUE (juce::File::createSymbolicLink (swapped, inCustom.getFullPathName(), false));

    // Two days is far beyond the hour, so it cannot be the grace period that keeps these files.
    EXPECT_EQ (cleanUp.removeDue (launcherEnd + juce::RelativeTime::days (2)), 0);
    EXPECT_EQ (longer.loadFileAsString(), "second, longer download");
    EXPECT_EQ (sameSize.loadFileAsString(), "other");
    EXPECT_TRUE (inCustom.existsAsFile());
    EXPECT_TRUE (nested.existsAsFile());
    EXPECT_TRUE (cleanUp.getPending().isEmpty()) << "changed files are forgotten";
}

TEST_F (DownloadCleanUpTest, ADamagedRecordIsTreatedAsEmpty)
{
    record.getParentDirectory().createDirectory();
    // The text breaks off inside the second element, so it is not well-formed XML. The schedule
    // call further down must still succeed and leave just its own entry.
    record.replaceWithText ("<PENDINGDELETIONS><FILE path=\"relative.pkg\"/><FILE");

    EXPECT_EQ (cleanUp.removeDue (launcherEnd), 0);

    const auto package = download (temporary, "setup.pkg");
    ASSERT_TRUE (cleanUp.schedule (package, launcherEnd));
    EXPECT_EQ (cleanUp.getPending(), juce::Array<juce::File> { package });
}

TEST_F (DownloadCleanUpTest, AHostileRecordIsReadAsEmptyWithoutHangingTheStart)
{
    const auto entry = [] (int i) { return "<FILE path=\"/nowhere/" + juce::String (i) + ".pkg\" size=\"1\" modified=\"1\" recorded=\"1\"/>"; };
    juce::String deep, large;

    for (int i = 0; i < 100000; ++i)
        deep << "<a>";

    for (int i = 0; (juce::int64) large.getNumBytesAsUTF8() <= DownloadCleanUp::maximumRecordSize; i += 100)
        for (int j = i; j < i + 100; ++j)
            large << entry (j);

    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
    };

    const Case cases[] = {
        { "a DOCTYPE naming a device without end",
          [] (const juce::File& f) { f.replaceWithText ("<!DOCTYPE PENDINGDELETIONS SYSTEM \"/dev/zero\"><PENDINGDELETIONS>&e;</PENDINGDELETIONS>"); } },
        { "100,000 nested levels", [&] (const juce::File& f) { f.replaceWithText ("<PENDINGDELETIONS>" + deep); } },
        { "a processing instruction followed by text",
          [&] (const juce::File& f) { f.replaceWithText ("<PENDINGDELETIONS>" + entry (1) + "<?x?>t</PENDINGDELETIONS>"); } },
        { "beyond the size limit", [&] (const juce::File& f) { f.replaceWithText ("<PENDINGDELETIONS>" + large + "</PENDINGDELETIONS>"); } },
        { "a link to a device without end", [] (const juce::File& f) { juce::File ("/dev/zero").createSymbolicLink (f, true); } },
        { "a FIFO", [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); } },
    };

    for (const auto& c : cases)
    {
        record.getParentDirectory().createDirectory();
        record.deleteFile();
        c.make (record);

        const auto recordFile = record;
        const auto temporaryFolder = temporary;
        auto pending = std::make_shared<int> (-1);

        ASSERT_TRUE (testing_support::finishesWithin ([recordFile, temporaryFolder, pending]
        {
            DownloadCleanUp atStart (recordFile, temporaryFolder);
            atStart.removeDue();
            *pending = atStart.getPending().size();
        })) << c.what;

        EXPECT_EQ (*pending, 0) << c.what;

        record.deleteFile();
    }
}

//==============================================================================
TEST_F (DownloadCleanUpTest, TheWatchEndsWithTheLauncherAndRecordsOnlyTemporaryDownloads)
{
    struct Case
    {
        const char* what;
        juce::File folder;
        bool temporaryDownload;
        juce::String autoProduct;
        InstallerWatch::Tick end;
    };

    // Blanks count as attended for the watch, whereas InstallerLauncher treats them as unattended
    // when it opens a document. The two rules differ, and both are tested.
    const Case cases[] = {
        { "attended, temporary folder", temporary, true, {}, InstallerWatch::Tick::ended },
        { "unattended, temporary folder", temporary, true, "TVRX", InstallerWatch::Tick::endedQuit },
        { "unattended, custom folder", custom, false, "TVRX", InstallerWatch::Tick::endedQuit },
        { "blanks only are not unattended here", temporary, true, "  ", InstallerWatch::Tick::ended },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto package = download (c.folder, "setup.pkg");
        InstallerWatch watch (cleanUp);

        EXPECT_EQ (watch.tick(), InstallerWatch::Tick::idle);

        watch.watch (startSleeping ("0.5"), package, c.temporaryDownload, c.autoProduct);
        EXPECT_EQ (watch.tick(), InstallerWatch::Tick::running);
        EXPECT_TRUE (cleanUp.getPending().isEmpty());

        // An end is reported once and the next tick is idle again, so the wait has to keep the
        // value from the very call that ended it.
        auto tick = InstallerWatch::Tick::running;
        EXPECT_TRUE (testing_support::waitWithoutPumping ([&] { return (tick = watch.tick()) != InstallerWatch::Tick::running; }));
        EXPECT_EQ (tick, c.end);
        EXPECT_FALSE (watch.isWatching());
        EXPECT_EQ (watch.tick(), InstallerWatch::Tick::idle) << "the watch is over";

        EXPECT_TRUE (package.existsAsFile()) << "never deleted when the launcher ends";
        EXPECT_EQ (cleanUp.getPending().contains (package), c.temporaryDownload);

        package.deleteFile();
        // The next pass expects an empty record while its launcher runs. With the package gone,
        // this call has to drop the entry just made.
        cleanUp.removeDue();
    }
}

TEST_F (DownloadCleanUpTest, ClosingWhileTheLauncherRunsOrBeforeItStartsStillRecordsTheTemporaryDownload)
{
    const auto watched = download (temporary, "watched.pkg");
    const auto unlaunched = download (temporary, "unlaunched.pkg");
    const auto chosen = download (custom, "chosen.pkg");

    {
        InstallerWatch watch (cleanUp);
        watch.watch (startSleeping ("2"), watched, true, {});
        ASSERT_EQ (watch.tick(), InstallerWatch::Tick::running);

        // The close came before the hand-over: nothing was launched.
        watch.keepUnlaunched (unlaunched, true);
        watch.keepUnlaunched (chosen, false);
    }

    const auto pending = cleanUp.getPending();
    EXPECT_TRUE (pending.contains (watched)) << "the close ended the watch before the launcher";
    EXPECT_TRUE (pending.contains (unlaunched));
    EXPECT_FALSE (pending.contains (chosen)) << "a download into a chosen folder is never deleted";
    EXPECT_TRUE (watched.existsAsFile() && unlaunched.existsAsFile());
}

TEST_F (DownloadCleanUpTest, ALauncherThatNeverRanEndsAtTheFirstTick)
{
    const auto package = download (temporary, "setup.pkg");
    InstallerWatch watch (cleanUp);

    // A null process stands for a launcher that failed to start. The package is still recorded and
    // the unattended quit still reported, so neither depends on a real process.
    watch.watch (nullptr, package, true, "TVRX");

    EXPECT_EQ (watch.tick(), InstallerWatch::Tick::endedQuit);
    EXPECT_TRUE (cleanUp.getPending().contains (package));
}

TEST_F (DownloadCleanUpTest, ANewWatchReplacesTheOldOneAndKeepsItsDownloadForCleanUp)
{
    const auto first = download (temporary, "first.pkg");
    const auto second = download (temporary, "second.pkg");
    InstallerWatch watch (cleanUp);

    // The first watch is attended and the second is not, so endedQuit below can only come from the
    // second. The first download must be recorded at the moment of replacement, since its process
    // would sleep for 30 seconds.
    watch.watch (startSleeping ("30"), first, true, {});
    watch.watch (startSleeping ("0.2"), second, true, "TVRX");
    EXPECT_TRUE (cleanUp.getPending().contains (first));

    auto tick = InstallerWatch::Tick::running;
    EXPECT_TRUE (testing_support::waitWithoutPumping ([&] { return (tick = watch.tick()) != InstallerWatch::Tick::running; }));
    EXPECT_EQ (tick, InstallerWatch::Tick::endedQuit) << "only the new launcher is watched";
    EXPECT_TRUE (cleanUp.getPending().contains (second));
}
