// One tile picture fetched from a loopback server and decoded, as a tile worker does it:
// the program's downloader (its libcurl transfer and PictureDecoder, on a thread of its
// own) against the same fetch through JUCE's WebInputStream and JUCE's image formats.
// Wall time per picture, thread start included.
//
//     PictureFetchBenchmark [--benchmark_filter=png]
//
// The pictures are the program's logo (a 680 x 219 PNG of 6.8 KB) and the same picture
// as a JPEG.

#include "LoopbackHttpServer.h"
#include "Network/AsyncImageDownloader.h"

#include <juce_graphics/juce_graphics.h>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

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

BENCHMARK_CAPTURE (fetchWithDownloader, png, "/logo.png")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (fetchWithWebInputStream, png, "/logo.png")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (fetchWithDownloader, jpeg, "/logo.jpg")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (fetchWithWebInputStream, jpeg, "/logo.jpg")->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
