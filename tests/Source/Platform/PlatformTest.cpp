/*
 * Checks what Platform derives from environment variables, the home folder and its overrides, and
 * how it hands files and addresses to xdg-open. The settings apply to the whole process, so tests
 * change them through ScopedEnvironmentVariable or put overrides back with std::nullopt. The
 * hand-over tests share a fixture with an empty working folder and a recording program named
 * xdg-open. They compare the recorded arguments with those intended and take a new file in that
 * folder as a sign that part of a name was run as a command.
 */
#include "Platform/Platform.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>

using testing_support::RecordingProgram;
using testing_support::ScopedEnvironmentVariable;
using testing_support::TemporaryFolder;

namespace
{
    // Turns files into strings so that whole lists compare in order and a failed check prints
    // readable paths.
    juce::StringArray paths (const juce::Array<juce::File>& files)
    {
        juce::StringArray result;

        for (const auto& f : files)
            result.add (f.getFullPathName());

        return result;
    }
}

TEST (Platform, CountsAsMacAndGivesTheMacPlatformWord)
{
    EXPECT_TRUE (Platform::countsAsMac());
    EXPECT_EQ (Platform::getPlatformWord(), "Mac ");

    // The override holds for the process until std::nullopt removes it, so it must be undone here
    // or later tests would see "Linux ". The space at the end is part of the word.
    Platform::overridePlatformWord (juce::String ("Linux "));
    EXPECT_EQ (Platform::getPlatformWord(), "Linux ");
    Platform::overridePlatformWord (std::nullopt);
    EXPECT_EQ (Platform::getPlatformWord(), "Mac ");
}

TEST (Platform, StandaloneFollowsTheApplicationFactoryUnlessPinned)
{
    // A test binary has no application factory.
    EXPECT_FALSE (Platform::runsInStandaloneApplication());

    // Pinning wins over the check for an application factory, and std::nullopt brings that check
    // back.
    Platform::overrideStandaloneApplication (true);
    EXPECT_TRUE (Platform::runsInStandaloneApplication());
    Platform::overrideStandaloneApplication (std::nullopt);
    EXPECT_FALSE (Platform::runsInStandaloneApplication());
}

TEST (Platform, ApplicationRoots)
{
    struct Case
    {
        // std::nullopt leaves the variable unset, which is a different case from setting it to an
        // empty string.
        std::optional<juce::String> setting;
        juce::StringArray expected;
    };

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();

    // Unset and empty both give the standard folders. Otherwise the setting replaces them and is
    // split at colons, so a space stays part of a folder's name and the order is kept.
    const Case cases[] = {
        { std::nullopt, { "/Applications", home + "/Applications", "/System/Applications" } },
        { juce::String(), { "/Applications", home + "/Applications", "/System/Applications" } },
        { juce::String ("/tmp/apps"), { "/tmp/apps" } },
        { juce::String ("/tmp/a:/tmp/b c:/tmp/d"), { "/tmp/a", "/tmp/b c", "/tmp/d" } },
        // Empty and relative entries name no folder.
        { juce::String ("/tmp/a::relative:/tmp/b:"), { "/tmp/a", "/tmp/b" } },
    };

    for (const auto& c : cases)
    {
        // Lives for one pass of the loop, so no case sees the setting of the one before.
        const ScopedEnvironmentVariable setting ("FETCHWRIGHT_APPLICATIONS", c.setting);
        EXPECT_EQ (paths (Platform::getApplicationRoots()), c.expected) << c.setting.value_or ("(unset)");
    }
}

TEST (Platform, TemporaryFolder)
{
    const TemporaryFolder file;
    // A plain file inside the temporary folder: an absolute path that exists but is no folder.
    const auto notAFolder = file.getChildFile ("file");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));

    // Unset, empty and relative settings fall back to /tmp. An absolute one is taken over without
    // its closing slash and without a check that it is a folder.
    const std::pair<std::optional<juce::String>, juce::String> cases[] = {
        { std::nullopt, "/tmp" },
        { juce::String(), "/tmp" },
        { juce::String ("relative/tmp"), "/tmp" },
        { juce::String ("/var/tmp/"), "/var/tmp" },
        // Named as it is: a download there says what is wrong with it.
        { notAFolder.getFullPathName(), notAFolder.getFullPathName() },
    };

    for (const auto& [setting, expected] : cases)
    {
        const ScopedEnvironmentVariable tmpdir ("TMPDIR", setting);
        EXPECT_EQ (Platform::getTemporaryFolder().getFullPathName(), expected) << setting.value_or ("(unset)");
    }
}

TEST (Platform, UserFoldersComeFromTheDesktopsFolderListWhenItIsAPlainFile)
{
    const TemporaryFolder home;
    // Moves the home folder into a temporary one, so the test neither reads nor changes the real
    // user's list.
    const ScopedEnvironmentVariable homeSetting ("HOME", home.getFolder().getFullPathName());
    const auto list = home.getChildFile (".config/user-dirs.dirs");
    const auto listed = home.getChildFile ("Schreibtisch");
    const auto homePath = home.getFolder().getFullPathName();
    // The .config folder has to exist before the cases can put a list, a FIFO or a link into it.
    list.getParentDirectory().createDirectory();
    listed.createDirectory();

    struct Case
    {
        const char* what;
        // Puts the case's list in place; it runs after the one from the case before has been
        // deleted.
        std::function<void()> make;
        juce::String desktop;
    };

    // A listed folder counts only if its entry is absolute once $HOME is filled in and the folder
    // exists. Opening a FIFO without a writer blocks and /dev/zero never ends, so a lookup that
    // read either would not return; both must give the usual Desktop folder.
    const Case cases[] = {
        { "no list", [] {}, homePath + "/Desktop" },
        { "a listed folder", [&] { list.replaceWithText ("# user-dirs\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"); }, listed.getFullPathName() },
        { "a listed folder that is not there", [&] { list.replaceWithText ("XDG_DESKTOP_DIR=\"$HOME/Gone\"\n"); }, homePath + "/Desktop" },
        { "a relative entry", [&] { list.replaceWithText ("XDG_DESKTOP_DIR=\"Schreibtisch\"\n"); }, homePath + "/Desktop" },
        { "a FIFO", [&] { ASSERT_EQ (::mkfifo (list.getFullPathName().toRawUTF8(), 0600), 0); }, homePath + "/Desktop" },
        { "a link to a device without end", [&] { juce::File ("/dev/zero").createSymbolicLink (list, true); }, homePath + "/Desktop" },
    };

    for (const auto& c : cases)
    {
        // Clears what the last case left, since mkfifo fails on a name that is already taken.
        list.deleteFile();
        c.make();

        // JUCE's own lookup reads the list whole, whatever it is: a thread with a deadline.
        auto found = std::make_shared<std::pair<juce::String, juce::String>>();
        // The result is shared by value with the thread, so one that misses its deadline still has
        // somewhere to write after the test has moved on.
        ASSERT_TRUE (testing_support::finishesWithin ([found]
        {
            *found = { Platform::getUserApplicationDataFolder().getFullPathName(), Platform::getUserDesktopFolder().getFullPathName() };
        }, 5000)) << c.what << " held the start";

        // The list names the desktop here, so the settings folder has to stay the same in all
        // cases.
        EXPECT_EQ (found->first, homePath + "/.config") << c.what;
        EXPECT_EQ (found->second, c.desktop) << c.what;
    }
}

TEST (Platform, Addresses)
{
    {
        // Removes the variables for this block alone, so the built-in addresses are seen even
        // where the tests run with their own settings.
        const ScopedEnvironmentVariable server ("FETCHWRIGHT_SERVER", std::nullopt);
        const ScopedEnvironmentVariable help ("FETCHWRIGHT_HELP_URL", std::nullopt);

        EXPECT_TRUE (Platform::getServerRoot().startsWith ("https://"));
        EXPECT_TRUE (Platform::getServerRoot().endsWithChar ('/'));
        EXPECT_EQ (Platform::getCatalogueAddress(), Platform::getServerRoot() + "xmldownloads.asp");
        EXPECT_EQ (Platform::getDownloadCounterAddress(), Platform::getServerRoot() + "?a=dl&b=");
        EXPECT_TRUE (Platform::getHelpPageAddress().startsWith ("https://"));
        EXPECT_TRUE (Platform::getHelpPageAddress().endsWith ("/help/"));
    }

    const ScopedEnvironmentVariable server ("FETCHWRIGHT_SERVER", juce::String ("http://127.0.0.1:8123/site/"));
    const ScopedEnvironmentVariable help ("FETCHWRIGHT_HELP_URL", juce::String ("http://127.0.0.1:8123/help/"));

    EXPECT_EQ (Platform::getServerRoot(), "http://127.0.0.1:8123/site/");
    EXPECT_EQ (Platform::getCatalogueAddress(), "http://127.0.0.1:8123/site/xmldownloads.asp");
    EXPECT_EQ (Platform::getDownloadCounterAddress(), "http://127.0.0.1:8123/site/?a=dl&b=");
    EXPECT_EQ (Platform::getHelpPageAddress(), "http://127.0.0.1:8123/help/");

    // A root given without its closing "/" still yields the documents below it.
    const ScopedEnvironmentVariable bare ("FETCHWRIGHT_SERVER", juce::String ("http://127.0.0.1:8123"));
    EXPECT_EQ (Platform::getCatalogueAddress(), "http://127.0.0.1:8123/xmldownloads.asp");
}

//==============================================================================
class PlatformHandOver : public ::testing::Test
{
protected:
    PlatformHandOver()
    {
        // A shell would run the injected commands in the current folder.
        previousWorkingDirectory = juce::File::getCurrentWorkingDirectory();
        workingDirectory.getFolder().setAsCurrentWorkingDirectory();
    }

    ~PlatformHandOver() override
    {
        // This body runs before the members are destroyed, so the process has left the temporary
        // folder by the time its object goes.
        previousWorkingDirectory.setAsCurrentWorkingDirectory();
    }

    // The test files lie in the download folder, so the working folder has to stay empty. The
    // second check covers a command that ran in the download folder instead.
    bool anythingElseRan() const
    {
        return workingDirectory.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories) != 0
            || downloads.getChildFile ("pwned").exists();
    }

    juce::File makeHostileFile (const juce::String& name)
    {
        auto file = downloads.getChildFile (name);
        // The file is itself a working script: if it were executed rather than handed over, it
        // would leave a file in the working folder.
        file.replaceWithText ("#!/bin/sh\ntouch pwned-by-running\n");
        file.setExecutePermission (true);
        return file;
    }

    TemporaryFolder workingDirectory, downloadFolder;
    // Initialised from downloadFolder, so it has to be declared after it.
    juce::File downloads { downloadFolder.getFolder() };
    juce::File previousWorkingDirectory;
    RecordingProgram xdgOpen { "xdg-open" };
};

// Names that a shell would split, expand or run: quotes, backticks, $( ), a semicolon, a pipe and
// a redirection. The one with a leading dash looks like an option to a program that gets the bare
// name, and the line break would end a command early. The plain name shows that the ordinary case
// works.
static const char* const hostileNames[] = {
    "plain.pkg",
    "two words 'and' \"quotes\".pkg",
    "a`touch pwned`.pkg",
    "$(touch pwned).zip",
    "semi;touch pwned;.dmg",
    "-rf starts with a dash.pkg",
    "new\nline & back\\slash | pipe > out.pkg",
};

TEST_F (PlatformHandOver, InstallerGetsThePathAsItsOneArgument)
{
    int expectedCalls = 0;

    for (const auto* name : hostileNames)
    {
        const auto file = makeHostileFile (name);
        // Null means that nothing was started. Otherwise the returned process can be waited for
        // and asked for its exit code.
        auto process = Platform::startInstaller (file);
        ASSERT_NE (process, nullptr) << name;
        EXPECT_TRUE (process->waitForProcessToFinish (5000)) << name;
        EXPECT_EQ (process->getExitCode(), 0u) << name;

        // The count grows with each name, so the last recorded call belongs to this file and not
        // to the one before.
        ASSERT_TRUE (xdgOpen.waitForCalls (++expectedCalls)) << name;
        // Comparing whole argument lists also catches a path that was split at its spaces or
        // joined by an extra option.
        EXPECT_EQ (xdgOpen.getCalls().getLast(), juce::StringArray (file.getFullPathName())) << name;
    }

    EXPECT_FALSE (anythingElseRan());
}

TEST_F (PlatformHandOver, DocumentsFoldersAndPagesReachTheHelperUnchanged)
{
    const auto file = makeHostileFile ("a`touch pwned` $(touch pwned) \"q\".txt");

    ASSERT_TRUE (Platform::openDocument (file));
    ASSERT_TRUE (xdgOpen.waitForCalls (1));
    EXPECT_EQ (xdgOpen.getCalls()[0], juce::StringArray (file.getFullPathName()));

    // Revealing a file opens its folder; revealing a folder opens the folder.
    ASSERT_TRUE (Platform::revealInFileManager (file));
    // Each call is waited for before the next begins, because the checks below rely on the order
    // of the recorded calls.
    ASSERT_TRUE (xdgOpen.waitForCalls (2));
    ASSERT_TRUE (Platform::revealInFileManager (downloads));
    ASSERT_TRUE (xdgOpen.waitForCalls (3));
    EXPECT_EQ (xdgOpen.getCalls()[1], juce::StringArray (downloads.getFullPathName()));
    EXPECT_EQ (xdgOpen.getCalls()[2], juce::StringArray (downloads.getFullPathName()));

    // The same shell syntax inside a valid web address: it has to reach the helper as it is,
    // neither run nor escaped.
    const juce::String page ("https://example.invalid/help/?q=$(touch pwned)&r=`touch pwned`");
    ASSERT_TRUE (Platform::openWebPage (page));
    ASSERT_TRUE (xdgOpen.waitForCalls (4));
    EXPECT_EQ (xdgOpen.getCalls()[3], juce::StringArray (page));

    EXPECT_FALSE (anythingElseRan());
}

TEST_F (PlatformHandOver, RefusesWhatIsNotAFileOrWebAddress)
{
    EXPECT_EQ (Platform::startInstaller (juce::File()), nullptr);
    EXPECT_FALSE (Platform::openDocument (juce::File()));

    // Nothing, an option, a script, a relative path and a scheme other than http or https: none of
    // them may reach the helper.
    for (const auto* address : { "", "--help", "javascript:alert(1)", "relative/page.html", "ftp://host/file" })
        EXPECT_FALSE (Platform::openWebPage (address)) << address;

    // The helper runs as a process of its own, so a call made by mistake needs a moment to be
    // recorded before the list can be trusted to be empty.
    testing_support::pump (200);
    EXPECT_TRUE (xdgOpen.getCalls().isEmpty());
}
