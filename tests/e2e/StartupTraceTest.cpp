/*
 * Runs the built program against a local HTTP server and reads back the startup milestones it
 * writes to a trace file. The server hands out a small catalogue whose pictures arrive quickly,
 * late or not at all. The two environment variables must be set before the program starts, because
 * the child process takes its environment at the spawn. The test then polls the file for the last
 * milestone and compares the recorded times with a clock reading of its own taken before the
 * start.
 */
#include "LoopbackHttpServer.h"
#include "Platform/StartupTrace.h"
#include "RunningProgram.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
    juce::MemoryBlock pngOf (juce::Colour colour)
    {
        juce::Image picture (juce::Image::ARGB, 648, 243, true);
        juce::Graphics (picture).fillAll (colour);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (picture, png);
        return png.getMemoryBlock();
    }

    juce::String entry (int id, const juce::String& name, const juce::String& picture)
    {
        // An empty picture leaves the ImageURL attribute out altogether instead of writing an
        // empty one. Nothing is escaped, so names and addresses must already be valid XML text.
        return "<File DIDN=\"" + juce::String (id) + "\" CAT=\"1\" Installer=\"1\" Mac=\"1\" VersionString=\"1.0\" SizeString=\"1 MB\""
             + (picture.isNotEmpty() ? " ImageURL=\"" + picture + "\"" : juce::String())
             + " FileURL=\"p" + juce::String (id) + ".pkg\">" + name + "</File>";
    }

    /** The milestones of a trace file: name and monotonic time, in file order. */
    juce::StringPairArray readTrace (const juce::File& file, int& lineCount)
    {
        // A name that occurs twice keeps only its last time here, so lineCount is what reveals a
        // milestone recorded more than once.
        juce::StringPairArray milestones;
        juce::StringArray lines;
        file.readLines (lines);
        lines.removeEmptyStrings();
        lineCount = lines.size();

        for (const auto& line : lines)
            milestones.set (line.upToFirstOccurrenceOf (" ", false, false),
                            line.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false));

        return milestones;
    }
}

TEST (StartupTrace, TheProgramRecordsItsFirstPaintAndTheLastOfItsTilesPainted)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs an X display";

    constexpr int slowPictureMs = 1500;

    LoopbackHttpServer server;
    server.setReply ("/pictures/quick.png", LoopbackHttpServer::Reply::ok (pngOf (juce::Colour (0xFF102080))));
    server.setReply ("/pictures/slow.png", LoopbackHttpServer::Reply::delayed (slowPictureMs, pngOf (juce::Colour (0xFF801020))));

    // A quick picture, a slow one, one the server does not have (a tile without its
    // picture) and an entry without a picture address (no tile to wait for).
    server.setReply ("/site/xmldownloads.asp", LoopbackHttpServer::Reply::text (
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><Downloads BaseURL=\"" + server.getUrl ("/files/") + "\">"
        + entry (1, "Quick", server.getUrl ("/pictures/quick.png"))
        + entry (2, "Slow", server.getUrl ("/pictures/slow.png"))
        + entry (3, "Missing", server.getUrl ("/pictures/missing.png"))
        + entry (4, "Without", {})
        + "</Downloads>"));

    testing_support::TemporaryFolder folder;
    const auto traceFile = folder.getChildFile ("trace.txt");
    // RunningProgram keeps a FETCHWRIGHT_SERVER that is already set, so this address wins over its
    // refusing default.
    const testing_support::ScopedEnvironmentVariable site ("FETCHWRIGHT_SERVER", server.getUrl ("/site/"));
    const testing_support::ScopedEnvironmentVariable trace ("FETCHWRIGHT_STARTUP_TRACE", traceFile.getFullPathName());

    // Read before the spawn, and comparable with the file's times only because both processes use
    // the same monotonic clock.
    const auto started = StartupTrace::getMonotonicMs();
    RunningProgram program;

    int lineCount = 0;
    ASSERT_TRUE (testing_support::waitWithoutPumping ([&] { return readTrace (traceFile, lineCount).containsKey ("tiles-painted"); }, 60000))
        << traceFile.loadFileAsString();

    // Read again after the wait: an extra line written meanwhile makes the count differ from 2.
    const auto milestones = readTrace (traceFile, lineCount);
    EXPECT_EQ (lineCount, 2) << traceFile.loadFileAsString();

    const auto firstPaint = milestones["first-paint"].getDoubleValue();
    const auto tilesPainted = milestones["tiles-painted"].getDoubleValue();

    EXPECT_GT (firstPaint, started);
    EXPECT_LE (firstPaint, tilesPainted);

    // The slow picture was asked for after the start; its tile is the last.
    EXPECT_GE (tilesPainted, started + slowPictureMs);
}
