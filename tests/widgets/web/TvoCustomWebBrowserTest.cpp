// The web view: where its bytes come from, its folder of pages, and a page shown for real.

#include "web/TvoCustomWebBrowser.h"
#include "TestSupport.h"

#include "ResourceTable.h"

#include <gtest/gtest.h>

// Xlib's macros clash with GoogleTest's names: after it.
#include "ScreenReader.h"

namespace
{
    // Looks a file up by its identifier in the embedded table, such as web_dot_png for
    // web_dot.png, and copies its bytes. An unknown name gives an empty block, so a caller has to
    // check for that before comparing: two empty blocks are equal and would let a test pass
    // without data.
    juce::MemoryBlock resource (const char* name)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
    }

    // Changes the working directory of the whole process for one scope. The destructor puts the
    // old one back even when a failed ASSERT leaves the test early, so later tests don't start in
    // the wrong folder.
    class ScopedWorkingDirectory final
    {
    public:
        explicit ScopedWorkingDirectory (const juce::File& folder)
        {
            folder.setAsCurrentWorkingDirectory();
        }

        ~ScopedWorkingDirectory() { previous.setAsCurrentWorkingDirectory(); }

    private:
        // This initialiser runs before the constructor's body, so it holds the directory from
        // before the change.
        juce::File previous = juce::File::getCurrentWorkingDirectory();
    };

    TEST (TvoCustomWebBrowser, ReadsEmbeddedFilesByTheLastPartOfTheirName)
    {
        const auto dot = resource ("web_dot_png");
        ASSERT_FALSE (dot.isEmpty());

        EXPECT_EQ (TvoCustomWebBrowser::fileToData ("web_dot.png"), dot);
        EXPECT_EQ (TvoCustomWebBrowser::fileToData ("some/folder/web_dot.png"), dot);
        // Hyphens drop out when a name is turned into an identifier: web_d-o-t.png also becomes
        // web_dot_png.
        EXPECT_EQ (TvoCustomWebBrowser::fileToData ("web_d-o-t.png"), dot);
        EXPECT_TRUE (TvoCustomWebBrowser::fileToData ("web_absent.png").isEmpty());
        EXPECT_TRUE (TvoCustomWebBrowser::fileToData ("").isEmpty());
    }

    // Builds a small source tree and runs from build/debug, two levels below its top, so the
    // resource folder has to be found by looking upwards from the working directory. The names
    // that must give nothing all point at something that does exist, so an empty result means it
    // was refused and not merely missing.
    TEST (TvoCustomWebBrowser, ReadsWhatIsNotEmbeddedFromTheSourceResourcesOnly)
    {
        testing_support::TemporaryFolder top;
        const auto resources = top.getChildFile ("Source/Resources");
        ASSERT_TRUE (resources.getChildFile ("pages").createDirectory());
        ASSERT_TRUE (resources.getChildFile ("pages/web_local.html").replaceWithText ("local page"));
        ASSERT_TRUE (top.getChildFile ("Source/web_secret.txt").replaceWithText ("secret"));
        // JUCE calls this on the target and passes the link to make: web_link.txt lies inside the
        // resources but leads to a file outside them.
        ASSERT_TRUE (top.getChildFile ("Source/web_secret.txt").createSymbolicLink (resources.getChildFile ("web_link.txt"), true));
        const auto working = top.getChildFile ("build/debug");
        ASSERT_TRUE (working.createDirectory());

        // Declared after the temporary folder and so destroyed before it: the process has left
        // build/debug by the time the tree goes.
        const ScopedWorkingDirectory inBuild (working);

        EXPECT_EQ (TvoCustomWebBrowser::developmentResourceFolder(), resources);
        EXPECT_EQ (TvoCustomWebBrowser::fileToData ("pages/web_local.html").toString(), "local page");
        EXPECT_TRUE (TvoCustomWebBrowser::fileToData ("../web_secret.txt").isEmpty());
        // The name alone stays inside the folder here. Only following the link shows that the file
        // is elsewhere.
        EXPECT_TRUE (TvoCustomWebBrowser::fileToData ("web_link.txt").isEmpty());
        EXPECT_TRUE (TvoCustomWebBrowser::fileToData (top.getChildFile ("Source/web_secret.txt").getFullPathName()).isEmpty());
        // A folder inside the resources is not a file and has no bytes to give.
        EXPECT_TRUE (TvoCustomWebBrowser::fileToData ("pages").isEmpty());
    }

    TEST (TvoCustomWebBrowser, TheSharedFolderPathEndsWithASlash)
    {
        testing_support::TemporaryFolder temp;
        // Has to be set before getTempPath() is called, which takes the base of its path from
        // TMPDIR.
        const testing_support::ScopedEnvironmentVariable tmpdir ("TMPDIR", temp.getFolder().getFullPathName());
        EXPECT_EQ (TvoCustomWebBrowser::getTempPath(),
                   temp.getFolder().getFullPathName() + "/Tarvello/Fetchwright/WebBrowserContents/");
    }

    // Keeps the addresses and errors that the browser reports, so a test can wait for them. They
    // arrive while the test pumps messages, not during the call that starts the load.
    class RecordingWebBrowser final : public TvoCustomWebBrowser
    {
    public:
        void pageFinishedLoading (const juce::String& url) override { loaded.add (url); }
        // Returning false keeps the browser from showing an error page of its own in place of the
        // page under test.
        bool pageLoadHadNetworkError (const juce::String& error) override { errors.add (error); return false; }

        /** Shows the page and waits until WebKit has loaded it. */
        bool show (const juce::String& name)
        {
            loadFromResources (name);
            // Taken after the load has started, since each load writes a file with a new name.
            // Showing the same page twice therefore waits for the second file's address and isn't
            // satisfied by the first one's entry in the list.
            const auto url = juce::URL (getCurrentPage()).toString (false);
            // An error ends the wait at once instead of using up the whole time limit.
            const auto done = testing_support::pumpUntil ([&] { return loaded.contains (url) || ! errors.isEmpty(); }, 60000);
            // Goes on a little after the load, so that an error reported late still counts in the
            // result below.
            testing_support::pump (100);
            return done && errors.isEmpty();
        }

        // Neither list is cleared between pages: one error makes every later show() on the same
        // view fail.
        juce::StringArray loaded, errors;
    };

    //==============================================================================
    // Views write their pages below a temporary folder of the test's own, so that views of
    // other test processes never count.
    class WebViews : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "the web view needs an X display";
        }

        // The order of these three members matters. The folder must exist before TMPDIR can name
        // it, and TMPDIR must be set before the shared path is read, or that path would lie in the
        // system's own temporary folder.
        testing_support::TemporaryFolder temp;
        testing_support::ScopedEnvironmentVariable tmpdir { "TMPDIR", temp.getFolder().getFullPathName() };
        juce::File shared = juce::File (TvoCustomWebBrowser::getTempPath());
    };

    TEST_F (WebViews, WriteEachPageAsANewFileInTheirOwnFolder)
    {
        RecordingWebBrowser view;
        ASSERT_TRUE (view.show ("web_page.html"));
        const auto first = view.getCurrentPage();
        ASSERT_TRUE (view.show ("web_page.html"));
        const auto second = view.getCurrentPage();

        // The first file is still there after the second page was shown: a new page doesn't
        // replace the older one on disk.
        ASSERT_TRUE (first.existsAsFile());
        EXPECT_TRUE (second.existsAsFile());
        EXPECT_NE (first, second);
        EXPECT_EQ (first.getParentDirectory(), view.getPageFolder());
        EXPECT_EQ (view.getPageFolder().getParentDirectory(), shared.getParentDirectory().getChildFile ("WebBrowserContents"));

        const auto name = first.getFileNameWithoutExtension();
        EXPECT_EQ (first.getFileExtension(), ".html");
        // The name is 32 lower-case hexadecimal digits, giving a path such as
        // WebBrowserContents/(the view's folder)/(32 digits).html.
        EXPECT_EQ (name.length(), 32);
        EXPECT_TRUE (name.containsOnly ("0123456789abcdef")) << name;

        const auto text = first.loadFileAsString();
        EXPECT_TRUE (text.contains ("data:image/png;base64,")) << text;
        EXPECT_TRUE (text.contains ("</head>\r\n<body>"));
    }

    // A name that yields no bytes still makes a file, of size 0, which WebKit loads without an
    // error. So show() succeeds and the file's size is what tells the two cases apart.
    TEST_F (WebViews, AnUnknownPageIsWrittenEmpty)
    {
        RecordingWebBrowser view;
        EXPECT_TRUE (view.show ("web_unknown.html"));
        EXPECT_TRUE (view.getCurrentPage().existsAsFile());
        EXPECT_EQ (view.getCurrentPage().getSize(), 0);
    }

    TEST_F (WebViews, TakeTheirFolderAwayWhenDestroyed)
    {
        // Declared outside the inner scope, as the path can't be asked of the view once it is
        // gone.
        juce::File folder;

        {
            RecordingWebBrowser view;
            ASSERT_TRUE (view.show ("web_page.html"));
            folder = view.getPageFolder();
            ASSERT_TRUE (folder.isDirectory());
        }

        EXPECT_FALSE (folder.exists());
        // No other view has a folder here, so the shared folder is left empty and goes too.
        EXPECT_FALSE (shared.exists());
    }

    TEST_F (WebViews, DestroyingOneKeepsTheOthersPage)
    {
        // Held by pointer so that it can be destroyed while the second view lives on.
        auto first = std::make_unique<RecordingWebBrowser>();
        RecordingWebBrowser second;
        ASSERT_TRUE (first->show ("web_page.html"));
        ASSERT_TRUE (second.show ("web_page.html"));

        const auto firstPage = first->getCurrentPage();
        const auto secondPage = second.getCurrentPage();
        ASSERT_NE (first->getPageFolder(), second.getPageFolder());

        first.reset();

        EXPECT_FALSE (firstPage.exists());
        EXPECT_TRUE (secondPage.existsAsFile());
        // The second view's folder is still inside, which keeps the shared one in place.
        EXPECT_TRUE (shared.isDirectory());
    }

    /** A view's pages in a folder of the test's own, and the screen to look at them on. */
    class TvoCustomWebBrowserOnScreen : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "the web view needs an X display";

            // Having no display skips the test, but a display whose screen can't be read is a
            // failure.
            ASSERT_TRUE (screen.isOpen());
        }

        testing_support::TemporaryFolder temp;
        const testing_support::ScopedEnvironmentVariable tmpdir { "TMPDIR", temp.getFolder().getFullPathName() };
        testing_support::ScreenReader screen;
    };

    TEST_F (TvoCustomWebBrowserOnScreen, ShowsABuiltPageInTheSystemWebView)
    {
        juce::Component window;
        window.setBounds (40, 40, 320, 240);
        window.setOpaque (true);

        // Held by pointer so that the view can be destroyed while its window is still on the
        // desktop, as the end of the test does.
        auto view = std::make_unique<RecordingWebBrowser>();
        view->setBounds (window.getLocalBounds());
        window.addAndMakeVisible (*view);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);

        // Loads directly rather than through show(), so that a failure can print what was loaded
        // and which errors came.
        view->loadFromResources ("web_page.html");
        const auto expectedUrl = juce::URL (view->getCurrentPage()).toString (false);
        EXPECT_TRUE (expectedUrl.startsWith ("file:///"));

        EXPECT_TRUE (testing_support::pumpUntil ([&] { return view->loaded.contains (expectedUrl); }, 60000))
            << "loaded: " << view->loaded.joinIntoString (", ") << " errors: " << view->errors.joinIntoString (", ");
        EXPECT_TRUE (view->errors.isEmpty()) << view->errors.joinIntoString (", ");

        // The page shows its inlined 160 x 120 picture at its top-left corner.
        const auto inPicture = view->getScreenPosition() + juce::Point<int> (80, 60);
        // The first point is the picture's centre, half of 160 x 120. This one is 60 pixels below
        // its lower edge at 120, yet still inside the view's height of 240.
        const auto belowPicture = view->getScreenPosition() + juce::Point<int> (80, 180);
        // A finished load doesn't mean the page has been painted, so the colour is waited for as
        // well. Once it is there, the white below can be read just once.
        EXPECT_TRUE (testing_support::pumpUntil ([&] { return screen.pixelAt (inPicture) == 0x20C060; }, 30000))
            << "found 0x" << juce::String::toHexString ((int) screen.pixelAt (inPicture));
        EXPECT_EQ (screen.pixelAt (belowPicture), 0xFFFFFFu);

        testing_support::pump (100);
        view.reset();
        window.removeFromDesktop();
    }

    // The view moves within its window because the component holding it moves, as a panel
    // does when the engine's tab bar goes: WebKit's window, embedded in the view's, moves
    // along.
    TEST_F (TvoCustomWebBrowserOnScreen, ThePageFollowsTheViewWhenItsHolderMoves)
    {
        juce::Component window, holder;
        window.setBounds (40, 40, 480, 360);
        window.setOpaque (true);
        // Smaller than the window, to leave room for the move: at (120, 80) it reaches to (440,
        // 320), still within 480 x 360.
        holder.setBounds (0, 0, 320, 240);
        window.addAndMakeVisible (holder);

        auto view = std::make_unique<RecordingWebBrowser>();
        view->setBounds (holder.getLocalBounds());
        holder.addAndMakeVisible (*view);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);

        // The page's 160 x 120 picture at its top-left corner, white beside and below it.
        const auto pictureShown = [&]
        {
            // Read again on each call, so the same check serves before and after the move.
            const auto topLeft = view->getScreenPosition();
            return screen.pixelAt (topLeft + juce::Point<int> (80, 60)) == 0x20C060
                && screen.pixelAt (topLeft + juce::Point<int> (5, 5)) == 0x20C060
                && screen.pixelAt (topLeft + juce::Point<int> (240, 60)) == 0xFFFFFF
                && screen.pixelAt (topLeft + juce::Point<int> (80, 180)) == 0xFFFFFF;
        };

        ASSERT_TRUE (view->show ("web_page.html")) << view->errors.joinIntoString (", ");
        ASSERT_TRUE (testing_support::pumpUntil (pictureShown, 30000));

        // Only the holder moves; the view's position within it stays (0, 0). A page left behind
        // would fail the check: the view's point (80, 60) is now (200, 140) in the window, outside
        // the 160 x 120 picture at its old place.
        holder.setTopLeftPosition (120, 80);
        EXPECT_TRUE (testing_support::pumpUntil (pictureShown, 10000))
            << "found 0x" << juce::String::toHexString ((int) screen.pixelAt (view->getScreenPosition() + juce::Point<int> (80, 60)))
            << " where the picture should be";

        testing_support::pump (100);
        view.reset();
        window.removeFromDesktop();
    }
}
