// What idle web views cost: the CPU seconds per second of wall time taken by this program
// and every process below it (JUCE's web process per view and WebKit's own), with 0, 1
// and 4 views that have shown their page and wait. Needs an X display.

#include "web/TvoCustomWebBrowser.h"
#include "GuiBenchmarkMain.h"
#include "ProcessTree.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
    class LoadedView final : public TvoCustomWebBrowser
    {
    public:
        void pageFinishedLoading (const juce::String& url) override { loaded.add (url); }

        juce::StringArray loaded;
    };

    /** The CPU seconds of the processes below this one (the web processes). */
    double cpuSecondsOfWebProcesses()
    {
        double seconds = 0.0;

        for (const auto pid : process_tree::descendantsOf (getpid()))
            seconds += process_tree::cpuSecondsOf (pid);

        return seconds;
    }

    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        return true;
    }

    void idleWebViews (benchmark::State& state)
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        {
            state.SkipWithError ("the web view needs an X display");
            return;
        }

        const juce::TemporaryFile temp;
        temp.getFile().createDirectory();
        const auto previousTmpdir = juce::SystemStats::getEnvironmentVariable ("TMPDIR", {});
        setenv ("TMPDIR", temp.getFile().getFullPathName().toRawUTF8(), 1);

        juce::OwnedArray<LoadedView> views;

        for (int i = 0; i < (int) state.range (0); ++i)
        {
            auto* view = views.add (std::make_unique<LoadedView>());
            view->setSize (320, 240);
            view->loadFromResources ("web_page.html");
        }

        const auto allLoaded = pumpUntil ([&]
        {
            for (auto* view : views)
                if (! view->loaded.contains (juce::URL (view->getCurrentPage()).toString (false)))
                    return false;

            return true;
        }, 60000);

        if (! allLoaded)
            state.SkipWithError ("a page did not load");

        // WebKit settles after the page has loaded: the first second is not counted.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);

        double own = 0.0, web = 0.0, wall = 0.0;

        for (auto _ : state)
        {
            const auto ownBefore = process_tree::cpuSecondsOf (getpid());
            const auto webBefore = cpuSecondsOfWebProcesses();
            const auto start = std::chrono::steady_clock::now();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
            const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            own += process_tree::cpuSecondsOf (getpid()) - ownBefore;
            web += cpuSecondsOfWebProcesses() - webBefore;
            wall += elapsed;
            state.SetIterationTime (elapsed);
        }

        // cpu_s_per_s is the whole program's: this process and its web processes.
        state.counters["views"] = (double) views.size();
        state.counters["processes"] = (double) process_tree::descendantsOf (getpid()).size();
        state.counters["cpu_s_per_s"] = (own + web) / wall;
        state.counters["own_cpu_s_per_s"] = own / wall;
        state.counters["web_cpu_s_per_s"] = web / wall;

        views.clear();

        if (previousTmpdir.isEmpty())
            unsetenv ("TMPDIR");
        else
            setenv ("TMPDIR", previousTmpdir.toRawUTF8(), 1);
    }
}

BENCHMARK (idleWebViews)->Arg (0)->Arg (1)->Arg (4)->Iterations (3)->UseManualTime()->Unit (benchmark::kSecond);

FETCHWRIGHT_GUI_BENCHMARK_MAIN()
