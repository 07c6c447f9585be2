/*
 * Drives a whole MainComponent through its start, its settings, the catalogue reply, the
 * extra-file list, downloads and closing, and checks what it shows, stores and launches. The base
 * fixture points the environment at throwaway folders, and the derived one adds a loopback server
 * that plays the catalogue. Environment, settings file and server replies have to be in place
 * before a MainComponent is built, because its constructor reads the first two and posts the
 * "Start" that asks for the catalogue. From then on a test must pump the message loop to see
 * results, and mostly acts through send(), StartDownload() or the dialog's keys.
 */
#include "lists/TvoCustomComboBox.h"
#include "LoopbackHttpServer.h"
#include "MainComponent.h"
#include "Platform/FontListWarmUp.h"
#include "PluginUI.h"
#include "Screens/TvoDialogWindow.h"
#include "TestSupport.h"
#include "ZipBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::ScopedEnvironmentVariable;
using testing_support::TemporaryFolder;

namespace
{
    /** A throwaway home with no settings, no installed products and a catalogue server
        that refuses every connection. */
    class MainComponentTest : public ::testing::Test
    {
    protected:
        // The path is spelled out here rather than asked of the component, so a change of the
        // settings location makes FirstStartWritesAnEmptySettingsFile fail instead of going
        // unnoticed.
        juce::File settingsFile() const
        {
            return home.getChildFile (".config/Tarvello/Fetchwright/Fetchwright.globals");
        }

        // Has to run before the MainComponent it is meant for is built, since the folder is
        // restored at start. The folder goes into the XML as it is, so a name holding a quote, an
        // ampersand or an angle bracket would give a file that does not parse.
        void saveDownloadFolder (const juce::String& folder)
        {
            // The throwaway home starts without the .config tree, and writing the file does not
            // create its folders.
            settingsFile().getParentDirectory().createDirectory();
            settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                            "  <VALUE name=\"DownloadDestinationPath\" val=\"" + folder + "\"/>\n"
                                            "</PROPERTIES>\n");
        }

        // A label that cannot be found yields a text of its own, so the comparison in the test
        // fails with a readable message instead of a null pointer being followed.
        static juce::String labelText (MainComponent& main, const char* id)
        {
            auto* label = main.getInterface()->getLabel (id);
            return label != nullptr ? label->getText() : juce::String ("(no label)");
        }

        /** The folder stored in the settings file, as the file holds it now. */
        juce::String savedDownloadFolder() const
        {
            // Goes back to the disk on each call, so it can be polled while a delayed save is
            // pending. A file that does not exist or does not parse gives a null document and ends
            // in the empty string, just as a file without the entry does; the first matching entry
            // wins.
            if (const auto xml = juce::parseXML (settingsFile().loadFileAsString()))
                for (const auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                    if (value->getStringAttribute ("name") == MainComponent::downloadFolderKey)
                        return value->getStringAttribute ("val");

            return {};
        }

        // Null when the id is unknown or the component found is not a button, because dynamic_cast
        // passes a null pointer on.
        static juce::Button* customPathSwitch (MainComponent& main)
        {
            return dynamic_cast<juce::Button*> (main.getInterface()->getChildComponentByID ("btn_UseCustomPath"));
        }

        // JUCE works the folder out at the time of the call, so the answer belongs to the
        // environment in force then. It has no slash at its end, unlike a folder chosen by the
        // user.
        static juce::String temporaryFolder()
        {
            return juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName();
        }

        // Members are built in the order written and destroyed in reverse. The folders therefore
        // exist before the variables that name them are set, and are removed after those variables
        // have gone out of scope.
        TemporaryFolder homeFolder, applications;
        juce::File home { homeFolder.getFolder() };
        ScopedEnvironmentVariable homeSetting { "HOME", home.getFullPathName() };
        // Unset, not empty: under the XDG convention a value inherited from the person running the
        // tests would stand in for ~/.config, and settingsFile() would then point to the wrong
        // place.
        ScopedEnvironmentVariable xdgConfig { "XDG_CONFIG_HOME", std::nullopt };
        // The folder is empty at first, so a scan finds no installed products unless a test puts
        // bundles into it.
        ScopedEnvironmentVariable roots { "FETCHWRIGHT_APPLICATIONS", applications.getFolder().getFullPathName() };
        ScopedEnvironmentVariable server { "FETCHWRIGHT_SERVER", juce::String ("http://127.0.0.1:9/") };
    };
}

TEST_F (MainComponentTest, FirstStartWritesAnEmptySettingsFile)
{
    // Proves that the file found further down was written by the constructor and was not there
    // already.
    ASSERT_FALSE (settingsFile().exists());

    MainComponent main (juce::StringArray {});

    EXPECT_EQ (main.getSettingsFile(), settingsFile());
    ASSERT_TRUE (settingsFile().existsAsFile());

    const auto xml = juce::parseXML (settingsFile());
    // Asserted rather than expected, since the next two lines follow the pointer.
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    // Defaults are not written out: the root element stands alone until something is stored.
    EXPECT_EQ (xml->getNumChildElements(), 0);
}

TEST_F (MainComponentTest, CommandLineChoosesTheMode)
{
    // The first argument alone decides. An empty first one means attended mode even when another
    // follows, so { "", "abc" } gives "", while { "Velvet Keys", "second" } gives "Velvet Keys"
    // and drops the rest.
    const std::pair<juce::StringArray, juce::String> cases[] = {
        { {}, "" },
        { { "" }, "" },
        { { "", "abc" }, "" },
        { { "abc" }, "abc" },
        { { "Velvet Keys", "second" }, "Velvet Keys" },
    };

    for (const auto& [arguments, expected] : cases)
    {
        // The arguments go in through the constructor, so each case needs a component of its own.
        MainComponent main (arguments);
        EXPECT_EQ (main.getAutoProduct(), expected) << arguments.joinIntoString ("|");
    }
}

TEST_F (MainComponentTest, WithoutASavedFolderDownloadsGoToTheTemporaryFolder)
{
    MainComponent main (juce::StringArray {});

    EXPECT_EQ (main.getDownloadFolder(), juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
    // The closing slash tells the two kinds of folder apart: a saved or chosen one carries it, the
    // temporary one does not.
    EXPECT_FALSE (main.getDownloadFolder().endsWithChar ('/'));
    EXPECT_EQ (labelText (main, "lbl_CustomPath"), MainComponent::temporaryFolderText);
}

TEST_F (MainComponentTest, TheSavedFolderIsRestoredOnlyInAttendedMode)
{
    saveDownloadFolder ("/srv/downloads/");

    {
        // The braces end this component before the next one starts, so both read the same settings
        // file one after the other and not side by side.
        MainComponent main (juce::StringArray {});
        EXPECT_EQ (main.getDownloadFolder(), "/srv/downloads/");
        EXPECT_EQ (labelText (main, "lbl_CustomPath"), "Download to: /srv/downloads/");

        auto* customPath = dynamic_cast<juce::Button*> (main.getInterface()->getChildComponentByID ("btn_UseCustomPath"));
        ASSERT_NE (customPath, nullptr);
        EXPECT_TRUE (customPath->getToggleState());
    }

    {
        // A non-empty first argument makes this an unattended start. The saved folder is then
        // passed over: downloads go to the temporary folder and the switch shows off, although the
        // file still names /srv/downloads/.
        MainComponent main (juce::StringArray { "abc" });
        EXPECT_EQ (main.getDownloadFolder(), juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
        EXPECT_EQ (labelText (main, "lbl_CustomPath"), MainComponent::temporaryFolderText);

        auto* customPath = dynamic_cast<juce::Button*> (main.getInterface()->getChildComponentByID ("btn_UseCustomPath"));
        ASSERT_NE (customPath, nullptr);
        EXPECT_FALSE (customPath->getToggleState());
    }

    // The saved value is kept as it was.
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("/srv/downloads/"));
}

TEST_F (MainComponentTest, BuildsTheInterfaceWithTheExtraFileControlsHidden)
{
    MainComponent main (juce::StringArray {});
    auto* ui = main.getInterface();
    ASSERT_NE (ui, nullptr);

    EXPECT_EQ (main.getInterfaceProductName(), "Tarvello Installer");
    EXPECT_EQ (ui->tabbedComponent->getNumTabs(), 1);
    // A depth of 0 leaves no room for a tab bar, so the single tab's content has the whole area to
    // itself.
    EXPECT_EQ (ui->tabbedComponent->getTabBarDepth(), 0);

    for (const auto* id : { "cmb_SelectExtraFile", "btn_DownloadExtraFile" })
    {
        auto* widget = ui->getChildComponentByID (id);
        ASSERT_NE (widget, nullptr) << id;
        EXPECT_FALSE (widget->isVisible()) << id;
    }

    // The counterpart to the loop above: a control that should be seen is visible, so the two
    // extra-file controls are hidden on their own account and not along with everything else.
    EXPECT_TRUE (ui->getChildComponentByID ("lbl_Title")->isVisible());
}

TEST_F (MainComponentTest, TheProductViewportFillsTheMainTab)
{
    MainComponent main (juce::StringArray {});
    auto& viewport = main.getProductViewport();

    EXPECT_EQ (viewport.getParentComponent(), main.getInterface()->tabbedComponent->getTabContentComponentByTabName ("MAIN"));
    // In an interface 1024 wide this leaves a margin of 10 on both sides (10 + 1004 = 1014). The
    // lower edge lies at 80 + 566 = 646.
    EXPECT_EQ (viewport.getBounds(), juce::Rectangle<int> (10, 80, 1004, 566));
    EXPECT_EQ (viewport.getViewedComponent(), &main.getProductGrid());
    // The grid gives up the width of the vertical scroll bar, which is shown even without
    // products. Were it as wide as the viewport, it would stick out under that bar and call for a
    // horizontal one.
    EXPECT_EQ (main.getProductGrid().getWidth(), 1004 - viewport.getScrollBarThickness());
    EXPECT_TRUE (viewport.isVerticalScrollBarShown());
    EXPECT_FALSE (viewport.isHorizontalScrollBarShown());
}

TEST_F (MainComponentTest, ScalesAndCentresTheInterface)
{
    struct Case { int width, height; float scale; juce::Rectangle<int> shownArea; };

    // One scale serves both directions, the smaller of width / 1024 and height / 768, and what is
    // left over is split evenly. 2048 x 768 gives min (2, 1) = 1 and a left edge of (2048 - 1024)
    // / 2 = 512; 1024 x 1536 gives 1 and a top edge of (1536 - 768) / 2 = 384; 512 x 384 gives 0.5
    // with nothing left over.
    const Case cases[] = {
        { 1024, 768, 1.0f, { 0, 0, 1024, 768 } },
        { 2048, 768, 1.0f, { 512, 0, 1024, 768 } },
        { 512, 384, 0.5f, { 0, 0, 512, 384 } },
        { 1024, 1536, 1.0f, { 0, 384, 1024, 768 } },
    };

    for (const auto& c : cases)
    {
        MainComponent main (juce::StringArray {});
        main.setSize (c.width, c.height);
        auto* ui = main.getInterface();

        const auto transform = ui->getTransform();
        EXPECT_FLOAT_EQ (transform.mat00, c.scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ (transform.mat11, c.scale) << c.width << "x" << c.height;
        // getLocalArea carries the interface's bounds through its transform into the window, so
        // this covers scale and position together.
        EXPECT_EQ (main.getLocalArea (ui, ui->getLocalBounds()), c.shownArea) << c.width << "x" << c.height;
    }
}

TEST_F (MainComponentTest, StartShowsTheBusyDialogOverTheWindow)
{
    MainComponent main (juce::StringArray {});
    auto* dialog = main.getDialog();
    ASSERT_NE (dialog, nullptr);

    // As a child of the interface, the dialog is scaled and centred along with it when the window
    // changes size.
    EXPECT_EQ (dialog->getParentComponent(), main.getInterface());
    // Still hidden, because no message has been delivered since the constructor returned.
    EXPECT_FALSE (dialog->isVisible());

    // "Start" was posted by the constructor and arrives through the message loop.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return dialog->isVisible(); }, 2000));
    EXPECT_EQ (dialog->mode, TvoDialogWindow::busy);
    EXPECT_EQ (dialog->title, "Please wait...");
    EXPECT_EQ (dialog->text, "Downloading file list...");

    // 400 x 200 at scale 1.25, centred over the 1024 x 768 interface.
    const auto shown = main.getLocalArea (dialog, dialog->getLocalBounds().toFloat());
    // Scaled, the box measures 500 x 250, so its left edge is (1024 - 500) / 2 = 262 and its top
    // edge (768 - 250) / 2 = 259. The tolerance of one pixel takes up rounding in the transform.
    EXPECT_NEAR (shown.getX(), 262.0f, 1.0f);
    EXPECT_NEAR (shown.getY(), 259.0f, 1.0f);
    EXPECT_NEAR (shown.getWidth(), 500.0f, 1.0f);
    EXPECT_NEAR (shown.getHeight(), 250.0f, 1.0f);

    // The message is handed over directly instead of being posted; the dialog's disappearance is
    // still waited for with the loop running.
    main.actionListenerCallback ("CloseDialog");
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return ! dialog->isVisible(); }, 2000));
}

TEST_F (MainComponentTest, OtherMessagesAndKeysChangeNothing)
{
    MainComponent main (juce::StringArray {});
    // Lets the "Start" posted by the constructor arrive first. Otherwise it could open the dialog
    // between the two looks at its visibility and be mistaken for the effect of one of the
    // messages below.
    testing_support::pump (50);
    const auto visible = main.getDialog()->isVisible();

    main.actionListenerCallback ("CloseDownloader");
    // Message names are compared with their case: "start" must not act as "Start" does.
    main.actionListenerCallback ("start");
    main.actionListenerCallback ("Unknown");
    EXPECT_EQ (main.getDialog()->isVisible(), visible);

    // A result of false tells JUCE that the key was not used, so it is offered to other
    // components, even for Return and Escape.
    for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress ('a') })
        EXPECT_FALSE (main.keyPressed (key, &main));
}

TEST_F (MainComponentTest, AnUnreadableSettingsFileIsSetAsideAndTheDefaultsApply)
{
    // Too large to be read: the saved folder in it is not used, the file is kept beside
    // and a fresh one in JUCE's format takes its place.
    saveDownloadFolder ("/saved/");
    juce::MemoryOutputStream padding;

    // Each entry holds 1,000 characters of value plus its markup, so 1,100 of them add more than
    // 1.1 million bytes.
    for (int i = 0; i < 1100; ++i)
        padding << "  <VALUE name=\"pad" << i << "\" val=\"" << juce::String::repeatedString ("x", 1000) << "\"/>\n";

    // The padding goes in front of the closing tag, which keeps the document well formed. Its size
    // is then the reason it is refused, not its syntax.
    const auto text = settingsFile().loadFileAsString().replace ("</PROPERTIES>", padding.toString() + "</PROPERTIES>");
    ASSERT_TRUE (settingsFile().replaceWithText (text));
    // Read back from the disk instead of reusing the string, because replaceWithText may write
    // other line ends than the string has.
    const auto original = settingsFile().loadFileAsString();

    MainComponent main (juce::StringArray {});

    EXPECT_EQ (main.getDownloadFolder(), juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
    EXPECT_EQ (labelText (main, "lbl_CustomPath"), MainComponent::temporaryFolderText);
    EXPECT_EQ (settingsFile().getSiblingFile ("Fetchwright.globals.unreadable").loadFileAsString(), original);

    const auto written = juce::parseXML (settingsFile().loadFileAsString());
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getTagName(), "PROPERTIES");
    // The fresh file starts empty: neither the padding nor the saved folder is carried over from
    // the one set aside.
    EXPECT_EQ (written->getNumChildElements(), 0);
}

namespace
{
    /** Once its time is up, opens each FIFO for writing, again and again until it is
        destroyed: a reader waiting in open() for one of them then gets past it (and reads
        an empty file), so that a start that waits on a FIFO ends and fails by name
        instead of hanging. */
    class FifoWatchdog final
    {
    public:
        // The thread starts while the object is still being initialised. That is sound because it
        // is the last member declared: the list, the flag and the counter are ready before the
        // lambda can touch them.
        FifoWatchdog (juce::Array<juce::File> fifosToOpen, int afterMs)
            : fifos (std::move (fifosToOpen)),
              thread ([this, afterMs]
              {
                  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (afterMs);

                  // Waits in slices of 10 ms rather than in one long sleep, so that the destructor
                  // is held up for one slice at most and not for what remains of afterMs.
                  while (! stop && std::chrono::steady_clock::now() < deadline)
                      std::this_thread::sleep_for (std::chrono::milliseconds (10));

                  while (! stop)
                  {
                      for (const auto& fifo : fifos)
                      {
                          // Without O_NONBLOCK this call would itself hang until a reader came.
                          // With it, opening a FIFO for writing fails at once (ENXIO) when nobody
                          // has it open for reading, so on a FIFO a valid descriptor means that a
                          // reader was there.
                          const auto fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);

                          if (fd >= 0)
                          {
                              // Counted before the descriptor is closed: closing is what gives the
                              // reader its end of file and lets it go on, so the step is on record
                              // by the time a start held up here returns.
                              ++stepsIn;
                              ::close (fd);
                          }
                      }

                      std::this_thread::sleep_for (std::chrono::milliseconds (10));
                  }
              })
        {
        }

        ~FifoWatchdog()
        {
            // The flag has to be set before the join, as both loops of the thread run until they
            // see it.
            stop = true;
            thread.join();
        }

        /** How often a reader was found waiting on a FIFO and let through. */
        int getStepsIn() const noexcept { return stepsIn; }

    private:
        juce::Array<juce::File> fifos;
        // Written by the destroying thread and read by the watchdog's, hence atomic; the counter
        // travels the other way.
        std::atomic<bool> stop { false };
        std::atomic<int> stepsIn { 0 };
        // Must stay the last member, since its function uses the three above as soon as it runs.
        std::thread thread;
    };
}

TEST_F (MainComponentTest, FifosInPlaceOfTheFilesReadAtStartAreSetAsideWithoutWaiting)
{
    // All four places are prepared before the component exists: the settings, the record of
    // pending deletions, the property list of one bundle and the XDG user folders file. Opening a
    // FIFO for reading normally blocks until a writer appears, so a plain open of any of them
    // would stop the start.
    const auto bundles = applications.getFolder();
    const auto pendingDeletions = settingsFile().getSiblingFile (DownloadCleanUp::recordFileName);
    const juce::Array<juce::File> fifos {
        settingsFile(),
        pendingDeletions,
        bundles.getChildFile ("Tvo Pipe.app/Contents/Info.plist"),
        home.getChildFile (".config/user-dirs.dirs"),
    };

    for (const auto& fifo : fifos)
    {
        fifo.getParentDirectory().createDirectory();
        ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0) << fifo.getFullPathName();
    }

    // A readable bundle beside the FIFO shows that the scan went on past it.
    bundles.getChildFile ("Tvo Synth.app/Contents").createDirectory();
    // The bundle is called "Tvo Synth.app" but names itself "Synth". The name expected further
    // down shows that it is taken from the property list and not from the folder.
    bundles.getChildFile ("Tvo Synth.app/Contents/Info.plist").replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>CFBundleName</key><string>Synth</string><key>CFBundleShortVersionString</key><string>1.2</string>"
        "<key>CFBundleIdentifier</key><string>com.tarvello.synth</string></dict></plist>");

    // Declared outside the braces, so that the component outlives the watchdog and is examined
    // after the watchdog thread has ended.
    std::unique_ptr<MainComponent> main;

    {
        // Ten seconds is far more than a start should need, so in a good run the watchdog does
        // nothing and its count stays 0. If the constructor does block, it is let through after
        // that time and the next check reports it.
        const FifoWatchdog watchdog (fifos, 10000);
        main = std::make_unique<MainComponent> (juce::StringArray {});
        EXPECT_EQ (watchdog.getStepsIn(), 0) << "the start waited on a FIFO until the watchdog opened it";
    }

    EXPECT_EQ (main->getSettingsFile(), settingsFile());
    EXPECT_EQ (main->getDownloadFolder(), temporaryFolder());

    // One entry from two bundles: the one whose property list is a FIFO is passed over without
    // ending the scan.
    ASSERT_EQ (main->getInstalledApps().size(), 1);
    EXPECT_EQ (main->getInstalledApps()[0].name, "Synth");

    // The settings FIFO is set aside like any unreadable settings file; a fresh file takes its place.
    const auto aside = settingsFile().getSiblingFile ("Fetchwright.globals.unreadable");
    // lstat looks at the type of the file without opening it. Reading the one set aside, as the
    // previous test does, would block here, because it is still a FIFO.
    struct stat info {};
    EXPECT_TRUE (::lstat (aside.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode));
    EXPECT_TRUE (::lstat (settingsFile().getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode));
}

//==============================================================================
namespace
{
    /** The main component against a real catalogue server on 127.0.0.1. */
    class MainComponentCatalogueTest : public MainComponentTest
    {
    protected:
        // To be called before the component is built, or at least before the loop is pumped, since
        // the request goes out once "Start" has arrived.
        void serveCatalogue (const LoopbackHttpServer::Reply& reply)
        {
            server.setReply ("/site/xmldownloads.asp", reply);
        }

        /** Waits for the busy dialog to give way to what the reply brings. */
        static bool waitForTheReply (MainComponent& main)
        {
            // Two waits are needed because the dialog is hidden before "Start" arrives as well as
            // after a good reply. Going straight to the second condition would report success
            // before anything had been requested; a mode above 0 shows that the dialog has been
            // put to use. A timeout in either wait gives false.
            auto* dialog = main.getDialog();

            // First "Start" opens the busy box; the reply may replace it within the same pump.
            return testing_support::pumpUntil ([&] { return dialog->mode > 0; }, 2000)
                && testing_support::pumpUntil ([&] { return dialog->mode != TvoDialogWindow::busy || ! dialog->isVisible(); }, 8000);
        }

        // Has to come before serverRoot, which asks it for its URL. The base class has already set
        // the same variable to a refusing address by then, and the setting made here, being the
        // later one, is in force during the test.
        LoopbackHttpServer server;
        ScopedEnvironmentVariable serverRoot { "FETCHWRIGHT_SERVER", server.getUrl ("/site/") };
    };
}

TEST_F (MainComponentCatalogueTest, FailedRepliesShowTheirNotice)
{
    // Two kinds of failure with a text each. An error status counts as an unavailable server,
    // whatever page comes with it. A reply that arrives but is no catalogue counts as invalid: a
    // document with another root element, plain text, or a processing instruction inside the right
    // root element.
    const std::pair<LoopbackHttpServer::Reply, juce::String> cases[] = {
        { LoopbackHttpServer::Reply::htmlError (500), "The server is temporarily unavailable, please try later." },
        { LoopbackHttpServer::Reply::htmlError (404), "The server is temporarily unavailable, please try later." },
        { LoopbackHttpServer::Reply::text ("<html><body>maintenance</body></html>"), "The information received from the server is invalid. Please try again later." },
        { LoopbackHttpServer::Reply::text ("no xml at all"), "The information received from the server is invalid. Please try again later." },
        { LoopbackHttpServer::Reply::text ("<Downloads><?x?>a</Downloads>"), "The information received from the server is invalid. Please try again later." },
    };

    for (const auto& [reply, text] : cases)
    {
        // The reply is replaced before the next component starts, and each component asks once, so
        // the cases do not mix.
        serveCatalogue (reply);
        MainComponent main (juce::StringArray {});

        ASSERT_TRUE (waitForTheReply (main)) << text;
        EXPECT_TRUE (main.getDialog()->isVisible());
        EXPECT_EQ (main.getDialog()->mode, TvoDialogWindow::notice);
        EXPECT_EQ (main.getDialog()->title, "ERROR!");
        EXPECT_EQ (main.getDialog()->text, text);
    }
}

TEST_F (MainComponentCatalogueTest, AnUnreachableServerShowsTheUnavailableNotice)
{
    // Set on top of the fixture's value for this test alone. A refused connection leads to the
    // same notice as an error status does.
    const ScopedEnvironmentVariable closed ("FETCHWRIGHT_SERVER", server.getRefusedUrl ("/"));
    MainComponent main (juce::StringArray {});

    ASSERT_TRUE (waitForTheReply (main));
    EXPECT_EQ (main.getDialog()->title, "ERROR!");
    EXPECT_EQ (main.getDialog()->text, "The server is temporarily unavailable, please try later.");
}

TEST_F (MainComponentCatalogueTest, AGoodCatalogueClosesTheBusyDialogAndFillsTheExtraFileList)
{
    // The first two entries share a name but not a category. The one with CAT 1 is a product and
    // stays out of the list; the two with CAT 5 are the extra files, so three entries make two
    // items.
    serveCatalogue (LoopbackHttpServer::Reply::text (
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<Downloads BaseURL=\"http://127.0.0.1:9/files/\">"
        "<File DIDN=\"11\" CAT=\"1\" Installer=\"1\" Mac=\"1\" VersionString=\"1.2\" FileURL=\"velvet.pkg\" ImageURL=\"velvet.png\">Velvet Keys</File>"
        "<File DIDN=\"12\" CAT=\"5\" Installer=\"1\" Mac=\"1\" Windows=\"1\" VersionString=\"1.2\" FileURL=\"velvet-win.zip\">Velvet Keys</File>"
        "<File DIDN=\"13\" CAT=\"5\" Linux=\"1\" FileURL=\"manual.pdf\">Manual</File>"
        "</Downloads>"));

    MainComponent main (juce::StringArray {});
    ASSERT_TRUE (waitForTheReply (main));
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return ! main.getDialog()->isVisible(); }, 2000));

    auto* combo = dynamic_cast<TvoCustomComboBox*> (main.getInterface()->getChildComponentByID ("cmb_SelectExtraFile"));
    ASSERT_NE (combo, nullptr);
    ASSERT_EQ (combo->items.size(), 2);
    // The platforms appear in a fixed order and not in that of the attributes, for the entry
    // states Mac before Windows. The version is added when there is one, which is why "Manual -
    // Linux" ends without it.
    EXPECT_EQ (combo->items[0]->getText(), "Velvet Keys - Windows - Mac v.1.2");
    EXPECT_EQ (combo->items[1]->getText(), "Manual - Linux");
    // Ids follow the position in the whole catalogue, counted from 0 with the products included.
    // "Manual" is the third entry and so has id 2, although it is the second item in the list.
    EXPECT_EQ (combo->selectedId, 2);
}

TEST_F (MainComponentCatalogueTest, ProductsBecomeTilesWithTheirInstallStateAndAskBeforeDownloading)
{
    // Installed: Velvet Keys 1.0 (an update is offered) and Drift Echo 2.0 (current).
    for (const auto& [name, version] : { std::pair<const char*, const char*> { "Velvet Keys", "1.0" }, { "Drift Echo", "2.0" } })
    {
        const auto contents = applications.getChildFile (juce::String (name) + ".app/Contents");
        contents.createDirectory();
        // Both bundles have the same identifier and the catalogue entries carry none, so an
        // installed product can be matched to its entry by name alone.
        contents.getChildFile ("Info.plist").replaceWithText (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
            "<key>CFBundleName</key><string>" + juce::String (name) + "</string>"
            "<key>CFBundleShortVersionString</key><string>" + version + "</string>"
            "<key>CFBundleIdentifier</key><string>com.tarvello.demo</string></dict></plist>");
    }

    // Twice the width of a tile (2 x 324 = 648), filled with a colour that the caption check below
    // does not look for.
    juce::Image picture (juce::Image::ARGB, 648, 243, true);
    juce::Graphics (picture).fillAll (juce::Colours::darkblue);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (picture, png);
    server.setReply ("/pictures/p.png", LoopbackHttpServer::Reply::ok (png.getMemoryBlock()));

    const auto pictureUrl = server.getUrl ("/pictures/p.png");
    juce::String entries;
    const char* names[] = { "Velvet Keys", "Drift Echo", "Grain Garden", "Tape Atelier" };
    const char* versions[] = { "1.2", "2.0", "1.0", "3.1" };

    // The entries match the installed bundles by name: 1.2 against the installed 1.0 is an update,
    // 2.0 against 2.0 is current, and the last two have no bundle at all.
    for (int i = 0; i < 4; ++i)
        entries << "<File CAT=\"1\" Installer=\"1\" Mac=\"1\" VersionString=\"" << versions[i] << "\" SizeString=\"3 MB\""
                << " ImageURL=\"" << pictureUrl << "\" FileURL=\"f" << i << ".pkg\">" << names[i] << "</File>";

    serveCatalogue (LoopbackHttpServer::Reply::text ("<Downloads BaseURL=\"" + server.getUrl ("/files/") + "\">" + entries + "</Downloads>"));

    MainComponent main (juce::StringArray {});
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return main.getTiles().size() == 4; }, 8000));

    // Three to a row, each tile named by its entry's index.
    for (auto* tile : main.getTiles())
    {
        const auto index = tile->getComponentID().getIntValue();
        // A column takes 334 (324 for the tile and 10 between) and a row 318 (298 and 20). Index 2
        // lies at x = 668 in the first row; index 3 starts the second row at (0, 318).
        EXPECT_EQ (tile->getBounds(), juce::Rectangle<int> ((index % 3) * 334, (index / 3) * 318, 324, 298)) << index;
        EXPECT_EQ (tile->getParentComponent(), &main.getProductGrid());
    }

    // Two rows: the second begins at 318, its tile is 298 high and another 10 stay free below it,
    // 626 in all.
    EXPECT_EQ (main.getProductGrid().getHeight(), 318 + 308);

    // The caption colour tells the state: green for the update, black for current, red for not installed.
    auto captionHas = [&] (int index, juce::Colour colour)
    {
        for (auto* tile : main.getTiles())
        {
            // Looks the tile up by its id, so the check does not depend on the order in which the
            // tiles were added.
            if (tile->getComponentID().getIntValue() != index)
                continue;

            // Taken at scale 1, so pixel positions in the image are the same as coordinates in the
            // tile.
            const auto image = tile->createComponentSnapshot (tile->getLocalBounds(), true, 1.0f);

            // Rows 248 to 297 are the lowest 50 of the tile, where the caption is drawn. The
            // colour must match exactly: the blended edges of the letters do not count, so one
            // fully covered pixel has to be found.
            for (int y = 248; y < 298; ++y)
                for (int x = 0; x < 324; ++x)
                    if (image.getPixelAt (x, y) == colour)
                        return true;
        }

        return false;
    };

    EXPECT_TRUE (captionHas (0, juce::Colours::green));
    // The current product is recognised by having neither of the other two colours in its caption.
    EXPECT_FALSE (captionHas (1, juce::Colours::green));
    EXPECT_FALSE (captionHas (1, juce::Colours::red));
    EXPECT_TRUE (captionHas (2, juce::Colours::red));

    // A click asks first.
    auto* tile = main.getTiles().getFirst();
    // Checked first, because calling an empty std::function would throw.
    ASSERT_NE (tile->onClick, nullptr);
    tile->onClick (tile->getComponentID());
    EXPECT_EQ (main.getDialog()->mode, TvoDialogWindow::confirmation);
    EXPECT_EQ (main.getDialog()->title, "Are you sure?");
    EXPECT_TRUE (main.getDialog()->text.startsWith ("Click OK if you wish to download and install:\n\n"));
}

//==============================================================================
namespace
{
    /** The value handler, reached the way the widgets reach it. */
    void send (MainComponent& main, const char* id, double value)
    {
        // An ASSERT leaves just this helper when it fails, not the test that called it. The
        // callback gets the interface's own product code, as it would from a widget; the widget
        // itself is not touched, so a switch keeps its state while the handler is told of a
        // change.
        auto* ui = main.getInterface();
        ASSERT_NE (ui->valueCallback, nullptr);
        ui->valueCallback (ui->productCode, id, value);
    }
}

TEST_F (MainComponentCatalogueTest, LogoAndHelpOpenTheirPagesAndTheTitleReloads)
{
    const ScopedEnvironmentVariable help ("FETCHWRIGHT_HELP_URL", juce::String ("https://help.example.invalid/help/"));
    testing_support::RecordingProgram xdgOpen ("xdg-open");
    // An empty root element is a valid catalogue without entries: the busy dialog closes and no
    // tile or list item gets in the way.
    serveCatalogue (LoopbackHttpServer::Reply::text ("<Downloads/>"));

    MainComponent main (juce::StringArray {});
    ASSERT_TRUE (waitForTheReply (main));
    ASSERT_TRUE (server.waitForRequests (1));

    send (main, "btn_About", 0.0);
    // Each call is awaited before the next event is sent. Two programs started close together
    // could be recorded in either order, and the checks below rely on the positions 0 and 1.
    ASSERT_TRUE (xdgOpen.waitForCalls (1));
    send (main, "lbl_Help", 0.0);
    ASSERT_TRUE (xdgOpen.waitForCalls (2));
    EXPECT_EQ (xdgOpen.getCalls()[0], juce::StringArray (server.getUrl ("/site/")));
    EXPECT_EQ (xdgOpen.getCalls()[1], juce::StringArray ("https://help.example.invalid/help/"));

    send (main, "lbl_Title", 0.0);
    // One request from the start and one from the click on the title. The count would stay at 1 if
    // the title did not load the catalogue again.
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return server.countRequests ("/site/xmldownloads.asp") == 2; }, 5000));
}

TEST_F (MainComponentCatalogueTest, ShowExtraFadesTheListAndItsButtonInAndOut)
{
    serveCatalogue (LoopbackHttpServer::Reply::text ("<Downloads/>"));
    MainComponent main (juce::StringArray {});
    ASSERT_TRUE (waitForTheReply (main));

    auto* ui = main.getInterface();
    auto* combo = ui->getChildComponentByID ("cmb_SelectExtraFile");
    auto* button = ui->getChildComponentByID ("btn_DownloadExtraFile");
    ASSERT_NE (combo, nullptr);
    ASSERT_NE (button, nullptr);

    send (main, "btn_ShowExtraFiles", 1.0);
    // Both controls are part of one condition, so the wait ends once they are visible together.
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return combo->isVisible() && button->isVisible(); }, 2000));

    send (main, "btn_ShowExtraFiles", 0.0);
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return ! combo->isVisible() && ! button->isVisible(); }, 2000));
}

TEST_F (MainComponentCatalogueTest, DownloadAsksForASelectionThenConfirmsWhatItWillDo)
{
    serveCatalogue (LoopbackHttpServer::Reply::text (
        "<Downloads BaseURL=\"" + server.getUrl ("/files/") + "\">"
        "<File CAT=\"5\" Linux=\"1\" FileURL=\"manual.pdf\">Manual</File></Downloads>"));

    // Nothing in the list: nothing can be selected.
    {
        // Holds inside these braces. The component built after them reads the fixture's address
        // again and gets the catalogue with one entry.
        const ScopedEnvironmentVariable empty ("FETCHWRIGHT_SERVER", server.getUrl ("/empty/"));
        server.setReply ("/empty/xmldownloads.asp", LoopbackHttpServer::Reply::text ("<Downloads/>"));
        MainComponent main (juce::StringArray {});
        ASSERT_TRUE (waitForTheReply (main));

        send (main, "btn_DownloadExtraFile", 0.0);
        // Checked without pumping, since the handler sets the dialog up before it returns.
        EXPECT_EQ (main.getDialog()->mode, TvoDialogWindow::notice);
        EXPECT_EQ (main.getDialog()->title, "ERROR");
        EXPECT_EQ (main.getDialog()->text, "Please select a file from the list");
    }

    MainComponent main (juce::StringArray {});
    ASSERT_TRUE (waitForTheReply (main));
    // waitForTheReply() may return while the dialog is still on screen. The confirmation below
    // uses the same dialog, so the old one has to be gone first.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! main.getDialog()->isVisible(); }, 2000));

    // The test selects nothing itself: the sole entry was selected when the list was filled, so
    // there is something to confirm.
    send (main, "btn_DownloadExtraFile", 0.0);
    EXPECT_EQ (main.getDialog()->mode, TvoDialogWindow::confirmation);
    EXPECT_EQ (main.getDialog()->title, "Are you sure?");
    EXPECT_EQ (main.getDialog()->text, "Click OK if you wish to download and install:\n\nManual - Linux");

    // With RUN INSTALLER off the promise to install goes.
    auto* install = dynamic_cast<juce::Button*> (main.getInterface()->getChildComponentByID ("btn_InstallAfterDownload"));
    ASSERT_NE (install, nullptr);
    // Changed without notification, so no event reports it. The new wording shows that the state
    // of the switch is looked at when the question is put.
    install->setToggleState (false, juce::dontSendNotification);
    send (main, "btn_DownloadExtraFile", 0.0);
    EXPECT_EQ (main.getDialog()->text, "Click OK if you wish to download:\n\nManual - Linux");

    // Cancel downloads nothing.
    main.getDialog()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), main.getDialog());
    testing_support::pump (300);
    // The pause before this gives a download started by mistake the time to reach the server.
    EXPECT_EQ (server.countRequests ("/files/manual.pdf"), 0);
}

TEST_F (MainComponentTest, SwitchingTheCustomPathOffKeepsTheSavedFolder)
{
    saveDownloadFolder ("/srv/downloads/");
    MainComponent main (juce::StringArray {});
    ASSERT_EQ (main.getDownloadFolder(), "/srv/downloads/");

    // The value 0 stands for off. The event goes straight to the handler, which must fall back to
    // the temporary folder without clearing the stored one.
    send (main, "btn_UseCustomPath", 0.0);
    EXPECT_EQ (main.getDownloadFolder(), juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
    EXPECT_EQ (labelText (main, "lbl_CustomPath"), MainComponent::temporaryFolderText);

    testing_support::pump (100);
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("/srv/downloads/"));
}

TEST_F (MainComponentTest, TheDestinationLabelOpensAnExistingFolderOnly)
{
    testing_support::RecordingProgram xdgOpen ("xdg-open");
    TemporaryFolder downloads;

    // Saved with a closing slash, while the path handed to xdg-open below has none.
    saveDownloadFolder (downloads.getFolder().getFullPathName() + "/");
    {
        MainComponent main (juce::StringArray {});
        send (main, "lbl_CustomPath", 0.0);
        ASSERT_TRUE (xdgOpen.waitForCalls (1));
        EXPECT_EQ (xdgOpen.getCalls()[0], juce::StringArray (downloads.getFolder().getFullPathName()));
    }

    saveDownloadFolder ("/no/such/folder/");
    {
        MainComponent main (juce::StringArray {});
        send (main, "lbl_CustomPath", 0.0);
        testing_support::pump (300);
        // The recorder serves both blocks, so the single call is the one from the first; the
        // folder that does not exist added none.
        EXPECT_EQ (xdgOpen.getCalls().size(), 1);
    }
}

TEST_F (MainComponentTest, EventsOfTheSwitchAndTheListChangeNothingByThemselves)
{
    MainComponent main (juce::StringArray {});
    testing_support::pump (50);
    // Noted after the pump, when the posted "Start" has been dealt with, so that later differences
    // could come from the three events alone.
    const auto folder = main.getDownloadFolder();
    const auto dialogShown = main.getDialog()->isVisible();

    send (main, "btn_InstallAfterDownload", 0.0);
    send (main, "cmb_SelectExtraFile", 3.0);
    send (main, "unknown", 1.0);

    EXPECT_EQ (main.getDownloadFolder(), folder);
    EXPECT_EQ (main.getDialog()->isVisible(), dialogShown);
}

TEST_F (MainComponentCatalogueTest, AnEndlessCounterReplyLeavesTheRunningDownloadUnharmed)
{
    testing_support::RecordingProgram xdgOpen ("xdg-open");
    TemporaryFolder downloads;
    saveDownloadFolder (downloads.getFolder().getFullPathName() + "/");

    const auto body = LoopbackHttpServer::makeBody (200000);
    // The file is made to arrive slowly, so that the endless reply runs alongside it and not after
    // it.
    server.setReply ("/files/tool.bin", LoopbackHttpServer::Reply::trickle (body, 20000, 100));
    server.setReply ("/site/", LoopbackHttpServer::Reply::endlessChunks (64 * 1024));   // the download counter
    serveCatalogue (LoopbackHttpServer::Reply::text (
        "<Downloads BaseURL=\"" + server.getUrl ("/files/") + "\">"
        "<File DIDN=\"7\" CAT=\"5\" Linux=\"1\" FileURL=\"tool.bin\">Tool</File></Downloads>"));

    MainComponent main (juce::StringArray {});
    ASSERT_TRUE (waitForTheReply (main));
    // Takes the entry's index in the catalogue and starts at once, without the confirmation that
    // the button asks for.
    main.StartDownload (0);

    const auto file = downloads.getChildFile ("tool.bin");
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return file.getSize() == (juce::int64) body.getSize(); }, 15000));
    // The catalogue address also begins with /site/ but is not counted, as requests are counted by
    // their whole path without the query.
    EXPECT_EQ (server.countRequests ("/site/"), 1);

    juce::MemoryBlock written;
    file.loadFileAsData (written);
    EXPECT_TRUE (written == body);
    // One visible entry, the file itself. Hidden entries are left out here and looked for
    // separately on the next line.
    EXPECT_EQ (downloads.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (downloads.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*"), 0) << "no .part file is left";

    // The counter stopped reading at its bound: what went out is that, the socket
    // buffers and the file.
    EXPECT_TRUE (server.waitUntilIdle (5000));
    // Read once the server is idle, so the number is final. The allowance on top of the file is 64
    // x 1024 x 1024 = 67,108,864 bytes; a counter that kept on reading would go past it.
    EXPECT_LT (server.getBodyBytesSent(), (juce::int64) (body.getSize() + 64 * 1024 * 1024));
}

TEST_F (MainComponentCatalogueTest, ClosingDuringAnUnpackStopsItAndLaunchesNothing)
{
    const testing_support::RecordingProgram xdgOpen ("xdg-open");
    const TemporaryFolder temporary;
    // No folder is saved, so downloads go to the temporary folder, and this has to name the
    // private one before the component starts.
    const ScopedEnvironmentVariable temporarySetting ("TMPDIR", temporary.getFolder().getFullPathName());

    // The payload takes far longer to unpack than the window takes to close once it has begun.
    server.setReply ("/files/big.zip", LoopbackHttpServer::Reply::ok (zip_bytes::make ({ zip_bytes::fileEntry ("setup.pkg", "package"),
                                                                                         zip_bytes::zerosEntry ("payload.bin", 1024) })));
    serveCatalogue (LoopbackHttpServer::Reply::text ("<Downloads BaseURL=\"" + server.getUrl ("/files/") + "\">"
                                                     "<File DIDN=\"1\" CAT=\"5\" Mac=\"1\" FileURL=\"big.zip\">Big</File></Downloads>"));

    auto main = std::make_unique<MainComponent> (juce::StringArray {});
    ASSERT_TRUE (waitForTheReply (*main));
    main->StartDownload (0);

    // The folder takes the name of the archive without its extension: big.zip is unpacked into
    // big_INSTALLER.
    const auto folder = temporary.getChildFile ("big_INSTALLER");
    const auto payloadUnderWay = [&]
    {
        // Entries are unpacked in archive order, so with setup.pkg in place the work has moved on
        // to the payload.
        if (! folder.getChildFile ("setup.pkg").existsAsFile())
            return false;

        // An entry being written has a hidden name of this pattern. The first match decides, and
        // it is looked up once more because it may have been renamed since the folder was listed.
        for (const auto& e : juce::RangedDirectoryIterator (folder, false, ".fetchwright-*", juce::File::findFiles))
            return e.getFile().exists();

        return false;
    };

    ASSERT_TRUE (testing_support::pumpUntil (payloadUnderWay, 30000));
    // Destroys the component in the middle of the unpacking. What follows is checked after that,
    // when no part of it can tidy up any more.
    main.reset();

    testing_support::pump (300);
    EXPECT_TRUE (xdgOpen.getCalls().isEmpty()) << "no installer, no folder shown after the window has gone";
    EXPECT_TRUE (temporary.getChildFile ("big.zip").existsAsFile()) << "a stopped unpack keeps its archive";
    EXPECT_FALSE (folder.exists()) << "the folder made for it goes with what was unpacked into it";

    // Nothing will launch it any more: it is deleted at a later start like any other
    // temporary download, rather than left in the temporary folder for good.
    const DownloadCleanUp record (settingsFile().getSiblingFile (DownloadCleanUp::recordFileName), temporary.getFolder());
    // A second object reads the record back from its file, so this shows that the entry reached
    // the disk and would be found by the next start.
    EXPECT_TRUE (record.getPending().contains (temporary.getChildFile ("big.zip")));
}

TEST_F (MainComponentCatalogueTest, AnArchiveThatFailsToUnpackShowsWhyAndLeavesOnlyTheArchive)
{
    const testing_support::RecordingProgram xdgOpen ("xdg-open");

    auto badCrc = zip_bytes::fileEntry ("readme.txt", "read me");
    // Replaces the checksum computed for the data, so the entry can be read but does not pass its
    // check.
    badCrc.crc = 0xdeadbeef;

    // Two directory records for the data of one entry.
    auto secondName = zip_bytes::fileEntry ("copy.pkg", "package");
    // The number is a position in the list given to make(): 0 stands for setup.pkg, so copy.pkg
    // points to the same data under another name.
    secondName.sharesRecordOf = 0;

    struct Case
    {
        const char* what;
        juce::MemoryBlock archive;
        juce::StringArray arguments;    // "Tool": unattended, the entry downloads by itself
        const char* text;
    };

    // In the first case a sound package is unpacked before the damage is met, which shows that
    // files already finished are removed as well. In the second the text leaves out the beginning
    // of the message, and is therefore compared with its end.
    const Case cases[] = {
        { "a package before a damaged entry", zip_bytes::make ({ zip_bytes::fileEntry ("setup.pkg", "package"), badCrc }), {},
          "ERROR: The archive could not be unpacked: the entry readme.txt is damaged (CRC mismatch). "
          "Nothing was installed and the archive was kept." },
        { "two records sharing one entry's data, unattended", zip_bytes::make ({ zip_bytes::fileEntry ("setup.pkg", "package"), secondName }),
          { "Tool" }, "share their data: the archive is damaged or made to fill the disk. Nothing was installed and the archive was kept." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const TemporaryFolder temporary;
        const ScopedEnvironmentVariable temporarySetting ("TMPDIR", temporary.getFolder().getFullPathName());
        server.setReply ("/files/tool.zip", LoopbackHttpServer::Reply::ok (c.archive));
        serveCatalogue (LoopbackHttpServer::Reply::text ("<Downloads BaseURL=\"" + server.getUrl ("/files/") + "\">"
                                                         "<File DIDN=\"1\" CAT=\"5\" Installer=\"1\" Mac=\"1\" FileURL=\"tool.zip\">Tool</File></Downloads>"));

        MainComponent main (c.arguments);
        ASSERT_TRUE (waitForTheReply (main));

        // An attended start waits for a command, which this gives. The unattended one finds the
        // entry called "Tool" and begins by itself, so a second call would download it twice.
        if (c.arguments.isEmpty())
            main.StartDownload (0);

        auto* dialog = main.getDialog();
        // Both conditions are needed: the dialog is also visible in other modes while the download
        // and the unpacking run.
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return dialog->isVisible() && dialog->mode == TvoDialogWindow::errorNotice; }, 20000))
            << dialog->title << ": " << dialog->text;
        EXPECT_EQ (dialog->title, "INSTALL ERROR");
        EXPECT_TRUE (dialog->text.startsWith ("ERROR: The archive could not be unpacked: ")) << dialog->text;
        EXPECT_TRUE (dialog->text.endsWith (c.text)) << dialog->text;

        // The archive, as downloaded, is all that is left: no folder, empty or not, and
        // nothing half-written.
        testing_support::pump (500);
        juce::StringArray left;

        for (const auto& e : juce::RangedDirectoryIterator (temporary.getFolder(), false, "*", juce::File::findFilesAndDirectories))
            left.add (e.getFile().getFileName());

        // The listing includes hidden names, so a partly written entry would show up here as well
        // as a leftover folder.
        EXPECT_EQ (left, juce::StringArray ("tool.zip"));
        juce::MemoryBlock kept;
        EXPECT_TRUE (temporary.getChildFile ("tool.zip").loadFileAsData (kept) && kept == c.archive);
        EXPECT_TRUE (xdgOpen.getCalls().isEmpty()) << "nothing is launched or shown in the file manager";
        EXPECT_TRUE (dialog->isVisible()) << "the error stays until the user closes it";
    }
}

TEST_F (MainComponentCatalogueTest, ARelativeSavedFolderOrAnEmptyTemporarySettingStillDownloadsIntoTheTemporaryFolder)
{
    const testing_support::RecordingProgram xdgOpen ("xdg-open");
    const TemporaryFolder temporary;
    // One of the cases writes to the real /tmp, which is shared with other programs. A name of its
    // own keeps the test from meeting, or later deleting, a file that is not its own.
    const auto name = "notes-" + juce::Uuid().toString() + ".txt";
    const auto body = LoopbackHttpServer::makeBody (3000);
    server.setReply ("/files/" + name, LoopbackHttpServer::Reply::ok (body));
    serveCatalogue (LoopbackHttpServer::Reply::text ("<Downloads BaseURL=\"" + server.getUrl ("/files/") + "\">"
                                                     "<File DIDN=\"1\" CAT=\"5\" Mac=\"1\" FileURL=\"" + name + "\">Notes</File></Downloads>"));

    struct Case
    {
        const char* what;
        juce::String savedFolder;               // empty: none saved
        // An empty string sets the variable to nothing, which is not the same as std::nullopt,
        // where it is not set at all.
        std::optional<juce::String> tmpdir;
        juce::File expectedFolder;
    };

    // Neither a relative path nor blanks can serve as a destination, so both give way to the
    // folder named by TMPDIR. If that variable is itself empty, /tmp is used.
    const Case cases[] = {
        { "a relative saved folder", "Downloads/", temporary.getFolder().getFullPathName(), temporary.getFolder() },
        { "a saved folder of blanks", "  ", temporary.getFolder().getFullPathName(), temporary.getFolder() },
        { "an empty TMPDIR", {}, juce::String(), juce::File ("/tmp") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clears away what the case before has saved. Without this the last case, which saves
        // nothing, would start with the folder of blanks.
        settingsFile().deleteFile();

        if (c.savedFolder.isNotEmpty())
            saveDownloadFolder (c.savedFolder);

        const ScopedEnvironmentVariable tmpdir ("TMPDIR", c.tmpdir);
        const auto callsBefore = xdgOpen.getCalls().size();
        const auto target = c.expectedFolder.getChildFile (name);

        MainComponent main (juce::StringArray {});
        EXPECT_EQ (main.getDownloadFolder(), c.expectedFolder.getFullPathName());
        EXPECT_EQ (labelText (main, "lbl_CustomPath"), MainComponent::temporaryFolderText);
        EXPECT_FALSE (customPathSwitch (main)->getToggleState());

        ASSERT_TRUE (waitForTheReply (main));
        main.StartDownload (0);

        // RUN INSTALLER is on at start, so the finished file is opened. That call marks the end of
        // the download, and the count is relative because the recorder is shared by all the cases.
        EXPECT_TRUE (xdgOpen.waitForCalls (callsBefore + 1, 10000))
            << main.getDialog()->title << ": " << main.getDialog()->text;
        juce::MemoryBlock onDisk;
        EXPECT_TRUE (target.loadFileAsData (onDisk) && onDisk == body);
        // Removed by hand, as /tmp is not a throwaway folder that goes with the test.
        target.deleteFile();

        if (c.savedFolder.isNotEmpty())
        {
            // The fallback holds for this run and is not written over the value in the settings
            // file.
            EXPECT_EQ (savedDownloadFolder(), c.savedFolder) << "the saved value stays as it was";
        }
    }
}

TEST_F (MainComponentCatalogueTest, ATemporarySettingNamingAFileIsCalledAFile)
{
    const TemporaryFolder sandbox;
    const auto notAFolder = sandbox.getChildFile ("tmp");
    ASSERT_TRUE (notAFolder.replaceWithText ("a file"));
    const ScopedEnvironmentVariable tmpdir ("TMPDIR", notAFolder.getFullPathName());

    server.setReply ("/files/setup.pkg", LoopbackHttpServer::Reply::ok (LoopbackHttpServer::makeBody (1000)));
    serveCatalogue (LoopbackHttpServer::Reply::text ("<Downloads BaseURL=\"" + server.getUrl ("/files/") + "\">"
                                                     "<File DIDN=\"1\" CAT=\"5\" Mac=\"1\" FileURL=\"setup.pkg\">Setup</File></Downloads>"));

    MainComponent main (juce::StringArray {});
    // The start takes the path as it is; what lies behind it is looked at when a download begins.
    EXPECT_EQ (main.getDownloadFolder(), notAFolder.getFullPathName());
    ASSERT_TRUE (waitForTheReply (main));
    main.StartDownload (0);

    // No pumping in between: the folder is checked inside StartDownload(), before a transfer is
    // set up, which is also why the server sees no request for the file.
    EXPECT_EQ (main.getDialog()->title, "DOWNLOAD ERROR");
    EXPECT_EQ (main.getDialog()->text, "ERROR: The download folder is a file, not a folder.");
    EXPECT_EQ (notAFolder.loadFileAsString(), "a file");
    EXPECT_FALSE (server.getRequests().contains ("/files/setup.pkg"));
}

TEST_F (MainComponentTest, AChosenFolderIsShownUsedAndSaved)
{
    TemporaryFolder chosen;
    const auto expected = chosen.getFolder().getFullPathName() + "/";

    {
        MainComponent main (juce::StringArray {});
        int asked = 0;
        // Takes the place of the system's folder dialog, which a test could not answer, and counts
        // how often it would have opened. The folder is returned without a closing slash; the
        // component adds it.
        main.folderChooserStandIn = [&]
        {
            ++asked;
            return juce::Array<juce::File> { chosen.getFolder() };
        };

        auto* customPath = customPathSwitch (main);
        ASSERT_NE (customPath, nullptr);
        customPath->setToggleState (true, juce::sendNotification);   // what a click on the switch does

        // The answer is dealt with through the message loop and not within the click, hence the
        // wait.
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return main.getDownloadFolder() == expected; }));
        // Once the folder is accepted the switch stays on, and that must not open the chooser a
        // second time.
        EXPECT_EQ (asked, 1);
        EXPECT_EQ (labelText (main, "lbl_CustomPath"), "Download to: " + expected);
        EXPECT_TRUE (customPath->getToggleState());

        // The settings file is written a few seconds after the change.
        EXPECT_TRUE (testing_support::pumpUntil ([&] { return savedDownloadFolder() == expected; }, 10000))
            << settingsFile().loadFileAsString();
    }

    // The next start downloads there again.
    MainComponent next (juce::StringArray {});
    // The first component has been destroyed by now, so the folder can have come from the settings
    // file alone.
    EXPECT_EQ (next.getDownloadFolder(), expected);
    EXPECT_TRUE (customPathSwitch (next)->getToggleState());
}

TEST_F (MainComponentTest, CancellingTheChooserSwitchesTheCustomPathBackOff)
{
    struct Case
    {
        const char* what;
        juce::String saved;
    };

    const Case cases[] = {
        { "nothing saved", {} },
        { "a folder saved earlier", "/srv/downloads/" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        settingsFile().deleteFile();

        if (c.saved.isNotEmpty())
            saveDownloadFolder (c.saved);

        MainComponent main (juce::StringArray {});
        int asked = 0;
        main.folderChooserStandIn = [&]
        {
            ++asked;
            // An empty list is what a cancelled chooser returns.
            return juce::Array<juce::File>();
        };

        // Every event the handler receives, on its way to it.
        juce::StringArray events;
        auto* ui = main.getInterface();
        // The capture copies the present handler before the assignment replaces it. Had the lambda
        // looked up ui->valueCallback when called, it would find itself there and recurse without
        // end.
        ui->valueCallback = [&events, handler = ui->valueCallback] (const juce::String& code, const juce::String& id, double value)
        {
            events.add (id + "=" + juce::String (value));
            handler (code, id, value);
        };

        auto* customPath = customPathSwitch (main);
        ASSERT_NE (customPath, nullptr);

        // A saved folder shows the switch on: the user switches it off first.
        if (customPath->getToggleState())
            customPath->setToggleState (false, juce::sendNotification);

        customPath->setToggleState (true, juce::sendNotification);
        // Keeps the events the clicks themselves have caused. Switching back after the answer must
        // add nothing to them: an event for it would reach the handler as if the user had switched
        // off.
        const auto eventsBeforeTheAnswer = events;
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return asked == 1 && ! customPath->getToggleState(); }));

        EXPECT_EQ (main.getDownloadFolder(), temporaryFolder());
        EXPECT_EQ (labelText (main, "lbl_CustomPath"), MainComponent::temporaryFolderText);
        EXPECT_EQ (events, eventsBeforeTheAnswer) << "switched off without telling the handler";
        // Empty in the first case, where nothing was stored, and the earlier folder in the second:
        // cancelling changes neither.
        EXPECT_EQ (savedDownloadFolder(), c.saved);
    }
}

TEST_F (MainComponentCatalogueTest, AConfirmedExtraFileIsCountedAndDownloaded)
{
    testing_support::RecordingProgram xdgOpen ("xdg-open");
    TemporaryFolder downloads;
    // Saved without a closing slash this time; the files must still end up inside the folder and
    // not beside it.
    saveDownloadFolder (downloads.getFolder().getFullPathName());

    const auto manual = LoopbackHttpServer::makeBody (70000);
    const auto notes = LoopbackHttpServer::makeBody (3000);
    server.setReply ("/files/manual.pdf", LoopbackHttpServer::Reply::ok (manual));
    server.setReply ("/files/notes.txt", LoopbackHttpServer::Reply::ok (notes));
    // The first address has a query, which must go to the server but not into the file name: the
    // file on disk is manual.pdf.
    serveCatalogue (LoopbackHttpServer::Reply::text (
        "<Downloads BaseURL=\"" + server.getUrl ("/files/") + "\">"
        "<File DIDN=\"31\" CAT=\"5\" Linux=\"1\" FileURL=\"manual.pdf?v=2\">Manual</File>"
        "<File DIDN=\"32\" CAT=\"5\" Linux=\"1\" FileURL=\"notes.txt\">Notes</File></Downloads>"));

    struct Case
    {
        int index;
        const char* text;
        const char* fileName;
        const char* otherFile;
        // The address ends with the DIDN of the entry, so choosing the wrong entry would show here
        // even if the download succeeded.
        const char* counter;
        juce::MemoryBlock bytes;
    };

    const Case cases[] = {
        { 0, "Manual - Linux", "manual.pdf", "/files/notes.txt", "/site/?a=dl&b=31", manual },
        { 1, "Notes - Linux", "notes.txt", "/files/manual.pdf", "/site/?a=dl&b=32", notes },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto callsBefore = xdgOpen.getCalls().size();
        // The server's log runs on through both cases. This marks where the present one begins,
        // because the first case fetches the very file that the second must leave alone.
        const auto requestsBefore = server.getRequests().size();

        MainComponent main (juce::StringArray {});
        ASSERT_TRUE (waitForTheReply (main));
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! main.getDialog()->isVisible(); }, 2000));

        auto* combo = dynamic_cast<TvoCustomComboBox*> (main.getInterface()->getChildComponentByID ("cmb_SelectExtraFile"));
        ASSERT_NE (combo, nullptr);
        // Ids start at 0 in the order of the catalogue. Case 0 matters because the last item is
        // the one selected after loading, so "Manual" has to be chosen on purpose.
        combo->setSelectedId (c.index);

        send (main, "btn_DownloadExtraFile", 0.0);
        ASSERT_EQ (main.getDialog()->mode, TvoDialogWindow::confirmation);
        EXPECT_TRUE (main.getDialog()->text.endsWith (c.text));
        main.getDialog()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey), main.getDialog());

        // RUN INSTALLER is on: the finished file is opened with its application.
        const auto target = downloads.getChildFile (c.fileName);
        ASSERT_TRUE (xdgOpen.waitForCalls (callsBefore + 1, 10000));
        EXPECT_EQ (xdgOpen.getCalls()[callsBefore], juce::StringArray (target.getFullPathName()));

        juce::MemoryBlock onDisk;
        ASSERT_TRUE (target.loadFileAsData (onDisk));
        EXPECT_TRUE (onDisk == c.bytes);

        // The counter request names the entry; the other entry is not fetched.
        EXPECT_TRUE (testing_support::pumpUntil ([&] { return server.getRequests().contains (c.counter); }))
            << server.getRequests().joinIntoString (" ");

        auto requests = server.getRequests();
        requests.removeRange (0, requestsBefore);

        // Compared by the beginning, so that a request with a query, such as the one for
        // manual.pdf, is recognised too.
        for (const auto& r : requests)
            EXPECT_FALSE (r.startsWith (c.otherFile)) << r;
    }
}

TEST_F (MainComponentCatalogueTest, SwitchingShowExtraOffClosesAnOpenListFirst)
{
    // The list closes only while its combo is on screen.
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs an X display";

    serveCatalogue (LoopbackHttpServer::Reply::text (
        "<Downloads BaseURL=\"" + server.getUrl ("/files/") + "\">"
        "<File CAT=\"5\" Linux=\"1\" FileURL=\"manual.pdf\">Manual</File>"
        "<File CAT=\"5\" Linux=\"1\" FileURL=\"notes.txt\">Notes</File></Downloads>"));

    MainComponent main (juce::StringArray {});
    // Without a window on the desktop isShowing() stays false, whatever the visibility flags say.
    main.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    main.setVisible (true);
    ASSERT_TRUE (waitForTheReply (main));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! main.getDialog()->isVisible(); }, 2000));

    auto* combo = dynamic_cast<TvoCustomComboBox*> (main.getInterface()->getChildComponentByID ("cmb_SelectExtraFile"));
    ASSERT_NE (combo, nullptr);
    auto& animator = juce::Desktop::getInstance().getAnimator();

    // Only the handler may close the list here: a focus change (another test's window)
    // would close it as well.
    juce::Desktop::getInstance().removeFocusChangeListener (combo);

    send (main, "btn_ShowExtraFiles", 1.0);
    // Waits for the end of the fade-in as well, so the list is opened on a combo that has come to
    // rest.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return combo->isShowing() && ! animator.isAnimating (combo); }));

    combo->Show();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return combo->isOpen; }));

    send (main, "btn_ShowExtraFiles", 0.0);

    // The list has begun to shrink away before its combo went.
    EXPECT_TRUE (animator.isAnimating (&combo->listViewport));
    // Looked at straight after the event, before the loop has run. A destination height of 0 tells
    // the closing animation from the opening one.
    EXPECT_EQ (animator.getComponentDestination (&combo->listViewport).getHeight(), 0);

    EXPECT_TRUE (testing_support::pumpUntil ([&]
    {
        // The end state has three parts: the list is marked closed, its viewport has been taken
        // off its parent, and the combo has faded out after it.
        return ! combo->isOpen && combo->listViewport.getParentComponent() == nullptr && ! combo->isVisible();
    }));
}

TEST_F (MainComponentTest, TheInterfaceIsBuiltWhileTheFontListingRunsAndDrawnOnceItHasEnded)
{
    // The listing is held by another thread. With the program's look, the constructor
    // does not wait for it (the window can be made and mapped meanwhile); the first
    // paint, which needs a typeface, must not overtake it.
    FontListWarmUp::WaitingLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    // Typefaces found by earlier tests would let text be drawn without a new lookup, and the paint
    // would then have no reason to wait.
    juce::Typeface::clearTypefaceCache();

    std::atomic<bool> released { false }, finished { false };

    FontListWarmUp::start ([&]
    {
        while (! released)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        finished = true;
    });

    {
        MainComponent main (juce::StringArray {});
        // The listing cannot end before released is set, which has not happened yet. Getting this
        // far shows that the constructor did not wait; had it done so, the test would hang here.
        EXPECT_FALSE (finished) << "the constructor waited for the font listing";
        EXPECT_NE (main.getInterface(), nullptr);

        // The release has to come from another thread, since the snapshot below blocks this one
        // until the listing has ended. The delay of 300 ms gives the paint time to get to the
        // point where it waits.
        std::thread releaser ([&]
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (300));
            released = true;
        });

        main.createComponentSnapshot (main.getLocalBounds());
        EXPECT_TRUE (finished) << "text was drawn before the font listing had ended";
        releaser.join();
    }

    // The job refers to the two local flags, so it has to end before they go out of scope. Setting
    // the flag again does no harm and lets the wait below finish.
    released = true;
    FontListWarmUp::waitUntilReady();
    // The default look is a local object and must be taken out of use before it is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST_F (MainComponentCatalogueTest, ClosingWhileManyTilesLoadEndsAtOnceWithEveryTransferEnded)
{
    // 2,000 products whose pictures take seconds each to arrive.
    juce::Image picture (juce::Image::ARGB, 64, 48, true);
    juce::Graphics (picture).fillAll (juce::Colours::darkblue);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (picture, png);
    // Small pieces with pauses between them keep the transfers open, so that the close below meets
    // them half done.
    server.setReply ("/pictures/slow.png", LoopbackHttpServer::Reply::trickle (png.getMemoryBlock(), 16, 50));

    juce::MemoryOutputStream entries;

    // The number in the query gives each product a picture address of its own, so one loaded
    // picture cannot serve for the others. The server still counts them together, by path.
    for (int i = 0; i < 2000; ++i)
        entries << "<File CAT=\"1\" Mac=\"1\" ImageURL=\"" << server.getUrl ("/pictures/slow.png?" + juce::String (i)) << "\">P" << i << "</File>";

    serveCatalogue (LoopbackHttpServer::Reply::text ("<Downloads>" + entries.toString() + "</Downloads>"));

    auto main = std::make_unique<MainComponent> (juce::StringArray {});
    // Four requests show that several transfers are open when the component is destroyed.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return server.countRequests ("/pictures/slow.png") >= 4; }, 10000));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    main.reset();
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    RecordProperty ("closeMilliseconds", juce::String (elapsed, 1).toStdString());

    // A hang guard only: the close itself takes milliseconds.
    EXPECT_LT (elapsed, 3000.0);
    // A transfer that went on after the close would keep the server busy, so idleness shows that
    // the connections have ended as well as the objects.
    EXPECT_TRUE (server.waitUntilIdle (2000));

    // Far fewer pictures were asked for than there are products: the rest were dropped unasked.
    EXPECT_LT (server.countRequests ("/pictures/slow.png"), 100);
    // Runs the loop once more with the component gone, so that a message still queued for it would
    // be delivered within this test and not in a later one.
    testing_support::pump (200);
}

TEST_F (MainComponentCatalogueTest, ClosingWhileALargeCatalogueIsParsedStopsTheParse)
{
    // Several megabytes of entries with element names of their own.
    juce::MemoryOutputStream entries;

    // An entry with a five-digit number takes 52 bytes, so the whole comes to about 2.3 million.
    // The distinct element names add work for the parser.
    for (int i = 0; i < 45000; ++i)
        entries << "<File CAT=\"5\"><n" << i << ">Product " << i << "</n" << i << "></File>\n";

    ASSERT_LT (entries.getDataSize(), (size_t) 4 * 1000 * 1000);
    serveCatalogue (LoopbackHttpServer::Reply::text ("<Downloads>" + entries.toString() + "</Downloads>"));

    // Whether the parse is caught under way depends on timing, so the start is repeated until one
    // attempt succeeds, up to twenty times.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        const auto requestsBefore = server.countRequests ("/site/xmldownloads.asp");
        auto main = std::make_unique<MainComponent> (juce::StringArray {});
        ASSERT_TRUE (testing_support::pumpUntil ([&]
        {
            // Ends the wait in the two ways an attempt can go: the parse is running, or it was
            // over before this looked. The request count is part of the second because the dialog
            // is also hidden before "Start" has arrived.
            return main->isParsingCatalogue()
                || (server.countRequests ("/site/xmldownloads.asp") > requestsBefore && ! main->getDialog()->isVisible());
        }, 10000));

        // Asked again, as the parse may have ended between the last poll and this line. Such an
        // attempt proves nothing and is repeated.
        const bool caughtMidParse = main->isParsingCatalogue();
        main.reset();

        if (caughtMidParse)
        {
            // The parse thread has ended with its owner. JUCE's wait returns once the
            // thread's work has returned, a moment before the system thread is gone; and
            // a thread takes its name only once it runs, so it is not counted before.
            EXPECT_TRUE (testing_support::waitWithoutPumping ([] { return testing_support::countThreadsNamed ("Catalogue parse") == 0; }, 2000));
            // One close in the middle of a parse is enough; further attempts would show nothing
            // new.
            return;
        }
    }

    // Reported as skipped and not as passed, because no attempt reached the situation the test is
    // about.
    GTEST_SKIP() << "every parse ended before the close";
}
