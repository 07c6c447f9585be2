// Starts the built program in the X display and looks at it from outside the process,
// the way a window manager and a user see it.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
    /** The program, started with a throwaway HOME and a catalogue server that answers nothing. */
    class RunningProgram final
    {
    public:
        RunningProgram()
        {
            const testing_support::ScopedEnvironmentVariable homeSetting ("HOME", home.getFolder().getFullPathName());
            const testing_support::ScopedEnvironmentVariable server ("FETCHWRIGHT_SERVER", juce::String ("http://127.0.0.1:9/"));
            const testing_support::ScopedEnvironmentVariable roots ("FETCHWRIGHT_APPLICATIONS", applications.getFolder().getFullPathName());

            char* const argv[] = { const_cast<char*> (FETCHWRIGHT_BINARY), nullptr };

            if (posix_spawn (&pid, FETCHWRIGHT_BINARY, nullptr, nullptr, argv, environ) != 0)
                pid = 0;
        }

        ~RunningProgram()
        {
            if (pid > 0 && ! exitStatus.has_value())
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, nullptr, 0);
            }
        }

        pid_t getPid() const noexcept { return pid; }

        /** Waits for the program to end; gives its exit code, or nothing on a timeout or a signal. */
        std::optional<int> waitForExit (int timeoutMs)
        {
            for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
                 juce::Time::getMillisecondCounter() < end;
                 juce::Thread::sleep (20))
            {
                int status = 0;

                if (::waitpid (pid, &status, WNOHANG) == pid)
                {
                    exitStatus = status;
                    return WIFEXITED (status) ? std::optional<int> (WEXITSTATUS (status)) : std::nullopt;
                }
            }

            return std::nullopt;
        }

    private:
        testing_support::TemporaryFolder home, applications;
        pid_t pid = 0;
        std::optional<int> exitStatus;
    };

    class XDisplay final
    {
    public:
        XDisplay() : display (XOpenDisplay (nullptr))
        {
            // Windows of other programs may go away while the tree is searched.
            XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
        }
        ~XDisplay() { if (display != nullptr) XCloseDisplay (display); }

        ::Display* get() const noexcept { return display; }

        Atom atom (const char* name) const { return XInternAtom (display, name, False); }

        /** The visible client window whose _NET_WM_PID is the given process. */
        Window findWindowOf (pid_t pid, int timeoutMs) const
        {
            for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
                 juce::Time::getMillisecondCounter() < end;
                 juce::Thread::sleep (50))
            {
                if (auto w = search (DefaultRootWindow (display), pid))
                    return w;
            }

            return 0;
        }

        juce::String title (Window w) const
        {
            XTextProperty property {};
            juce::String result;

            if (XGetWMName (display, w, &property) != 0 && property.value != nullptr)
            {
                result = juce::String::fromUTF8 (reinterpret_cast<const char*> (property.value), (int) property.nitems);
                XFree (property.value);
            }

            return result;
        }

        std::vector<long> cardinals (Window w, const char* property) const
        {
            Atom type;
            int format;
            unsigned long count, remaining;
            unsigned char* data = nullptr;
            std::vector<long> result;

            if (XGetWindowProperty (display, w, atom (property), 0, 64, False, AnyPropertyType,
                                    &type, &format, &count, &remaining, &data) == Success && data != nullptr)
            {
                if (format == 32)
                    result.assign (reinterpret_cast<long*> (data), reinterpret_cast<long*> (data) + count);

                XFree (data);
            }

            return result;
        }

        /** The window's pixels as 0xRRGGBB values, row by row. */
        std::vector<juce::uint32> grab (Window w, int width, int height) const
        {
            std::vector<juce::uint32> pixels;

            if (auto* image = XGetImage (display, w, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap))
            {
                pixels.reserve ((size_t) (width * height));

                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        pixels.push_back ((juce::uint32) XGetPixel (image, x, y) & 0xFFFFFF);

                XDestroyImage (image);
            }

            return pixels;
        }

        void askToClose (Window w) const
        {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = w;
            event.xclient.message_type = atom ("WM_PROTOCOLS");
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long) atom ("WM_DELETE_WINDOW");
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent (display, w, False, NoEventMask, &event);
            XFlush (display);
        }

    private:
        Window search (Window w, pid_t pid) const
        {
            if (propertyPid (w) == pid && isViewable (w))
                return w;

            Window root, parent, *children = nullptr;
            unsigned int count = 0;
            Window found = 0;

            if (XQueryTree (display, w, &root, &parent, &children, &count) != 0)
            {
                for (unsigned int i = 0; i < count && found == 0; ++i)
                    found = search (children[i], pid);

                if (children != nullptr)
                    XFree (children);
            }

            return found;
        }

        long propertyPid (Window w) const
        {
            Atom type;
            int format;
            unsigned long count, remaining;
            unsigned char* data = nullptr;
            long result = -1;

            if (XGetWindowProperty (display, w, atom ("_NET_WM_PID"), 0, 1, False, XA_CARDINAL,
                                    &type, &format, &count, &remaining, &data) == Success && data != nullptr)
            {
                if (count == 1)
                    result = *reinterpret_cast<long*> (data);

                XFree (data);
            }

            return result;
        }

        bool isViewable (Window w) const
        {
            XWindowAttributes attributes {};
            return XGetWindowAttributes (display, w, &attributes) != 0 && attributes.map_state == IsViewable;
        }

        ::Display* display;
    };
}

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

    // Centred on the screen, give or take the window manager's frame.
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates (display.get(), window, DefaultRootWindow (display.get()), 0, 0, &x, &y, &child);
    const auto screenWidth = DisplayWidth (display.get(), DefaultScreen (display.get()));
    const auto screenHeight = DisplayHeight (display.get(), DefaultScreen (display.get()));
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
    // request fails; it must be there within a second of the window.
    constexpr juce::uint32 panel = 0xF0F0F0;
    const auto shownAt = juce::Time::getMillisecondCounter();
    juce::Rectangle<int> box;

    while (juce::Time::getMillisecondCounter() - shownAt < 1000)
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
