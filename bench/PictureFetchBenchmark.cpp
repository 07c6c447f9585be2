// One tile picture fetched from a loopback server and decoded, as a tile worker does it:
// the program's downloader (its libcurl transfer and PictureDecoder, on a thread of its
// own) against the same fetch through JUCE's WebInputStream and JUCE's image formats.
// Wall time per picture, thread start included.
//
// Then whole catalogues through the main component, from "Start" to the last tile
// placed, with what they cost: the process's peak resident memory (peakRssMB, VmHWM:
// run one catalogue per process to read it), the growth of its resident memory while
// the tiles are held (heldMB), and the most threads it ran at once (peakThreads). And
// the close of a main component while 2,000 tiles load slowly (closeMs).
//
//     PictureFetchBenchmark [--benchmark_filter=png]
//     PictureFetchBenchmark --benchmark_filter='catalogue/6000/0'
//
// The pictures are the program's logo (a 680 x 219 PNG of 6.8 KB) and the same picture
// as a JPEG; the catalogues have one-line entries whose picture is an error page (kind
// 0), a 4096 x 4096 PNG of about 65 KB (kind 1) or the logo at an address of its own
// (kind 2).

#include "GuiBenchmarkMain.h"
#include "LoopbackHttpServer.h"
#include "MainComponent.h"
#include "Network/AsyncImageDownloader.h"

#include <juce_graphics/juce_graphics.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace
{
    juce::MemoryBlock logoPng()
    {
        juce::MemoryBlock bytes;
        juce::File (FETCHWRIGHT_SOURCE_DIR "/Source/Resources/logo_Tvo_680x219.png").loadFileAsData (bytes);
        return bytes;
    }

    juce::MemoryBlock logoJpeg()
    {
        const auto png = logoPng();
        const auto picture = juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());
        juce::MemoryOutputStream out;
        juce::JPEGImageFormat format;
        format.setQuality (0.9f);
        format.writeImageToStream (picture, out);
        return out.getMemoryBlock();
    }

    LoopbackHttpServer& server()
    {
        static LoopbackHttpServer instance;
        static const bool ready = []
        {
            instance.setReply ("/logo.png", LoopbackHttpServer::Reply::ok (logoPng()));
            instance.setReply ("/logo.jpg", LoopbackHttpServer::Reply::ok (logoJpeg()));
            return true;
        }();
        juce::ignoreUnused (ready);
        return instance;
    }

    void checkPicture (benchmark::State& state, const juce::Image& picture)
    {
        if (picture.getWidth() != 680 || picture.getHeight() != 219)
            state.SkipWithError ("the picture did not decode");
    }

    //==============================================================================
    void fetchWithDownloader (benchmark::State& state, const char* path)
    {
        const auto url = server().getUrl (path);
        juce::Image last;

        for (auto _ : state)
        {
            std::mutex lock;
            std::condition_variable delivered;
            bool done = false;

            AsyncImageDownloader downloader (url, [&] (const juce::Image& picture)
            {
                const std::lock_guard<std::mutex> l (lock);
                last = picture;
                done = true;
                delivered.notify_all();
            });

            std::unique_lock<std::mutex> l (lock);
            delivered.wait (l, [&] { return done; });
        }

        checkPicture (state, last);
    }

    void fetchWithWebInputStream (benchmark::State& state, const char* path)
    {
        const juce::URL url (server().getUrl (path));
        juce::Image last;

        for (auto _ : state)
        {
            juce::WebInputStream stream (url, false);
            stream.withNumRedirectsToFollow (5);

            if (! stream.connect (nullptr) || stream.isError())
            {
                state.SkipWithError ("no connection");
                break;
            }

            juce::MemoryBlock data;
            stream.readIntoMemoryBlock (data);

            // JUCE's formats are only safe on trusted bytes; these are.
            last = juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
        }

        checkPicture (state, last);
    }
}

namespace
{
    juce::int64 readStatusKilobytes (const char* key)
    {
        for (const auto& line : juce::StringArray::fromLines (juce::File ("/proc/self/status").loadFileAsString()))
            if (line.startsWith (key))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

        return 0;
    }

    int countThreads()
    {
        return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
    }

    /** Samples the process's thread count while it lives. */
    struct ThreadSampler
    {
        ThreadSampler()
            : sampler ([this]
              {
                  while (! done)
                  {
                      most = juce::jmax (most.load(), countThreads());
                      std::this_thread::sleep_for (std::chrono::milliseconds (2));
                  }
              })
        {
        }

        ~ThreadSampler()
        {
            done = true;
            sampler.join();
        }

        std::atomic<bool> done { false };
        std::atomic<int> most { 0 };
        std::thread sampler;
    };

    /** The environment a main component needs: a home of its own, no installed products,
        and the loopback server as the catalogue server. */
    struct ProgramSetting
    {
        explicit ProgramSetting (LoopbackHttpServer& server)
            : home (juce::File::createTempFile ("-fetchwright-bench"))
        {
            home.createDirectory();
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
            unsetenv ("XDG_CONFIG_HOME");
            setenv ("FETCHWRIGHT_SERVER", server.getUrl ("/site/").toRawUTF8(), 1);
            setenv ("FETCHWRIGHT_APPLICATIONS", home.getChildFile ("Applications").getFullPathName().toRawUTF8(), 1);
        }

        ~ProgramSetting() { home.deleteRecursively(); }

        juce::File home;
    };

    juce::MemoryBlock hugePng()
    {
        juce::Image picture (juce::Image::RGB, 4096, 4096, true);
        juce::Graphics (picture).fillAll (juce::Colours::darkblue);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (picture, out);
        return out.getMemoryBlock();
    }

    void catalogue (benchmark::State& state)
    {
        const auto entries = (int) state.range (0);
        const auto kind = (int) state.range (1);

        LoopbackHttpServer catalogueServer;
        catalogueServer.setReply ("/pictures/logo.png", LoopbackHttpServer::Reply::ok (logoPng()));

        if (kind == 1)
            catalogueServer.setReply ("/pictures/huge.png", LoopbackHttpServer::Reply::ok (hugePng()));

        // One-line entries, as short as a catalogue line can be.
        juce::MemoryOutputStream text;
        text << "<Downloads BaseURL=\"" << catalogueServer.getUrl ("/missing/") << "\">";

        for (int i = 0; i < entries; ++i)
        {
            if (kind == 0)
                text << "<File Mac=\"1\"/>";
            else if (kind == 1)
                text << "<File Mac=\"1\" ImageURL=\"" << catalogueServer.getUrl ("/pictures/huge.png") << "\"/>";
            else
                text << "<File Mac=\"1\" ImageURL=\"" << catalogueServer.getUrl ("/pictures/logo.png?" + juce::String (i)) << "\"/>";
        }

        text << "</Downloads>";
        catalogueServer.setReply ("/site/xmldownloads.asp", LoopbackHttpServer::Reply::text (text.toString()));

        const ProgramSetting setting (catalogueServer);
        double held = 0, threads = 0;

        for (auto _ : state)
        {
            const auto before = readStatusKilobytes ("VmRSS");
            ThreadSampler sampler;
            auto main = std::make_unique<MainComponent> (juce::StringArray {});

            const auto end = juce::Time::getMillisecondCounter() + 120000;

            while (main->getTiles().size() < entries && juce::Time::getMillisecondCounter() < end)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

            if (main->getTiles().size() < entries)
                state.SkipWithError ("not every tile arrived");

            held = (double) (readStatusKilobytes ("VmRSS") - before) / 1024.0;
            threads = sampler.most;
            main.reset();
        }

        state.counters["peakRssMB"] = (double) readStatusKilobytes ("VmHWM") / 1024.0;
        state.counters["heldMB"] = held;
        state.counters["peakThreads"] = threads;
    }

    void closeWhileLoading (benchmark::State& state)
    {
        LoopbackHttpServer catalogueServer;
        catalogueServer.setReply ("/pictures/slow.png", LoopbackHttpServer::Reply::trickle (logoPng(), 16, 50));

        juce::MemoryOutputStream text;
        text << "<Downloads>";

        for (int i = 0; i < 2000; ++i)
            text << "<File Mac=\"1\" ImageURL=\"" << catalogueServer.getUrl ("/pictures/slow.png?" + juce::String (i)) << "\"/>";

        text << "</Downloads>";
        catalogueServer.setReply ("/site/xmldownloads.asp", LoopbackHttpServer::Reply::text (text.toString()));

        const ProgramSetting setting (catalogueServer);
        double closeMs = 0;

        for (auto _ : state)
        {
            state.PauseTiming();
            const auto requestsBefore = catalogueServer.countRequests ("/pictures/slow.png");
            auto main = std::make_unique<MainComponent> (juce::StringArray {});
            const auto end = juce::Time::getMillisecondCounter() + 20000;

            // 1.2 s into the load, as a user would close it.
            while (catalogueServer.countRequests ("/pictures/slow.png") == requestsBefore && juce::Time::getMillisecondCounter() < end)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

            juce::MessageManager::getInstance()->runDispatchLoopUntil (1200);
            state.ResumeTiming();

            const auto start = juce::Time::getMillisecondCounterHiRes();
            main.reset();
            closeMs = juce::Time::getMillisecondCounterHiRes() - start;
        }

        state.counters["closeMs"] = closeMs;
    }
}

BENCHMARK (catalogue)->Args ({ 6000, 0 })->Args ({ 30, 1 })->Args ({ 6000, 2 })->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
BENCHMARK (closeWhileLoading)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

BENCHMARK_CAPTURE (fetchWithDownloader, png, "/logo.png")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (fetchWithWebInputStream, png, "/logo.png")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (fetchWithDownloader, jpeg, "/logo.jpg")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (fetchWithWebInputStream, jpeg, "/logo.jpg")->Unit (benchmark::kMillisecond)->UseRealTime();

FETCHWRIGHT_GUI_BENCHMARK_MAIN()
