/*
 * Runs SettingsFile::open and SettingsFile::reload on real files in temporary folders, then checks
 * both the values in memory and what is left on disk. One helper builds the options, and the path
 * a test fills is the default file of those options, so the file written is the one opened. The
 * first test covers a missing file and a good one; the second takes a table of bad files through
 * open, save and reload, in that order.
 */
#include "SettingsFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>

using testing_support::TemporaryFolder;

namespace
{
    // The folder name is an absolute path, so JUCE's getDefaultFile gives a file inside it,
    // Fetchwright.globals, and not one under the user's home.
    juce::PropertiesFile::Options optionsIn (const juce::File& folder)
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Fetchwright";
        options.filenameSuffix = ".globals";
        options.folderName = folder.getFullPathName() + "/";
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return options;
    }

    const juce::String savedFolder = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                     "  <VALUE name=\"DownloadDestinationPath\" val=\"/saved/\"/>\n</PROPERTIES>\n";

    /** A regular file that is no link: one that the test itself may read. */
    bool isPlainFile (const juce::File& f)
    {
        struct stat info {};
        // lstat does not follow a link, so a link to a device counts as a link, not as its target.
        // A missing file makes lstat fail and gives false too.
        return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
    }

    juce::String repeated (const juce::String& text, int times)
    {
        juce::MemoryOutputStream out;

        for (int i = 0; i < times; ++i)
            out << text;

        return out.toUTF8();
    }
}

TEST (SettingsFile, AGoodFileIsReadAndAMissingOneStartsEmpty)
{
    const TemporaryFolder folder;
    const auto options = optionsIn (folder.getFolder());
    const auto file = options.getDefaultFile();

    auto empty = SettingsFile::open (options);
    EXPECT_TRUE (empty->getAllProperties().getAllKeys().isEmpty());
    EXPECT_FALSE (file.getSiblingFile (file.getFileName() + SettingsFile::setAsideSuffix).exists());
    // A PropertiesFile saves pending changes when destroyed, so this one goes before the test
    // writes its own file at the same path.
    empty.reset();

    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (savedFolder));
    auto settings = SettingsFile::open (options);
    EXPECT_EQ (settings->getValue ("DownloadDestinationPath"), "/saved/");

    SettingsFile::reload (*settings);
    EXPECT_EQ (settings->getValue ("DownloadDestinationPath"), "/saved/");
    EXPECT_FALSE (file.getSiblingFile (file.getFileName() + SettingsFile::setAsideSuffix).exists());
}

TEST (SettingsFile, AHostileFileIsSetAsideAndTheSettingsStartFromTheirDefaults)
{
    // Each of these hangs JUCE's properties reader, crashes it or stalls the start, so
    // each opening runs on a thread with a deadline.
    const auto largeValue = repeated ("x", (int) SettingsFile::maximumSize);

    struct Case
    {
        const char* what;
        // Puts the bad file at the given path. It runs twice for a case, so it must work again
        // once the path has been cleared.
        std::function<void (const juce::File&)> make;
    };

    // Where an entry carries "/saved/", accepting the file would show up as that value. The
    // oversized one is well-formed, and its padding alone is maximumSize characters, so the markup
    // around it takes it past the limit.
    const Case cases[] = {
        { "a DOCTYPE naming a device without end",
          [] (const juce::File& f) { f.replaceWithText ("<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\"><PROPERTIES>"
                                                        "<VALUE name=\"DownloadDestinationPath\" val=\"&e;\"/></PROPERTIES>"); } },
        { "100,000 nested levels",
          [] (const juce::File& f) { f.replaceWithText ("<PROPERTIES><VALUE name=\"DownloadDestinationPath\">" + repeated ("<a>", 100000)); } },
        { "a processing instruction followed by text",
          [] (const juce::File& f) { f.replaceWithText ("<PROPERTIES><VALUE name=\"DownloadDestinationPath\" val=\"/saved/\"/><?x?>t</PROPERTIES>"); } },
        { "beyond the size limit",
          [&] (const juce::File& f) { f.replaceWithText ("<PROPERTIES><VALUE name=\"DownloadDestinationPath\" val=\"/saved/\"/>"
                                                         "<VALUE name=\"pad\" val=\"" + largeValue + "\"/></PROPERTIES>"); } },
        { "a link to a device without end", [] (const juce::File& f) { juce::File ("/dev/zero").createSymbolicLink (f, true); } },
        { "a FIFO", [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); } },
        { "another root", [] (const juce::File& f) { f.replaceWithText ("<OTHER><VALUE name=\"DownloadDestinationPath\" val=\"/saved/\"/></OTHER>"); } },
    };

    for (const auto& c : cases)
    {
        const TemporaryFolder folder;
        const auto options = optionsIn (folder.getFolder());
        const auto file = options.getDefaultFile();
        const auto aside = file.getSiblingFile (file.getFileName() + SettingsFile::setAsideSuffix);
        file.getParentDirectory().createDirectory();
        c.make (file);
        // Taken before the opening moves the file. For the link and the FIFO it stays empty, as
        // reading them would not end or would block; their later comparison is of two empty
        // strings.
        const auto original = isPlainFile (file) ? file.loadFileAsString() : juce::String();

        // Shared with the lambda, which also copies the options: if the deadline passes and the
        // test returns, a thread still running has a valid place for its result.
        auto opened = std::make_shared<std::unique_ptr<juce::PropertiesFile>>();
        ASSERT_TRUE (testing_support::finishesWithin ([options, opened] { *opened = SettingsFile::open (options); })) << c.what;

        auto& settings = **opened;
        EXPECT_EQ (settings.getValue ("DownloadDestinationPath"), "") << c.what;

        // Nothing on disk is lost: the file is kept beside, and a fresh one is written.
        EXPECT_TRUE (aside.exists() || aside.isSymbolicLink()) << c.what;
        EXPECT_EQ (isPlainFile (aside) ? aside.loadFileAsString() : juce::String(), original) << c.what;
        EXPECT_TRUE (settings.save()) << c.what;

        const auto written = juce::parseXML (file.loadFileAsString());
        ASSERT_NE (written, nullptr) << c.what;
        EXPECT_EQ (written->getTagName(), "PROPERTIES") << c.what;

        // A file that turns bad while the program runs is treated the same at the re-read.
        settings.setValue ("DownloadDestinationPath", "/chosen/");
        // With "/chosen/" in memory and on disk, an empty value after the reload shows that the
        // reload cleared it.
        ASSERT_TRUE (settings.save());
        aside.deleteFile();
        // mkfifo fails on a path that exists, so the saved file has to go before the bad one is
        // made again.
        file.deleteFile();
        c.make (file);

        // The lambda holds the shared pointer beside the raw one, which keeps the settings alive
        // for as long as the thread may use them.
        auto* raw = opened->get();
        ASSERT_TRUE (testing_support::finishesWithin ([opened, raw] { SettingsFile::reload (*raw); })) << c.what;
        EXPECT_EQ (settings.getValue ("DownloadDestinationPath"), "") << c.what;
        (*opened)->setNeedsToBeSaved (false);
    }
}
