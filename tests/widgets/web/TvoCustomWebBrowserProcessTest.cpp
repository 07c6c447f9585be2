// The web view's own process: how it starts, that a view goes promptly whatever that
// process is doing, and that it does not outlive the program. Every close runs under a
// watchdog that ends the program with the test's name if the close hangs.

#include "web/TvoCustomWebBrowser.h"
#include "LoopbackHttpServer.h"
#include "ProcessTree.h"
#include "TestSupport.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Xlib's macros clash with GoogleTest's names: after it.
#include <X11/Xlib.h>

extern char** environ;

namespace
{
    using Clock = std::chrono::steady_clock;

    /** Longer than any close may take: past it the program ends, named. */
    constexpr int watchdogMs = 10000;

    class LoadingView final : public TvoCustomWebBrowser
    {
    public:
        void pageFinishedLoading (const juce::String& url) override { loaded.add (url); }

        bool hasLoaded (const juce::String& url) const { return loaded.contains (url); }
        juce::String currentPageUrl() const { return juce::URL (getCurrentPage()).toString (false); }

        juce::StringArray loaded;
    };

    double secondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double> (Clock::now() - start).count();
    }

    /** Destroys the view on the message thread, as the program does, under a watchdog;
        returns the seconds it took. */
    template <typename View>
    double destroyTimed (std::unique_ptr<View>& view)
    {
        const testing_support::Watchdog watchdog ("destroying the web view", watchdogMs);
        const auto start = Clock::now();
        view.reset();
        const auto seconds = secondsSince (start);
        ::testing::Test::RecordProperty ("destroy_seconds", juce::String (seconds, 3).toStdString());
        return seconds;
    }

    /** The one web process this test program has running. */
    pid_t onlyWebProcess()
    {
        const auto found = process_tree::webProcessesOf (getpid());
        return found.size() == 1 ? found.front() : 0;
    }

    class WebViewProcesses : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "the web view needs an X display";
        }

        void TearDown() override
        {
            // Whatever failed, no web process of this test is left behind.
            if (view != nullptr)
                destroyTimed (view);
        }

        /** A view that has shown the test page and is idle. */
        void showPage()
        {
            view = std::make_unique<LoadingView>();
            view->setSize (320, 240);
            view->loadFromResources ("web_page.html");
            ASSERT_TRUE (testing_support::pumpUntil ([this] { return view->hasLoaded (view->currentPageUrl()); }, 60000));
        }

        testing_support::TemporaryFolder temp;
        testing_support::ScopedEnvironmentVariable tmpdir { "TMPDIR", temp.getFolder().getFullPathName() };
        std::unique_ptr<LoadingView> view;
    };

    TEST_F (WebViewProcesses, StartByExecLikeTheProgramsDo)
    {
        showPage();
        const auto web = onlyWebProcess();
        ASSERT_NE (web, 0);

        // A bare fork would carry this program's own arguments and run GTK in a copy of
        // a process with many threads.
        const auto arguments = process_tree::commandLineOf (web);
        EXPECT_EQ (arguments[1], "--juce-gtkwebkitfork-child") << arguments.joinIntoString (" ");
        EXPECT_EQ (juce::File ("/proc/" + juce::String (web) + "/exe").getLinkedTarget(),
                   juce::File ("/proc/self/exe").getLinkedTarget());
    }

    TEST_F (WebViewProcesses, ADestroyedViewTakesItsProcessAlong)
    {
        showPage();
        const auto web = onlyWebProcess();
        ASSERT_NE (web, 0);

        EXPECT_LT (destroyTimed (view), 3.0);
        EXPECT_TRUE (process_tree::hasEnded (web));
        EXPECT_TRUE (process_tree::webProcessesOf (getpid()).empty());
    }

    int openDescriptors()
    {
        return juce::File ("/proc/self/fd").getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles);
    }

    // The first view of a program loads libraries and opens what they keep open: the count
    // starts after one.
    TEST_F (WebViewProcesses, ADestroyedViewLeavesNoDescriptorOpen)
    {
        showPage();
        destroyTimed (view);
        const auto before = openDescriptors();

        showPage();
        destroyTimed (view);
        EXPECT_EQ (openDescriptors(), before);
    }

    // A web process that has died (crashed, or killed from outside): the view sees its pipe
    // end, and closing it neither waits for that process nor dies of writing to it.
    TEST_F (WebViewProcesses, AViewWhoseProcessHasDiedGoesAtOnce)
    {
        showPage();
        const auto web = onlyWebProcess();
        ASSERT_NE (web, 0);

        ASSERT_EQ (kill (web, SIGKILL), 0);
        testing_support::pump (300);

        EXPECT_LT (destroyTimed (view), 3.0);
        EXPECT_TRUE (process_tree::hasEnded (web));
    }

    /** The window a web process hands to its view to embed: its one window that says it
        is an XEmbed client, and which process made it. 0 when there is none. */
    Window findPlugOf (Display* display, pid_t web)
    {
        const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
        const auto infoAtom = XInternAtom (display, "_XEMBED_INFO", False);

        const auto hasProperty = [display] (Window w, Atom property, long* firstValue)
        {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            const auto ok = XGetWindowProperty (display, w, property, 0, 1, False, AnyPropertyType,
                                                &type, &format, &count, &after, &data) == Success
                            && data != nullptr && count > 0;

            if (ok && firstValue != nullptr && format == 32)
                *firstValue = *reinterpret_cast<long*> (data);

            if (data != nullptr)
                XFree (data);

            return ok;
        };

        std::vector<Window> toVisit { DefaultRootWindow (display) };

        while (! toVisit.empty())
        {
            const auto w = toVisit.back();
            toVisit.pop_back();

            long pid = 0;

            if (hasProperty (w, pidAtom, &pid) && pid == web && hasProperty (w, infoAtom, nullptr))
                return w;

            Window root = 0, parent = 0, * children = nullptr;
            unsigned int numChildren = 0;

            if (XQueryTree (display, w, &root, &parent, &children, &numChildren) != 0)
            {
                toVisit.insert (toVisit.end(), children, children + numChildren);

                if (children != nullptr)
                    XFree (children);
            }
        }

        return 0;
    }

    Window parentOf (Display* display, Window w)
    {
        Window root = 0, parent = 0, * children = nullptr;
        unsigned int numChildren = 0;

        if (XQueryTree (display, w, &root, &parent, &children, &numChildren) == 0)
            return 0;

        if (children != nullptr)
            XFree (children);

        return parent;
    }

    // When a web process dies, the server frees its window ids, and hands them to the next
    // program that connects: closing the view must not take that program's window (it was
    // unmapped and moved to the root window, and GTK destroys a plug that lands there).
    /** Connections of this test's own to the display, closed whatever the test's outcome;
        meanwhile asking about a window that has gone is not fatal (it is an error of the
        asker's, which Xlib's own handler ends the program for). */
    struct XConnections
    {
        XConnections() : previousHandler (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; })) {}

        ~XConnections()
        {
            for (auto* connection : all)
                XCloseDisplay (connection);

            XSetErrorHandler (previousHandler);
        }

        Display* open()
        {
            auto* connection = XOpenDisplay (nullptr);

            if (connection != nullptr)
                all.push_back (connection);

            return connection;
        }

        XErrorHandler previousHandler;
        std::vector<Display*> all;
    };

    TEST_F (WebViewProcesses, AViewWhoseProcessHasDiedLeavesAWindowWithItsPlugsIdAlone)
    {
        XConnections connections;
        auto* display = connections.open();
        ASSERT_NE (display, nullptr);

        showPage();
        const auto web = onlyWebProcess();
        ASSERT_NE (web, 0);
        const auto plug = testing_support::pumpUntil ([&] { return findPlugOf (display, web) != 0; }, 10000)
                              ? findPlugOf (display, web) : Window (0);
        ASSERT_NE (plug, 0u);

        ASSERT_EQ (kill (web, SIGKILL), 0);
        ASSERT_TRUE (testing_support::waitWithoutPumping ([&] { return process_tree::hasEnded (web); }, 10000));
        // The ids are free once the server has closed the process's connection, which
        // the processes WebKit started may hold a while longer.
        ASSERT_TRUE (testing_support::waitWithoutPumping ([&] { return parentOf (display, plug) == 0; }, 10000));

        // The server gives a new connection the lowest free range of ids, most likely the
        // dead process's own; within it, windows get ids one after another.
        Window stranger = 0, strangersParent = 0;

        for (int attempt = 0; attempt < 16 && stranger == 0; ++attempt)
        {
            auto* connection = connections.open();

            if (connection == nullptr)
                break;

            const auto root = DefaultRootWindow (connection);
            const auto holder = XCreateSimpleWindow (connection, root, 0, 0, 50, 50, 0, 0, 0);

            if ((holder & ~(Window) 0x1fffff) != (plug & ~(Window) 0x1fffff))
                continue;

            for (auto w = holder; w < plug;)
                w = XCreateSimpleWindow (connection, holder, 0, 0, 10, 10, 0, 0, 0);

            XSync (connection, False);

            if (parentOf (display, plug) == holder)
            {
                XMapWindow (connection, plug);
                XSync (connection, False);
                stranger = plug;
                strangersParent = holder;
            }
        }

        if (stranger == 0)
            GTEST_SKIP() << "no new connection got the dead process's ids";

        destroyTimed (view);
        XSync (display, False);

        EXPECT_EQ (parentOf (display, stranger), strangersParent) << "the view took another program's window";
        XWindowAttributes attributes {};
        EXPECT_TRUE (XGetWindowAttributes (display, stranger, &attributes) != 0 && attributes.map_state != IsUnmapped)
            << "the view unmapped another program's window";
    }

    // The web process does not answer "quit" while it is stopped: the close must give up
    // on it rather than wait for it, or loop once it is finally ended by a signal.
    TEST_F (WebViewProcesses, AViewGoesWithin3sWhileItsProcessIsStoppedFor2AndAHalf)
    {
        showPage();
        const auto web = onlyWebProcess();
        ASSERT_NE (web, 0);

        ASSERT_EQ (kill (web, SIGSTOP), 0);
        std::thread resume ([web]
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (2500));

            if (! process_tree::hasEnded (web))
                kill (web, SIGCONT);
        });

        const auto seconds = destroyTimed (view);
        resume.join();

        EXPECT_LT (seconds, 3.0);
        EXPECT_TRUE (process_tree::hasEnded (web));
    }

    // The server sends the start of the page and then nothing more, so the page is still
    // loading; what it has sent holds a frame, about which WebKit asks before loading it,
    // and that question waits for the message thread, which is busy until it closes the view.
    TEST_F (WebViewProcesses, AViewGoesWithin3sWhileItsPageIsStillLoading)
    {
        const auto start = "<!DOCTYPE html><html><body><iframe src=\"/frame.html\"></iframe>"
                         + juce::String ("<p>") + juce::String::repeatedString ("text ", 1000) + "</p>";
        auto reply = LoopbackHttpServer::Reply::stallAfter (juce::MemoryBlock (start.toRawUTF8(), start.getNumBytesAsUTF8()),
                                                            (juce::int64) start.getNumBytesAsUTF8());
        reply.body.append ("<p>never sent</p></body></html>", 31);
        reply.contentType = "text/html; charset=utf-8";

        LoopbackHttpServer server;
        server.setReply ("/loading.html", reply);
        // Not empty: JUCE copies an empty MemoryBlock with memcpy from a null pointer, which
        // the sanitizer stage reports.
        auto silent = LoopbackHttpServer::Reply::silent();
        silent.body = LoopbackHttpServer::makeBody (16);
        server.setReply ("/frame.html", silent);

        showPage();
        view->goToURL (server.getUrl ("/loading.html"));
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return server.countRequests ("/loading.html") > 0; }, 30000));

        // Time for the start of the page and WebKit's question about its frame to arrive.
        std::this_thread::sleep_for (std::chrono::milliseconds (1000));

        EXPECT_FALSE (view->hasLoaded (server.getUrl ("/loading.html")));
        EXPECT_LT (destroyTimed (view), 3.0);
        EXPECT_EQ (onlyWebProcess(), 0);
        testing_support::pump (300);
    }

    // WebKit asks about every page it is about to load; the question waits for the message
    // thread, which is busy (here: asleep) until it destroys the view.
    TEST_F (WebViewProcesses, AViewGoesWithin3sWhileAMessageFromWebKitWaitsForTheMessageThread)
    {
        showPage();
        const auto before = view->loaded.size();
        view->loadFromResources ("web_page.html");

        // Time for the question to arrive; had it not arrived, the close would be easier.
        std::this_thread::sleep_for (std::chrono::milliseconds (1000));

        ASSERT_EQ (view->loaded.size(), before);
        EXPECT_LT (destroyTimed (view), 3.0);
        EXPECT_EQ (onlyWebProcess(), 0);

        // What was still queued for the gone view is dropped.
        testing_support::pump (300);
    }

    //==============================================================================
    // The program that is killed: this test program again, running only ShowsAPageUntilKilled
    // (below).
    class KilledProgram final
    {
    public:
        explicit KilledProgram (const juce::File& folder)
            : ready (folder.getChildFile ("ready")), log (folder.getChildFile ("helper.log"))
        {
            const auto self = juce::File ("/proc/self/exe").getLinkedTarget().getFullPathName();
            const juce::StringArray arguments { self, "--gtest_filter=WebViewHolder.ShowsAPageUntilKilled" };
            std::vector<char*> argv;

            for (auto& argument : arguments)
                argv.push_back (const_cast<char*> (argument.toRawUTF8()));

            argv.push_back (nullptr);

            const testing_support::ScopedEnvironmentVariable readyFile ("FETCHWRIGHT_WEB_VIEW_HOLDER_READY", ready.getFullPathName());
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init (&actions);
            posix_spawn_file_actions_addopen (&actions, 1, log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            posix_spawn_file_actions_adddup2 (&actions, 1, 2);
            started = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
            posix_spawn_file_actions_destroy (&actions);
        }

        ~KilledProgram()
        {
            kill();

            for (const auto web : webProcesses)
                if (! process_tree::hasEnded (web))
                    ::kill (web, SIGKILL);
        }

        bool waitUntilShowing()
        {
            const auto shown = started && testing_support::waitWithoutPumping ([this] { return ready.existsAsFile(); }, 60000);
            webProcesses = process_tree::descendantsOf (pid);
            return shown;
        }

        void kill()
        {
            if (pid > 0)
            {
                ::kill (pid, SIGKILL);
                waitpid (pid, nullptr, 0);
                pid = 0;
            }
        }

        bool webProcessesHaveEnded() const
        {
            for (const auto web : webProcesses)
                if (! process_tree::hasEnded (web))
                    return false;

            return true;
        }

        /** The command lines of the web processes still running, for a failure's message. */
        juce::String describeRunning() const
        {
            juce::StringArray running;

            for (const auto web : webProcesses)
                if (! process_tree::hasEnded (web))
                    running.add (juce::String (web) + ": " + process_tree::commandLineOf (web).joinIntoString (" "));

            return running.joinIntoString ("; ");
        }

        juce::String getLog() const { return log.loadFileAsString(); }

        std::vector<pid_t> webProcesses;

    private:
        juce::File ready, log;
        pid_t pid = 0;
        bool started = false;
    };

    TEST_F (WebViewProcesses, EndWithin2sOfTheProgramBeingKilled)
    {
        KilledProgram program (temp.getFolder());
        ASSERT_TRUE (program.waitUntilShowing()) << program.getLog();
        ASSERT_FALSE (program.webProcesses.empty()) << program.getLog();

        program.kill();
        const auto start = Clock::now();
        const auto ended = testing_support::waitWithoutPumping ([&] { return program.webProcessesHaveEnded(); }, 2000);
        const auto seconds = secondsSince (start);

        ::testing::Test::RecordProperty ("seconds_to_end", juce::String (seconds, 3).toStdString());
        EXPECT_TRUE (ended) << "still running after " << seconds << " s: " << program.describeRunning();
    }

    /** The killed program's part: shows a page, says so in the file named by
        FETCHWRIGHT_WEB_VIEW_HOLDER_READY, then waits to be killed. It is registered only in
        that program, so that no other run lists it. */
    class ShowsAPageUntilKilled final : public ::testing::Test
    {
        void TestBody() override
        {
            LoadingView view;
            view.setSize (320, 240);
            view.loadFromResources ("web_page.html");
            ASSERT_TRUE (testing_support::pumpUntil ([&] { return view.hasLoaded (view.currentPageUrl()); }, 60000));
            ASSERT_TRUE (juce::File (juce::SystemStats::getEnvironmentVariable ("FETCHWRIGHT_WEB_VIEW_HOLDER_READY", {})).create());

            // Killed long before this.
            testing_support::pump (60000);
        }
    };

    [[maybe_unused]] const bool holderRegistered = []
    {
        if (std::getenv ("FETCHWRIGHT_WEB_VIEW_HOLDER_READY") == nullptr)
            return false;

        ::testing::RegisterTest ("WebViewHolder", "ShowsAPageUntilKilled", nullptr, nullptr, __FILE__, __LINE__,
                                 []() -> ::testing::Test* { return new ShowsAPageUntilKilled(); });
        return true;
    }();
}
