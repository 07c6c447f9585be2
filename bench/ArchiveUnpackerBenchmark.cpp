// Unpacking with every entry checked (CRC, size, no links followed, temporary name and
// rename) against JUCE's unchecked ZipFile::uncompressTo, for one large package and for
// many small files, into the temporary folder; and how soon an unpack under way ends
// once it is asked to stop (the window closing), which should stay well under 100 ms.

#include "Install/ArchiveUnpacker.h"
#include "Install/LaunchGate.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <thread>

namespace
{
    // Makes zip files in the temporary folder and times how fast they unpack into a folder beside
    // them. One shared loop clears the target, calls the unpack step it is given and counts bytes,
    // so the two ways of unpacking differ only in that step. The stop benchmark has its own loop:
    // it unpacks on a second thread, closes a gate from the first and times the join. Archives
    // stay on disk and are found again by name alone, so changed sizes or content show only after
    // the old file is deleted.
    juce::File makeArchive (const juce::String& name, int files, int bytesPerFile)
    {
        const auto archive = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("fetchwright-bench-" + name + ".zip");

        if (archive.existsAsFile())
            return archive;

        juce::ZipFile::Builder builder;
        juce::Random random (42);

        for (int f = 0; f < files; ++f)
        {
            juce::MemoryBlock data ((size_t) bytesPerFile);
            auto* bytes = static_cast<juce::uint8*> (data.getData());

            // Half compressible, half noise: a package's mix of text and compressed payload.
            for (int i = 0; i < bytesPerFile; ++i)
                bytes[i] = (juce::uint8) ((i / 4096) % 2 == 0 ? 'a' + i % 7 : random.nextInt (256));

            // The stream keeps its own copy of data, because data is gone at the end of this pass
            // while the builder, which owns the stream, reads it only in writeToStream. File 23
            // becomes Folder3/file23.bin.
            builder.addEntry (new juce::MemoryInputStream (data, true), 6,
                              "Folder" + juce::String (f % 10) + "/file" + juce::String (f) + ".bin",
                              juce::Time::getCurrentTime());
        }

        juce::FileOutputStream out (archive);
        out.setPosition (0);
        out.truncate();
        builder.writeToStream (out, nullptr);
        return archive;
    }

    template <typename Unpack>
    void run (benchmark::State& state, const juce::File& archive, Unpack&& unpack)
    {
        const auto target = archive.getSiblingFile (archive.getFileNameWithoutExtension() + "_INSTALLER");

        for (auto _ : state)
        {
            // The deletion is timed too: from the second pass on it removes what the pass before
            // unpacked, so that each pass starts without a target folder.
            target.deleteRecursively (false);
            unpack (archive, target);
        }

        target.deleteRecursively (false);
        // Counts the zip's compressed size once per pass, so the rate is in archive bytes, not in
        // bytes written.
        state.SetBytesProcessed ((int64_t) state.iterations() * archive.getSize());
    }

    void checked (benchmark::State& state, const juce::File& archive)
    {
        run (state, archive, [] (const juce::File& a, const juce::File& t)
        {
            // A failed unpack ends the program, since stopping early would otherwise count as a
            // fast pass.
            if (ArchiveUnpacker::unpack (a, t).failed())
                std::abort();
        });
    }

    void unchecked (benchmark::State& state, const juce::File& archive)
    {
        run (state, archive, [] (const juce::File& a, const juce::File& t)
        {
            t.createDirectory();
            juce::ZipFile (a).uncompressTo (t);
        });
    }

    /** Endless zeros, cheap to compress into a large entry. */
    class ZeroStream final : public juce::InputStream
    {
    public:
        explicit ZeroStream (juce::int64 sizeToGive) : size (sizeToGive) {}

        juce::int64 getTotalLength() override { return size; }
        bool isExhausted() override { return position >= size; }
        juce::int64 getPosition() override { return position; }
        bool setPosition (juce::int64 p) override { position = juce::jlimit ((juce::int64) 0, size, p); return true; }

        int read (void* buffer, int bytes) override
        {
            // setPosition keeps position within 0 to size, so the rest is never negative. With 100
            // bytes left and 4096 asked for, n is 100; at the end it is 0.
            const auto n = (int) juce::jmin ((juce::int64) bytes, size - position);
            std::memset (buffer, 0, (size_t) n);
            position += n;
            return n;
        }

    private:
        juce::int64 size, position = 0;
    };

    juce::File makeZerosArchive()
    {
        const auto archive = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("fetchwright-bench-zeros.zip");

        if (archive.existsAsFile())
            return archive;

        juce::ZipFile::Builder builder;
        builder.addEntry (new ZeroStream ((juce::int64) 1 << 30), 1, "payload.bin", juce::Time::getCurrentTime());

        juce::FileOutputStream out (archive);
        out.setPosition (0);
        out.truncate();
        builder.writeToStream (out, nullptr);
        return archive;
    }

    /** From closing the gate to the end of the completion thread, while that thread is
        unpacking a 1 GiB entry. */
    void BM_StopDuringUnpack (benchmark::State& state)
    {
        const auto archive = makeZerosArchive();
        const auto target = archive.getSiblingFile ("fetchwright-bench-zeros_INSTALLER");

        for (auto _ : state)
        {
            target.deleteRecursively (false);
            LaunchGate gate;
            std::atomic<juce::int64> blocks { 0 };

            // The lambdas hold gate and blocks by reference, so the thread must be joined before
            // the pass ends and destroys them. The callback counts its own calls for the loop
            // below and reports whether the gate is closed.
            std::thread worker ([&]
            {
                ArchiveUnpacker::unpack (archive, target, [&] { ++blocks; return gate.isClosed(); });
            });

            // Well into the entry: a few megabytes written.
            while (blocks.load() < 64)
                std::this_thread::yield();

            const auto start = std::chrono::steady_clock::now();
            gate.close();
            worker.join();
            state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        }

        target.deleteRecursively (false);
    }

    void BM_Checked_OneLargePackage (benchmark::State& s) { checked (s, makeArchive ("large", 1, 64 << 20)); }
    void BM_Juce_OneLargePackage (benchmark::State& s) { unchecked (s, makeArchive ("large", 1, 64 << 20)); }
    // 2000 files of 4096 bytes are 8,192,000 bytes; i / 4096 stays 0 in each, so they hold letters
    // and no noise.
    void BM_Checked_2000SmallFiles (benchmark::State& s) { checked (s, makeArchive ("small", 2000, 4096)); }
    void BM_Juce_2000SmallFiles (benchmark::State& s) { unchecked (s, makeArchive ("small", 2000, 4096)); }
}

BENCHMARK (BM_Checked_OneLargePackage)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Juce_OneLargePackage)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Checked_2000SmallFiles)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Juce_2000SmallFiles)->Unit (benchmark::kMillisecond);
// UseManualTime makes the library report the SetIterationTime values, so the deletion, the thread
// start and the wait for 64 blocks stay out of the result.
BENCHMARK (BM_StopDuringUnpack)->UseManualTime()->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
