// Start-up times of Fetchwright against the demo catalogue on 127.0.0.1, beside a minimal
// JUCE window program built the same way (MinimalWindow, the floor). For each run:
//
//   mapped         exec to the window's frame being mapped, seen from X (MapNotify on the
//                  root window's substructure: the window manager maps its frame once the
//                  client window is inside it, which is when the window shows);
//   first paint    exec to the window's first complete paint, from the program's trace;
//   tiles painted  exec to every product tile painted once, from the program's trace;
//   idle           once the last milestone is reached and a second has passed, how often
//                  the program's threads wake (voluntary context switches, all threads) and
//                  how much CPU they take, over --idle-seconds (2; 0 leaves it out).
//
// Times start at a CLOCK_MONOTONIC read just before posix_spawn; the programs write the
// same clock into their trace (FETCHWRIGHT_STARTUP_TRACE). Runs alternate between the two
// programs so that a change in the machine's load touches both alike.
//
//     StartupBenchmark --fetchwright <binary> --minimal <binary> --demo <folder>
//                      [--server-script <demo_server.py>] [--runs 20] [--idle-seconds 2]
//
// Needs an X display with a window manager (scripts/bench-startup provides one).

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
    double monotonicMs()
    {
        timespec now {};
        clock_gettime (CLOCK_MONOTONIC, &now);
        return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
    }

    struct Options
    {
        std::string fetchwright, minimal, demoFolder, serverScript;
        int runs = 20;
        double idleSeconds = 2.0;
        double timeoutMs = 20000.0;
    };

    std::optional<Options> parseOptions (int argc, char** argv)
    {
        Options options;

        for (int i = 1; i + 1 < argc; i += 2)
        {
            const std::string key = argv[i], value = argv[i + 1];

            if (key == "--fetchwright")        options.fetchwright = value;
            else if (key == "--minimal")       options.minimal = value;
            else if (key == "--demo")          options.demoFolder = value;
            else if (key == "--server-script") options.serverScript = value;
            else if (key == "--runs")          options.runs = std::max (1, std::atoi (value.c_str()));
            else if (key == "--idle-seconds")  options.idleSeconds = std::max (0.0, std::atof (value.c_str()));
            else return std::nullopt;
        }

        if (options.fetchwright.empty() || options.minimal.empty() || options.demoFolder.empty()
            || (argc - 1) % 2 != 0)
            return std::nullopt;

        return options;
    }

    //==============================================================================
    /** The demo catalogue server, started as a child process; gives the root it serves. */
    class DemoServer
    {
    public:
        DemoServer (const std::string& script, const std::string& folder)
        {
            int pipeEnds[2];

            if (pipe (pipeEnds) != 0)
                return;

            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init (&actions);
            posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], 1);
            posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);

            std::vector<std::string> words { "python3", script, folder };
            std::vector<char*> argv;

            for (auto& word : words)
                argv.push_back (word.data());

            argv.push_back (nullptr);

            if (posix_spawnp (&pid, "python3", &actions, nullptr, argv.data(), environ) != 0)
                pid = 0;

            posix_spawn_file_actions_destroy (&actions);
            close (pipeEnds[1]);

            // The first line is "ROOT <address>" once it listens (preparing the pictures
            // the first time takes a few seconds).
            std::string line;
            char c = 0;

            while (pid > 0 && read (pipeEnds[0], &c, 1) == 1 && c != '\n')
                line += c;

            close (pipeEnds[0]);

            if (line.rfind ("ROOT ", 0) == 0)
                root = line.substr (5);
        }

        ~DemoServer()
        {
            if (pid > 0)
            {
                kill (pid, SIGTERM);
                waitpid (pid, nullptr, 0);
            }
        }

        std::string root;

    private:
        pid_t pid = 0;
    };

    //==============================================================================
    /** Watches the display for mapped top-level windows and finds the process they belong to. */
    class MapWatcher
    {
    public:
        MapWatcher() : display (XOpenDisplay (nullptr))
        {
            if (display == nullptr)
                return;

            // Windows of other programs may go away while the tree is searched.
            XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
            XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
            pidAtom = XInternAtom (display, "_NET_WM_PID", False);
            XSync (display, True);
        }

        ~MapWatcher()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        bool isOpen() const noexcept { return display != nullptr; }

        /** Handles the events that have arrived, or waits up to waitMs for one. Returns the
            time at which a window of the process was seen mapped, if one was. */
        std::optional<double> poll (pid_t pid, int waitMs)
        {
            if (XPending (display) == 0)
            {
                pollfd descriptor { ConnectionNumber (display), POLLIN, 0 };
                ::poll (&descriptor, 1, waitMs);
            }

            std::optional<double> mapped;

            while (XPending (display) > 0)
            {
                XEvent event {};
                XNextEvent (display, &event);
                const auto seen = monotonicMs();

                if (event.type == MapNotify && ! mapped.has_value() && belongsTo (event.xmap.window, pid))
                    mapped = seen;
            }

            return mapped;
        }

    private:
        bool belongsTo (Window w, pid_t pid) const
        {
            if (propertyPid (w) == pid)
                return true;

            Window root, parent, *children = nullptr;
            unsigned int count = 0;
            bool found = false;

            if (XQueryTree (display, w, &root, &parent, &children, &count) != 0)
            {
                for (unsigned int i = 0; i < count && ! found; ++i)
                    found = belongsTo (children[i], pid);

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

            if (XGetWindowProperty (display, w, pidAtom, 0, 1, False, XA_CARDINAL,
                                    &type, &format, &count, &remaining, &data) == Success && data != nullptr)
            {
                if (count == 1)
                    result = *reinterpret_cast<long*> (data);

                XFree (data);
            }

            return result;
        }

        ::Display* display;
        Atom pidAtom = 0;
    };

    //==============================================================================
    /** What a process has done so far: how often its threads have gone to sleep and woken
        (voluntary context switches; preemptions by a busy machine are left out) and the CPU
        time of all its threads, in ms. */
    struct Activity
    {
        long long switches = 0;
        double cpuMs = 0.0;
    };

    Activity readActivity (pid_t pid)
    {
        Activity activity;
        const auto folder = "/proc/" + std::to_string (pid) + "/task";

        if (auto* tasks = opendir (folder.c_str()))
        {
            while (auto* entry = readdir (tasks))
            {
                if (entry->d_name[0] == '.')
                    continue;

                std::ifstream status (folder + "/" + entry->d_name + "/status");
                std::string line;

                while (std::getline (status, line))
                    if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                        activity.switches += std::atoll (line.substr (line.find (':') + 1).c_str());
            }

            closedir (tasks);
        }

        // Fields 14 and 15 of /proc/<pid>/stat: user and system time of every thread, in ticks.
        std::ifstream stat ("/proc/" + std::to_string (pid) + "/stat");
        std::string text ((std::istreambuf_iterator<char> (stat)), std::istreambuf_iterator<char>());
        const auto afterName = text.rfind (')');

        if (afterName != std::string::npos)
        {
            std::istringstream fields (text.substr (afterName + 2));
            std::string field;
            long long user = 0, system = 0;

            for (int index = 3; fields >> field; ++index)
            {
                if (index == 14) user = std::atoll (field.c_str());
                if (index == 15) { system = std::atoll (field.c_str()); break; }
            }

            activity.cpuMs = (double) (user + system) * 1000.0 / (double) sysconf (_SC_CLK_TCK);
        }

        return activity;
    }

    //==============================================================================
    /** The milestones a trace file holds, by name: the monotonic time in ms. */
    std::map<std::string, double> readTrace (const std::string& path)
    {
        std::map<std::string, double> milestones;
        std::ifstream in (path);
        std::string name;
        double at = 0.0, sinceStart = 0.0;

        while (in >> name >> at >> sinceStart)
            milestones.emplace (name, at);

        return milestones;
    }

    struct Figures
    {
        std::optional<double> mapped, firstPaint, tilesPainted;
        std::optional<double> idleWakesPerSecond, idleCpuMsPerSecond;
    };

    /** Sleeps on the watcher's connection (handling its events) for the given time. */
    void waitWatching (MapWatcher& watcher, pid_t pid, double ms)
    {
        const auto until = monotonicMs() + ms;

        while (monotonicMs() < until)
            watcher.poll (pid, std::max (1, (int) (until - monotonicMs())));
    }

    /** One start of a program; ends it once it has reached the last milestone. */
    Figures runOnce (const std::string& binary, const std::string& lastMilestone,
                     const std::string& scratch, int runNumber, MapWatcher& watcher, const Options& options)
    {
        const auto home = scratch + "/home-" + std::to_string (runNumber);
        const auto tracePath = scratch + "/trace-" + std::to_string (runNumber) + ".txt";
        mkdir (home.c_str(), 0755);
        std::remove (tracePath.c_str());

        setenv ("HOME", home.c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        setenv ("FETCHWRIGHT_STARTUP_TRACE", tracePath.c_str(), 1);

        std::vector<std::string> words { binary };
        std::vector<char*> argv { words[0].data(), nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

        pid_t pid = 0;
        const auto start = monotonicMs();
        const auto spawned = posix_spawn (&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy (&actions);

        Figures figures;

        if (! spawned)
            return figures;

        std::map<std::string, double> milestones;

        while (monotonicMs() - start < options.timeoutMs)
        {
            if (auto mapped = watcher.poll (pid, 2); mapped.has_value() && ! figures.mapped.has_value())
                figures.mapped = *mapped - start;

            milestones = readTrace (tracePath);

            if (figures.mapped.has_value() && milestones.count (lastMilestone) != 0)
                break;

            if (waitpid (pid, nullptr, WNOHANG) == pid)
            {
                pid = 0;
                break;
            }
        }

        // The tiles are painted during the window's paint, so when they all come with the first
        // one their line is written just before "first-paint": read on until that follows.
        while (pid > 0 && milestones.count (lastMilestone) != 0 && milestones.count ("first-paint") == 0
               && monotonicMs() - start < options.timeoutMs)
        {
            watcher.poll (pid, 2);
            milestones = readTrace (tracePath);
        }

        const auto reachedEnd = milestones.count (lastMilestone) != 0;

        if (pid > 0 && reachedEnd && options.idleSeconds > 0.0)
        {
            // Settled first: the start-up's last repaints and timers are not idleness.
            waitWatching (watcher, pid, 1000.0);
            const auto before = readActivity (pid);
            const auto from = monotonicMs();
            waitWatching (watcher, pid, options.idleSeconds * 1000.0);
            const auto after = readActivity (pid);
            const auto seconds = (monotonicMs() - from) / 1000.0;

            if (waitpid (pid, nullptr, WNOHANG) == 0)
            {
                figures.idleWakesPerSecond = (double) (after.switches - before.switches) / seconds;
                figures.idleCpuMsPerSecond = (after.cpuMs - before.cpuMs) / seconds;
            }
        }

        if (pid > 0)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }

        if (auto found = milestones.find ("first-paint"); found != milestones.end())
            figures.firstPaint = found->second - start;

        if (auto found = milestones.find ("tiles-painted"); found != milestones.end())
            figures.tilesPainted = found->second - start;

        std::remove (tracePath.c_str());
        std::system (("rm -rf '" + home + "'").c_str());
        return figures;
    }

    //==============================================================================
    double medianOf (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    }

    std::string summarise (std::vector<double> values, size_t runs, const char* unit = "ms")
    {
        if (values.empty())
            return "          -          -";

        std::sort (values.begin(), values.end());
        const auto n = values.size();
        const auto median = medianOf (values);
        // Nearest rank.
        const auto rank = (size_t) std::max (1.0, std::ceil (0.9 * (double) n));
        const auto p90 = values[rank - 1];

        char text[128];
        std::snprintf (text, sizeof (text), " %7.1f %s %7.1f %s%s", median, unit, p90, unit,
                       n < runs ? ("  (" + std::to_string (runs - n) + " runs missed it)").c_str() : "");
        return text;
    }

    std::vector<double> column (const std::vector<Figures>& runs, std::optional<double> Figures::*field)
    {
        std::vector<double> values;

        for (const auto& run : runs)
            if ((run.*field).has_value())
                values.push_back (*(run.*field));

        return values;
    }
}

int main (int argc, char** argv)
{
    const auto options = parseOptions (argc, argv);

    if (! options.has_value())
    {
        std::cerr << "usage: StartupBenchmark --fetchwright <binary> --minimal <binary> --demo <folder>"
                     " [--server-script <demo_server.py>] [--runs N] [--idle-seconds S]\n";
        return 2;
    }

    MapWatcher watcher;

    if (! watcher.isOpen())
    {
        std::cerr << "StartupBenchmark: cannot open the X display (DISPLAY is \""
                  << (std::getenv ("DISPLAY") != nullptr ? std::getenv ("DISPLAY") : "") << "\").\n";
        return 1;
    }

    mkdir (options->demoFolder.c_str(), 0755);
    DemoServer server (options->serverScript.empty() ? FETCHWRIGHT_SOURCE_DIR "/scripts/demo/demo_server.py"
                                                     : options->serverScript,
                       options->demoFolder);

    if (server.root.empty())
    {
        std::cerr << "StartupBenchmark: the demo server did not start.\n";
        return 1;
    }

    setenv ("FETCHWRIGHT_SERVER", server.root.c_str(), 1);
    setenv ("FETCHWRIGHT_HELP_URL", (server.root + "help/").c_str(), 1);
    setenv ("FETCHWRIGHT_APPLICATIONS", (options->demoFolder + "/Applications").c_str(), 1);

    char scratchTemplate[] = "/tmp/fetchwright-startup-XXXXXX";

    if (mkdtemp (scratchTemplate) == nullptr)
        return 1;

    const std::string scratch = scratchTemplate;
    std::vector<Figures> program, floor;

    // One start of each, not counted: the first start after a build loads the libraries
    // from disk and the demo server's files into the page cache.
    runOnce (options->fetchwright, "tiles-painted", scratch, -1, watcher, *options);
    runOnce (options->minimal, "first-paint", scratch, -2, watcher, *options);

    for (int i = 0; i < options->runs; ++i)
    {
        program.push_back (runOnce (options->fetchwright, "tiles-painted", scratch, 2 * i, watcher, *options));
        floor.push_back (runOnce (options->minimal, "first-paint", scratch, 2 * i + 1, watcher, *options));
        std::cerr << "." << std::flush;
    }

    std::cerr << std::endl;
    std::system (("rm -rf '" + scratch + "'").c_str());

    const auto runs = (size_t) options->runs;
    std::cout << "Start-up, " << runs << " runs each, from exec (median, 90th percentile):\n"
              << "                              median       p90\n"
              << "Fetchwright   mapped        " << summarise (column (program, &Figures::mapped), runs) << "\n"
              << "Fetchwright   first paint   " << summarise (column (program, &Figures::firstPaint), runs) << "\n"
              << "Fetchwright   tiles painted " << summarise (column (program, &Figures::tilesPainted), runs) << "\n"
              << "MinimalWindow mapped        " << summarise (column (floor, &Figures::mapped), runs) << "\n"
              << "MinimalWindow first paint   " << summarise (column (floor, &Figures::firstPaint), runs) << "\n";

    std::vector<double> gaps;

    for (const auto& run : program)
        if (run.firstPaint.has_value() && run.tilesPainted.has_value())
            gaps.push_back (*run.tilesPainted - *run.firstPaint);

    std::cout << "Fetchwright   paint to tiles" << summarise (gaps, runs) << "\n";

    const auto ratio = [] (const std::vector<double>& a, const std::vector<double>& b)
    {
        return a.empty() || b.empty() || medianOf (b) <= 0.0 ? 0.0 : medianOf (a) / medianOf (b);
    };

    std::printf ("Fetchwright / MinimalWindow (medians): mapped %.2fx, first paint %.2fx\n",
                 ratio (column (program, &Figures::mapped), column (floor, &Figures::mapped)),
                 ratio (column (program, &Figures::firstPaint), column (floor, &Figures::firstPaint)));

    if (options->idleSeconds > 0.0)
    {
        const auto programWakes = column (program, &Figures::idleWakesPerSecond);
        const auto floorWakes = column (floor, &Figures::idleWakesPerSecond);

        std::cout << "Idle, over " << options->idleSeconds << " s a second after the last milestone:\n"
                  << "Fetchwright   wake-ups      " << summarise (programWakes, runs, "/s") << "\n"
                  << "Fetchwright   CPU           " << summarise (column (program, &Figures::idleCpuMsPerSecond), runs, "ms/s") << "\n"
                  << "MinimalWindow wake-ups      " << summarise (floorWakes, runs, "/s") << "\n"
                  << "MinimalWindow CPU           " << summarise (column (floor, &Figures::idleCpuMsPerSecond), runs, "ms/s") << "\n";

        std::printf ("Fetchwright / MinimalWindow wake-ups (medians): %.2fx\n", ratio (programWakes, floorWakes));
    }

    return 0;
}
