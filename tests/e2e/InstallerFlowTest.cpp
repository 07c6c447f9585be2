// The installer's main road, from outside the process: a catalogue server on 127.0.0.1,
// a fake applications folder, and a recording xdg-open first on PATH in place of the
// system's installer. They move the pointer and send keys, so they run one at a time
// (the "OnScreen" suites, see scripts/test).

#include <gtest/gtest.h>

// After gtest: X11's macros (None, Bool, ...) would break its headers.
#include "LoopbackHttpServer.h"
#include "RunningProgram.h"
#include "TestSupport.h"
#include "XDisplay.h"

#include <algorithm>

using testing_support::RecordingProgram;
using testing_support::ScopedEnvironmentVariable;
using testing_support::TemporaryFolder;

namespace
{
    juce::MemoryBlock packageBytes (const juce::String& name)
    {
        juce::MemoryOutputStream out;
        out << "demo package " << name << "\n";

        for (int i = 0; i < 200000; ++i)
            out.writeByte ((char) (i * 7));

        return out.getMemoryBlock();
    }

    juce::MemoryBlock zipHolding (const juce::String& entryName, const juce::MemoryBlock& bytes)
    {
        juce::ZipFile::Builder builder;
        builder.addEntry (new juce::MemoryInputStream (bytes, true), 6, entryName, juce::Time::getCurrentTime());
        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock pngOf (juce::Colour colour)
    {
        juce::Image picture (juce::Image::ARGB, 648, 243, true);
        juce::Graphics (picture).fillAll (colour);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (picture, png);
        return png.getMemoryBlock();
    }

    class InstallerFlowOnScreen : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";

            server.setReply ("/pictures/p.png", LoopbackHttpServer::Reply::ok (pngOf (juce::Colour (0xFF102080))));
            server.setReply ("/files/velvet-keys.pkg", LoopbackHttpServer::Reply::ok (velvet));
            server.setReply ("/files/sonic-loom.zip", LoopbackHttpServer::Reply::ok (zipHolding ("Sonic Loom.pkg", loom)));
            server.setReply ("/files/drift-echo.pkg", LoopbackHttpServer::Reply::ok (drift));
            server.setReply ("/site/", LoopbackHttpServer::Reply::text ("OK"));

            const auto picture = server.getUrl ("/pictures/p.png");
            server.setReply ("/site/xmldownloads.asp", LoopbackHttpServer::Reply::text (
                "<?xml version=\"1.0\" encoding=\"utf-8\"?><Downloads BaseURL=\"" + server.getUrl ("/files/") + "\">"
                "<File DIDN=\"1\" CAT=\"1\" Installer=\"1\" Mac=\"1\" VersionString=\"1.2\" SizeString=\"1 MB\" ImageURL=\"" + picture + "\" FileURL=\"velvet-keys.pkg\">Velvet Keys</File>"
                "<File DIDN=\"2\" CAT=\"1\" Installer=\"1\" Mac=\"1\" VersionString=\"2.4\" SizeString=\"1 MB\" ImageURL=\"" + picture + "\" FileURL=\"sonic-loom.zip\">Sonic Loom</File>"
                "<File DIDN=\"3\" CAT=\"1\" Installer=\"1\" Mac=\"1\" VersionString=\"2.0\" SizeString=\"1 MB\" ImageURL=\"" + picture + "\" FileURL=\"drift-echo.pkg\">Drift Echo</File>"
                "</Downloads>"));

            installed ("Velvet Keys", "1.0");
            installed ("Drift Echo", "2.0");
        }

        void installed (const juce::String& name, const juce::String& version)
        {
            const auto contents = applications.getChildFile (name + ".app/Contents");
            contents.createDirectory();
            contents.getChildFile ("Info.plist").replaceWithText (
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                "<key>CFBundleName</key><string>" + name + "</string>"
                "<key>CFBundleShortVersionString</key><string>" + version + "</string>"
                "<key>CFBundleIdentifier</key><string>com.tarvello.test</string></dict></plist>");
        }

        /** The window's pixels once the three tiles show their pictures and the busy box
            has faded out: it covers the captions of the first row, not its pictures. */
        std::vector<juce::uint32> waitForTiles (XDisplay& display, Window window)
        {
            std::vector<juce::uint32> pixels;

            // Keep the pointer off the tiles: a hovered tile shows its overlay.
            xdotool ({ "mousemove", "0", "0" });

            testing_support::pumpUntil ([&]
            {
                pixels = display.grab (window, 1024, 768);

                if (pixels.size() != 1024u * 768u)
                    return false;

                for (int i = 0; i < 3; ++i)
                    if (pixels[(size_t) ((tileOrigin (i).y + 121) * 1024 + tileOrigin (i).x + 162)] != 0x102080)
                        return false;

                return ! anyBoxIn (pixels);
            }, 15000);

            return pixels;
        }

        static juce::Point<int> tileOrigin (int gridPosition)
        {
            // The grid's viewport sits at (10, 80) of the panel, which the tab frame moves one pixel right.
            return { 11 + (gridPosition % 3) * 334, 80 + (gridPosition / 3) * 318 };
        }

        static bool captionHas (const std::vector<juce::uint32>& pixels, int gridPosition, juce::uint32 rgb)
        {
            const auto o = tileOrigin (gridPosition);

            for (int y = o.y + 248; y < o.y + 298; ++y)
                for (int x = o.x; x < o.x + 324; ++x)
                    if (pixels[(size_t) (y * 1024 + x)] == rgb)
                        return true;

            return false;
        }

        static void xdotool (const juce::StringArray& arguments)
        {
            juce::ChildProcess process;
            juce::StringArray command { "xdotool" };
            command.addArray (arguments);
            ASSERT_TRUE (process.start (command, 0));
            process.waitForProcessToFinish (5000);
        }

        static void clickAt (Window window, juce::Point<int> p)
        {
            xdotool ({ "mousemove", "--window", juce::String ((juce::int64) window), juce::String (p.x), juce::String (p.y) });
            xdotool ({ "click", "1" });
        }

        /** Asks the window to close and waits for the program's exit code, without any
            other X event that could wake the program up. */
        static std::optional<int> closeAndWait (XDisplay& display, Window window, RunningProgram& program)
        {
            display.askToClose (window);
            return program.waitForExit (10000);
        }

        static void press (const char* key)
        {
            xdotool ({ "key", key });
        }

        //==============================================================================
        /** What the dialog box shows, told apart by its buttons. */
        enum class Box { noButtons, notice, confirmation };

        static juce::uint32 pixelAt (const std::vector<juce::uint32>& pixels, juce::Point<int> p)
        {
            return pixels.size() == 1024u * 768u ? pixels[(size_t) (p.y * 1024 + p.x)] : 0xFFFFFFFFu;
        }

        /** True while any box, or what is left of one fading out, covers the window
            below the first row of tiles, where the window shows only its background. */
        static bool anyBoxIn (const std::vector<juce::uint32>& pixels)
        {
            for (const auto p : { juce::Point<int> (272, 420), juce::Point<int> (512, 500), juce::Point<int> (752, 420) })
                if (pixelAt (pixels, p) != 0xF0F0F0)
                    return true;

            return false;
        }

        static Box boxIn (const std::vector<juce::uint32>& pixels)
        {
            // The box is 400 x 200 at scale 1.25, centred at (262, 259). Its buttons, 120
            // wide, lie in the row from 160 to 190 of the box: a notice's OK from 140, a
            // confirmation's OK from 40 and its Cancel from 240. Each face is one colour
            // away from its centred text.
            constexpr juce::uint32 face = 0x404244;
            auto faceAt = [&] (int boxX) { return pixelAt (pixels, { 262 + (boxX * 5) / 4, 259 + (164 * 5) / 4 }) == face; };

            const auto confirmationOk = faceAt (50), noticeOk = faceAt (170), cancel = faceAt (350);

            if (confirmationOk && cancel && ! noticeOk)
                return Box::confirmation;

            if (noticeOk && ! confirmationOk && ! cancel)
                return Box::notice;

            return Box::noButtons;
        }

        /** Waits until the window shows the box with these buttons, fully faded in. */
        static bool waitForBox (XDisplay& display, Window window, Box kind, int timeoutMs = 15000)
        {
            return testing_support::pumpUntil ([&] { return boxIn (display.grab (window, 1024, 768)) == kind; }, timeoutMs);
        }

        /** Clicks a tile and waits for the question, so that the key that answers it
            lands on the box. A click that Xlib has read into its queue during a repaint
            waits there for the next event (see closeAndWait): if the question is slow to
            come, the pointer moves a little within the tile, as a user's would. */
        static bool askForTile (XDisplay& display, Window window, int gridPosition)
        {
            const auto centre = tileOrigin (gridPosition) + juce::Point<int> (162, 121);
            clickAt (window, centre);
            return waitForBox (display, window, Box::confirmation);
        }

        juce::MemoryBlock velvet = packageBytes ("velvet"), loom = packageBytes ("loom"), drift = packageBytes ("drift");
        LoopbackHttpServer server;
        TemporaryFolder applications, temporary;
        RecordingProgram xdgOpen { "xdg-open" };
        ScopedEnvironmentVariable serverSetting { "FETCHWRIGHT_SERVER", server.getUrl ("/site/") };
        ScopedEnvironmentVariable rootsSetting { "FETCHWRIGHT_APPLICATIONS", applications.getFolder().getFullPathName() };
        ScopedEnvironmentVariable tmpSetting { "TMPDIR", temporary.getFolder().getFullPathName() };
    };
}

TEST_F (InstallerFlowOnScreen, UnattendedPackageIsDownloadedLaunchedAndTheProgramQuits)
{
    RunningProgram program (juce::StringArray { "vELVET" });

    EXPECT_EQ (program.waitForExit (30000), std::optional<int> (0));
    ASSERT_EQ (xdgOpen.getCalls().size(), 1);

    const auto package = temporary.getChildFile ("velvet-keys.pkg");
    EXPECT_EQ (xdgOpen.getCalls()[0], juce::StringArray (package.getFullPathName()));

    // The launcher may still be reading it: the file stays until a later start.
    juce::MemoryBlock onDisk;
    ASSERT_TRUE (package.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, velvet);
    EXPECT_EQ (server.countRequests ("/files/velvet-keys.pkg"), 1);
}

TEST_F (InstallerFlowOnScreen, UnattendedArchiveIsUnpackedAndItsPackageLaunched)
{
    RunningProgram program (juce::StringArray { "loom" });

    EXPECT_EQ (program.waitForExit (30000), std::optional<int> (0));
    ASSERT_EQ (xdgOpen.getCalls().size(), 1);

    const auto package = temporary.getChildFile ("sonic-loom_INSTALLER/Sonic Loom.pkg");
    EXPECT_EQ (xdgOpen.getCalls()[0], juce::StringArray (package.getFullPathName()));

    juce::MemoryBlock onDisk;
    ASSERT_TRUE (package.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, loom);
    EXPECT_FALSE (temporary.getChildFile ("sonic-loom.zip").exists());
}

TEST_F (InstallerFlowOnScreen, UnattendedArchiveThatFailsToUnpackShowsTheErrorAndStaysOpen)
{
    // A stored entry with one byte of its data changed: its CRC no longer matches.
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (loom, true), 0, "Sonic Loom.pkg", juce::Time::getCurrentTime());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    auto damaged = out.getMemoryBlock();
    const std::string marker ("demo package loom");
    const auto* begin = static_cast<char*> (damaged.getData());
    const auto* at = std::search (begin, begin + damaged.getSize(), marker.begin(), marker.end());
    ASSERT_NE (at, begin + damaged.getSize());
    damaged[(size_t) (at - begin)] = 'D';
    server.setReply ("/files/sonic-loom.zip", LoopbackHttpServer::Reply::ok (damaged));

    XDisplay display;
    RunningProgram program (juce::StringArray { "loom" });
    const auto window = display.findWindowOf (program.getPid(), 20000);
    ASSERT_NE (window, 0u);

    // The red error box with its one OK button.
    ASSERT_TRUE (waitForBox (display, window, Box::notice, 30000));
    const auto shade = pixelAt (display.grab (window, 1024, 768), { 262 + (395 * 5) / 4, 259 + (150 * 5) / 4 });
    EXPECT_GT ((shade >> 16) & 0xFF, 0xA0u) << std::hex << shade;
    EXPECT_LT ((shade >> 8) & 0xFF, 0x50u) << std::hex << shade;

    EXPECT_EQ (program.waitForExit (2000), std::nullopt) << "unattended mode stays open with the error";
    EXPECT_TRUE (xdgOpen.getCalls().isEmpty()) << "nothing launched, no folder shown";
    EXPECT_FALSE (temporary.getChildFile ("sonic-loom_INSTALLER").exists());

    juce::MemoryBlock kept;
    EXPECT_TRUE (temporary.getChildFile ("sonic-loom.zip").loadFileAsData (kept) && kept == damaged);

    EXPECT_EQ (closeAndWait (display, window, program), std::optional<int> (0));
}

TEST_F (InstallerFlowOnScreen, TilesShowTheirStateAndAConfirmedClickDownloadsAndLaunches)
{
    XDisplay display;
    RunningProgram program;
    const auto window = display.findWindowOf (program.getPid(), 20000);
    ASSERT_NE (window, 0u);

    auto pixels = waitForTiles (display, window);
    ASSERT_EQ (pixels.size(), 1024u * 768u);

    // On a loaded machine the first grab that shows every tile's panel can still hold a
    // tile without its caption: the captions are waited for too.
    testing_support::pumpUntil ([&]
    {
        pixels = display.grab (window, 1024, 768);
        return pixels.size() == 1024u * 768u && captionHas (pixels, 0, 0x008000) && captionHas (pixels, 1, 0xFF0000);
    }, 15000);
    ASSERT_EQ (pixels.size(), 1024u * 768u);

    EXPECT_TRUE (captionHas (pixels, 0, 0x008000));   // Velvet Keys: an update
    EXPECT_TRUE (captionHas (pixels, 1, 0xFF0000));   // Sonic Loom: not installed
    EXPECT_FALSE (captionHas (pixels, 2, 0x008000));  // Drift Echo: current
    EXPECT_FALSE (captionHas (pixels, 2, 0xFF0000));

    ASSERT_TRUE (askForTile (display, window, 2));
    press ("Return");

    ASSERT_TRUE (xdgOpen.waitForCalls (1, 20000));
    EXPECT_EQ (xdgOpen.getCalls()[0], juce::StringArray (temporary.getChildFile ("drift-echo.pkg").getFullPathName()));

    EXPECT_EQ (closeAndWait (display, window, program), std::optional<int> (0));
}

TEST_F (InstallerFlowOnScreen, ClosingRightAfterADownloadThatEndsAtOnceQuitsEveryTime)
{
    // The close request comes while the overlay fades out, when repaints' round trips
    // read events off the connection; nothing touches the display after it. The race
    // was lost about four times in ten, so it is run several times.
    for (int attempt = 1; attempt <= 6; ++attempt)
    {
        SCOPED_TRACE ("attempt " + std::to_string (attempt));

        XDisplay display;
        RunningProgram program;
        const auto window = display.findWindowOf (program.getPid(), 20000);
        ASSERT_NE (window, 0u);
        ASSERT_EQ (waitForTiles (display, window).size(), 1024u * 768u);

        ASSERT_TRUE (askForTile (display, window, 2));
        press ("Return");

        ASSERT_TRUE (xdgOpen.waitForCalls (attempt, 20000));
        EXPECT_EQ (closeAndWait (display, window, program), std::optional<int> (0));
    }
}

TEST_F (InstallerFlowOnScreen, EscapeCancelsAndNothingIsDownloaded)
{
    XDisplay display;
    RunningProgram program;
    const auto window = display.findWindowOf (program.getPid(), 20000);
    ASSERT_NE (window, 0u);
    ASSERT_EQ (waitForTiles (display, window).size(), 1024u * 768u);

    ASSERT_TRUE (askForTile (display, window, 0));
    press ("Escape");
    ASSERT_TRUE (waitForBox (display, window, Box::noButtons));

    // A confirmed download would have connected before the box went; the program's end
    // leaves no doubt.
    EXPECT_EQ (closeAndWait (display, window, program), std::optional<int> (0));

    EXPECT_EQ (server.countRequests ("/files/velvet-keys.pkg"), 0);
    EXPECT_FALSE (temporary.getChildFile ("velvet-keys.pkg").exists());
    EXPECT_TRUE (xdgOpen.getCalls().isEmpty());
}

TEST_F (InstallerFlowOnScreen, WithRunInstallerOffTheDownloadIsRevealed)
{
    XDisplay display;
    RunningProgram program;
    const auto window = display.findWindowOf (program.getPid(), 20000);
    ASSERT_NE (window, 0u);
    ASSERT_EQ (waitForTiles (display, window).size(), 1024u * 768u);

    // RUN INSTALLER, on by default: the knob slides from its right half over the green
    // left half, and the body turns clear.
    const juce::Point<int> runInstaller { 11, 688 };
    auto switchShows = [&] (juce::uint32 left, juce::uint32 right)
    {
        const auto pixels = display.grab (window, 1024, 768);
        return pixelAt (pixels, runInstaller + juce::Point<int> (8, 15)) == left
            && pixelAt (pixels, runInstaller + juce::Point<int> (110, 15)) == right;
    };

    ASSERT_TRUE (switchShows (0x80F080, 0x808080));
    clickAt (window, runInstaller + juce::Point<int> (60, 15));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return switchShows (0x808080, 0xF0F0F0); }, 5000));

    ASSERT_TRUE (askForTile (display, window, 2));
    press ("Return");

    ASSERT_TRUE (xdgOpen.waitForCalls (1, 20000));
    EXPECT_EQ (xdgOpen.getCalls()[0], juce::StringArray (temporary.getFolder().getFullPathName()));
    EXPECT_TRUE (temporary.getChildFile ("drift-echo.pkg").existsAsFile());

    EXPECT_EQ (closeAndWait (display, window, program), std::optional<int> (0));
}

TEST_F (InstallerFlowOnScreen, ADownServerShowsTheNoticeAndTheWindowKeepsWorking)
{
    const ScopedEnvironmentVariable down ("FETCHWRIGHT_SERVER", server.getRefusedUrl ("/"));

    XDisplay display;
    RunningProgram program;
    const auto window = display.findWindowOf (program.getPid(), 20000);
    ASSERT_NE (window, 0u);

    // The busy box, which has no buttons, gives way to the notice with its OK button
    // after the two-second give-up.
    ASSERT_TRUE (waitForBox (display, window, Box::notice));

    // Any box at all, busy or notice, covers this point.
    auto someBoxShows = [&] { return pixelAt (display.grab (window, 1024, 768), { 740, 300 }) != 0xF0F0F0; };
    ASSERT_TRUE (someBoxShows());

    clickAt (window, { 512, 300 });   // gives the window the focus
    press ("Return");

    // Well before the notice would close itself (about 6.6 s after it opened).
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return ! someBoxShows(); }, 3000));

    EXPECT_EQ (closeAndWait (display, window, program), std::optional<int> (0));
}

TEST_F (InstallerFlowOnScreen, UnattendedOtherFileIsOpenedAndTheProgramQuits)
{
    const auto document = packageBytes ("tape atelier");
    server.setReply ("/files/tape-atelier.dmg", LoopbackHttpServer::Reply::ok (document));
    server.setReply ("/site/xmldownloads.asp", LoopbackHttpServer::Reply::text (
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><Downloads BaseURL=\"" + server.getUrl ("/files/") + "\">"
        "<File DIDN=\"4\" CAT=\"1\" Installer=\"1\" Mac=\"1\" VersionString=\"3.1\" FileURL=\"tape-atelier.dmg\">Tape Atelier</File>"
        "</Downloads>"));

    RunningProgram program (juce::StringArray { "atelier" });

    EXPECT_EQ (program.waitForExit (30000), std::optional<int> (0));

    // Neither a package nor an archive: handed to its application, and the program did not wait.
    const auto file = temporary.getChildFile ("tape-atelier.dmg");
    ASSERT_TRUE (xdgOpen.waitForCalls (1));
    ASSERT_EQ (xdgOpen.getCalls().size(), 1);
    EXPECT_EQ (xdgOpen.getCalls()[0], juce::StringArray (file.getFullPathName()));

    juce::MemoryBlock onDisk;
    ASSERT_TRUE (file.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, document);
    EXPECT_TRUE (server.getRequests().contains ("/site/?a=dl&b=4"));
}

TEST_F (InstallerFlowOnScreen, ClosingTheWindowDuringADownloadQuitsAtOnce)
{
    // The file stops coming after its first bytes and the connection stays open.
    server.setReply ("/files/drift-echo.pkg", LoopbackHttpServer::Reply::stallAfter (drift, 65536));

    XDisplay display;
    RunningProgram program;
    const auto window = display.findWindowOf (program.getPid(), 20000);
    ASSERT_NE (window, 0u);
    ASSERT_EQ (waitForTiles (display, window).size(), 1024u * 768u);

    ASSERT_TRUE (askForTile (display, window, 2));
    press ("Return");
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return server.countRequests ("/files/drift-echo.pkg") == 1; }, 10000));

    // The download would be given up as stalled only some sixteen seconds from now: a
    // program that waited for it would not end within closeAndWait's time.
    EXPECT_EQ (closeAndWait (display, window, program), std::optional<int> (0));
    EXPECT_TRUE (xdgOpen.getCalls().isEmpty());
}
