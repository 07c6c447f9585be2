// Starts the built program in the X display and looks at it from outside the process,
// the way a window manager and a user see it.

#include <gtest/gtest.h>

#include <cstdlib>

// After gtest: X11's macros (None, Bool, ...) would break its headers.
#include "RunningProgram.h"
#include "TestSupport.h"
#include "XDisplay.h"

TEST (ProgramWindow, OpensAFixedWindowAndQuitsWithCodeZeroWhenAskedToClose)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs an X display";

    XDisplay display;
    ASSERT_NE (display.get(), nullptr);

    RunningProgram program;
    ASSERT_GT (program.getPid(), 0);

    const auto window = display.findWindowOf (program.getPid(), 20000);
    ASSERT_NE (window, 0u) << "no window appeared";

    // The window manager may still be placing the new window: give it a moment to settle.
    XWindowAttributes attributes {};
    testing_support::pumpUntil ([&]
    {
        return XGetWindowAttributes (display.get(), window, &attributes) != 0
            && attributes.width == 1024 && attributes.height == 768
            && display.title (window).isNotEmpty();
    }, 5000);

    EXPECT_EQ (display.title (window), "Tarvello Installer v.1.0.0");
    EXPECT_EQ (attributes.width, 1024);
    EXPECT_EQ (attributes.height, 768);

    // The window asks its manager for moving, minimising and closing only: no resizing
    // and no maximising (Motif hints: functions and decorations).
    const auto motif = display.cardinals (window, "_MOTIF_WM_HINTS");
    ASSERT_GE (motif.size(), 3u);
    ASSERT_NE (motif[0] & 1, 0);
    EXPECT_EQ (motif[1], 4 | 8 | 32);
    EXPECT_EQ (motif[2] & (0x4 | 0x40), 0);

    // ...and the window manager takes it so: neither resizing nor maximising is offered.
    testing_support::pumpUntil ([&] { return ! display.cardinals (window, "_NET_WM_ALLOWED_ACTIONS").empty(); }, 3000);
    const auto allowed = display.cardinals (window, "_NET_WM_ALLOWED_ACTIONS");
    ASSERT_FALSE (allowed.empty());
    auto offers = [&] (const char* action)
    {
        return std::find (allowed.begin(), allowed.end(), (long) display.atom (action)) != allowed.end();
    };
    EXPECT_TRUE (offers ("_NET_WM_ACTION_CLOSE"));
    EXPECT_TRUE (offers ("_NET_WM_ACTION_MINIMIZE"));
    EXPECT_FALSE (offers ("_NET_WM_ACTION_RESIZE"));
    EXPECT_FALSE (offers ("_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE (offers ("_NET_WM_ACTION_MAXIMIZE_VERT"));

    // Centred on the screen, give or take the window manager's frame. On a busy machine
    // the manager may show the window where it first places new ones before it takes the
    // program's position: wait for that position rather than look once.
    int x = 0, y = 0;
    const auto screenWidth = DisplayWidth (display.get(), DefaultScreen (display.get()));
    const auto screenHeight = DisplayHeight (display.get(), DefaultScreen (display.get()));
    testing_support::pumpUntil ([&]
    {
        Window child;
        XTranslateCoordinates (display.get(), window, DefaultRootWindow (display.get()), 0, 0, &x, &y, &child);
        return std::abs (x + 512 - screenWidth / 2) <= 40 && std::abs (y + 384 - screenHeight / 2) <= 40;
    }, 5000);
    EXPECT_NEAR (x + 512, screenWidth / 2, 40);
    EXPECT_NEAR (y + 384, screenHeight / 2, 40);

    display.askToClose (window);
    EXPECT_EQ (program.waitForExit (10000), std::optional<int> (0));
}

TEST (ProgramWindow, SeveralInstancesRunSideBySide)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs an X display";

    XDisplay display;
    RunningProgram first, second;

    const auto firstWindow = display.findWindowOf (first.getPid(), 20000);
    const auto secondWindow = display.findWindowOf (second.getPid(), 20000);
    ASSERT_NE (firstWindow, 0u);
    ASSERT_NE (secondWindow, 0u);
    EXPECT_NE (firstWindow, secondWindow);

    display.askToClose (firstWindow);
    EXPECT_EQ (first.waitForExit (10000), std::optional<int> (0));

    // The second one is still there and still answers.
    EXPECT_EQ (second.waitForExit (300), std::nullopt);
    display.askToClose (secondWindow);
    EXPECT_EQ (second.waitForExit (10000), std::optional<int> (0));
}

TEST (ProgramWindow, ShowsTheBusyDialogCentredWhileTheCatalogueLoads)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs an X display";

    XDisplay display;
    RunningProgram program;

    const auto window = display.findWindowOf (program.getPid(), 20000);
    ASSERT_NE (window, 0u);

    // The catalogue server refuses the connection, so the busy box stays up while the
    // request fails. How soon it shows depends on the machine's load: wait for it.
    constexpr juce::uint32 panel = 0xF0F0F0;
    const auto shownAt = juce::Time::getMillisecondCounter();
    juce::Rectangle<int> box;

    while (juce::Time::getMillisecondCounter() - shownAt < 15000)
    {
        const auto pixels = display.grab (window, 1024, 768);

        if (pixels.size() == 1024u * 768u)
        {
            auto at = [&] (int x, int y) { return pixels[(size_t) (y * 1024 + x)]; };
            int left = -1, right = -1, top = -1, bottom = -1;

            // Along a row through the box below its title, and a column near its right edge.
            for (int x = 150; x < 874; ++x)
                if (at (x, 450) != panel) { if (left < 0) left = x; right = x; }

            for (int y = 150; y < 650; ++y)
                if (at (740, y) != panel) { if (top < 0) top = y; bottom = y; }

            box = { left, top, right - left + 1, bottom - top + 1 };

            if (std::abs (box.getWidth() - 500) <= 2 && std::abs (box.getHeight() - 250) <= 2)
                break;
        }

        juce::Thread::sleep (20);
    }

    EXPECT_NEAR (box.getCentreX(), 512, 2);
    EXPECT_NEAR (box.getCentreY(), 384, 2);
    EXPECT_NEAR (box.getWidth(), 500, 2);
    EXPECT_NEAR (box.getHeight(), 250, 2);

    display.askToClose (window);
    EXPECT_EQ (program.waitForExit (10000), std::optional<int> (0));
}

TEST (ProgramWindow, ADisplayThatCannotBeOpenedIsNamedOnOneLineAndTheProgramFails)
{
    // Nothing listens at display 987: the socket file of an X server there would show it.
    if (juce::File ("/tmp/.X11-unix/X987").exists())
        GTEST_SKIP() << "an X server runs at :987";

    for (const auto* name : { ":987", ":987.1", "unix:987", "not a display" })
    {
        SCOPED_TRACE (name);
        const testing_support::ScopedEnvironmentVariable display ("DISPLAY", juce::String (name));

        RunningProgram program ({}, RunningProgram::ErrorOutput::kept);
        ASSERT_GT (program.getPid(), 0);

        // An exit code, not a signal, and not zero.
        const auto code = program.waitForExit (20000);
        ASSERT_TRUE (code.has_value()) << program.getErrorOutput();
        EXPECT_NE (*code, 0);

        juce::StringArray complaints;

        for (const auto& line : juce::StringArray::fromLines (program.getErrorOutput()))
            if (line.containsIgnoreCase ("display"))
                complaints.add (line);

        ASSERT_EQ (complaints.size(), 1) << program.getErrorOutput();
        EXPECT_TRUE (complaints[0].contains ("cannot open the X display")) << complaints[0];
        EXPECT_TRUE (complaints[0].contains (juce::String ("\"") + name + "\"")) << complaints[0];
    }
}
