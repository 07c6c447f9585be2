// File downloads from a loopback server into tmpfs: the program's download task against
// the curl command and JUCE's own URL::downloadToFile, on the same files from the same
// server. Wall time; the peak resident memory seen during the transfers is reported as
// a counter (growth over the process's resident set at the start of each benchmark),
// so that a size-dependent buffer would show.
//
//     DownloadBenchmark [--benchmark_filter=1GiB]
//
// Memory figures compare best when each benchmark runs in a process of its own
// (--benchmark_filter=downloadWithTask/1GiB, then .../64MiB, then .../1KB).
//
// The downloads go to /dev/shm (or FETCHWRIGHT_BENCH_FOLDER) and are deleted between runs.

#include "LoopbackHttpServer.h"
#include "Network/CurlDownloadTask.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Downloads the same files by three routes, the task, JUCE's URL and a curl child process, from a
// server object inside this process. Each route deletes its target, fetches, waits for the end
// and, after the last pass, checks the file's size. WaitingListener turns the callback of the two
// in-process routes into a blocking wait, while PeakMemory samples the process in the background.
// The reply size set in server() and the size given where a benchmark is registered must agree, or
// the size check fails.
extern char** environ;

namespace
{
    constexpr juce::int64 oneGiB = juce::int64 (1) << 30;

    LoopbackHttpServer& server()
    {
        // Both statics are set up once, on the first call and in this order, so the replies are
        // registered before any caller gets the server.
        static LoopbackHttpServer instance;
        static const bool ready = []
        {
            instance.setReply ("/1KB.bin", LoopbackHttpServer::Reply::ok (LoopbackHttpServer::makeBody (1000)));
            instance.setReply ("/64MiB.bin", LoopbackHttpServer::Reply::generated (oneGiB / 16));
            instance.setReply ("/1GiB.bin", LoopbackHttpServer::Reply::generated (oneGiB));
            return true;
        }();
        juce::ignoreUnused (ready);
        return instance;
    }

    juce::File target (const char* name)
    {
        const auto* folder = std::getenv ("FETCHWRIGHT_BENCH_FOLDER");
        return juce::File (folder != nullptr ? folder : "/dev/shm").getChildFile (name);
    }

    /** Samples this process's resident set every few milliseconds while it lives. */
    class PeakMemory
    {
    public:
        // The constructor returns only once a first sample has set peak above 0; that sample
        // becomes the baseline. It needs a readable /proc/self/statm, since nothing else raises
        // peak.
        PeakMemory() : sampler ([this] { while (! stop) { sample(); std::this_thread::sleep_for (std::chrono::milliseconds (2)); } })
        {
            while (peak.load() == 0)
                std::this_thread::yield();

            baseline = peak.load();
        }

        // stop must come first, or the join would never return; the sampler sees it after its
        // current sleep.
        ~PeakMemory() { stop = true; sampler.join(); }

        /** The peak above what the process held when sampling began. */
        double growthMiB() const { return (double) (peak.load() - baseline) / (1024.0 * 1024.0); }

    private:
        void sample()
        {
            long pages = 0, resident = 0;

            if (auto* f = std::fopen ("/proc/self/statm", "r"))
            {
                if (std::fscanf (f, "%ld %ld", &pages, &resident) == 2)
                {
                    // statm gives sizes in pages: 2560 resident pages of 4096 bytes are 10,485,760
                    // bytes, or 10 MiB.
                    const auto bytes = (juce::int64) resident * ::sysconf (_SC_PAGESIZE);
                    auto old = peak.load();

                    // Only raises peak. When the exchange fails, old is reloaded and compared
                    // again, so a higher value is never overwritten by a lower one.
                    while (bytes > old && ! peak.compare_exchange_weak (old, bytes)) {}
                }

                std::fclose (f);
            }
        }

        std::atomic<bool> stop { false };
        std::atomic<juce::int64> peak { 0 };
        juce::int64 baseline = 0;
        // Declared last because members are built in this order: the thread starts at once and
        // uses stop and peak, which must exist by then.
        std::thread sampler;
    };

    struct WaitingListener final : juce::URL::DownloadTaskListener
    {
        void finished (juce::URL::DownloadTask*, bool ok) override
        {
            {
                const std::lock_guard<std::mutex> l (lock);
                done = true;
                success = ok;
            }

            changed.notify_all();
        }

        bool wait()
        {
            std::unique_lock<std::mutex> l (lock);
            // The predicate covers a download that finished before this call, whose notification
            // is already past, and wake-ups without cause.
            changed.wait (l, [this] { return done; });
            return success;
        }

        std::mutex lock;
        std::condition_variable changed;
        bool done = false, success = false;
    };

    void checkSize (benchmark::State& state, const juce::File& file, juce::int64 expected)
    {
        if (file.getSize() != expected)
            state.SkipWithError ("the downloaded file has the wrong size");
    }

    //==============================================================================
    void downloadWithTask (benchmark::State& state, const char* path, juce::int64 size)
    {
        const auto file = target ("fetchwright-bench-task.bin");
        const juce::URL url (server().getUrl (path));
        // Made after the call to server() above, so what the server takes to set up counts towards
        // the baseline, not the growth.
        PeakMemory memory;

        for (auto _ : state)
        {
            state.PauseTiming();
            file.deleteFile();
            state.ResumeTiming();

            // Declared before task so that it is destroyed after it: the task was given the
            // listener's address.
            WaitingListener listener;
            auto task = CurlDownloadTask::downloadToFile (url, file, juce::URL::DownloadTaskOptions().withListener (&listener));

            if (task == nullptr || ! listener.wait())
            {
                state.SkipWithError ("download failed");
                break;
            }
        }

        checkSize (state, file, size);
        file.deleteFile();
        state.counters["rss_growth_MiB"] = memory.growthMiB();
        state.SetBytesProcessed ((int64_t) state.iterations() * size);
    }

    void downloadWithJuce (benchmark::State& state, const char* path, juce::int64 size)
    {
        const auto file = target ("fetchwright-bench-juce.bin");
        juce::URL url (server().getUrl (path));   // downloadToFile is not const
        PeakMemory memory;

        for (auto _ : state)
        {
            state.PauseTiming();
            file.deleteFile();
            state.ResumeTiming();

            WaitingListener listener;
            auto task = url.downloadToFile (file, juce::URL::DownloadTaskOptions().withListener (&listener));

            if (task == nullptr || ! listener.wait())
            {
                state.SkipWithError ("download failed");
                break;
            }
        }

        checkSize (state, file, size);
        file.deleteFile();
        state.counters["rss_growth_MiB"] = memory.growthMiB();
        state.SetBytesProcessed ((int64_t) state.iterations() * size);
    }

    // There is no memory counter here: curl runs in a child process, and PeakMemory reads only
    // this one.
    void downloadWithCurlCommand (benchmark::State& state, const char* path, juce::int64 size)
    {
        const auto file = target ("fetchwright-bench-curl.bin");
        const auto url = server().getUrl (path).toStdString();
        const auto output = file.getFullPathName().toStdString();

        for (auto _ : state)
        {
            state.PauseTiming();
            file.deleteFile();
            state.ResumeTiming();

            // -f makes curl exit with an error on an HTTP error status instead of saving the error
            // page; the null pointer ends the list. output and url own the text, so they must
            // outlive the call.
            const char* arguments[] = { "curl", "-s", "-f", "-o", output.c_str(), url.c_str(), nullptr };
            pid_t child = 0;
            int status = 0;

            // The tests run left to right: the child is waited for only if it was started, and its
            // status is read only once it has been reaped. Starting the process is part of the
            // time.
            if (::posix_spawnp (&child, "curl", nullptr, nullptr, const_cast<char**> (arguments), environ) != 0
                || ::waitpid (child, &status, 0) != child
                || ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
            {
                state.SkipWithError ("the curl command failed (is it installed?)");
                break;
            }
        }

        checkSize (state, file, size);
        file.deleteFile();
        state.SetBytesProcessed ((int64_t) state.iterations() * size);
    }
}

// Real time is used because the curl transfer runs outside this process, where the benchmark
// thread's CPU time would miss it.
BENCHMARK_CAPTURE (downloadWithCurlCommand, 1GiB, "/1GiB.bin", oneGiB)->Iterations (5)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (downloadWithTask, 1GiB, "/1GiB.bin", oneGiB)->Iterations (5)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (downloadWithJuce, 1GiB, "/1GiB.bin", oneGiB)->Iterations (2)->Unit (benchmark::kMillisecond)->UseRealTime();

// Against the 1 GiB run, in a process of its own, this shows the memory does not grow with the file.
BENCHMARK_CAPTURE (downloadWithTask, 64MiB, "/64MiB.bin", oneGiB / 16)->Iterations (5)->Unit (benchmark::kMillisecond)->UseRealTime();

// 1KB means 1000 bytes here, the length makeBody was given; the library picks the number of
// passes.
BENCHMARK_CAPTURE (downloadWithCurlCommand, 1KB, "/1KB.bin", 1000)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (downloadWithTask, 1KB, "/1KB.bin", 1000)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (downloadWithJuce, 1KB, "/1KB.bin", 1000)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
