// Closes the built program while it is busy with a catalogue: a large one being read,
// and many tiles whose pictures come slowly. It quits at once with code 0, with nothing
// of that work left running into its shut-down (under the sanitizers a thread still
// using what the shut-down has destroyed would end the program with an error).

#include <gtest/gtest.h>

// After gtest: X11's macros (None, Bool, ...) would break its headers.
#include "LoopbackHttpServer.h"
#include "RunningProgram.h"
#include "TestSupport.h"
#include "XDisplay.h"

namespace
{
    using testing_support::ScopedEnvironmentVariable;

    /** Closes a program started against the server as soon as the catalogue has been
        asked for, plus a delay; gives the close's time in milliseconds. */
    std::optional<double> startAndClose (LoopbackHttpServer& server, int delayMs)
    {
        XDisplay display;
        const auto requestsBefore = server.countRequests ("/site/xmldownloads.asp");

        RunningProgram program ({}, RunningProgram::ErrorOutput::kept);
        const auto window = display.findWindowOf (program.getPid(), 20000);
        EXPECT_NE (window, 0u) << "no window appeared";

        if (window == 0)
            return std::nullopt;

        EXPECT_TRUE (testing_support::waitWithoutPumping ([&] { return server.countRequests ("/site/xmldownloads.asp") > requestsBefore; }, 20000));
        juce::Thread::sleep (delayMs);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        display.askToClose (window);

        // A hang guard only; the time itself is what the test reports.
        const auto code = program.waitForExit (10000);
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        EXPECT_EQ (code, std::optional<int> (0)) << program.getErrorOutput();
        EXPECT_FALSE (program.getErrorOutput().contains ("AddressSanitizer")) << program.getErrorOutput();
        return elapsed;
    }
}

TEST (ClosingWhileLoading, ALargeCatalogueBeingReadStopsAndTheProgramQuits)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs an X display";

    // Nearly 4 MB of entries, each with element names of its own.
    juce::MemoryOutputStream entries;

    for (int i = 0; i < 45000; ++i)
        entries << "<File CAT=\"5\"><n" << i << ">Product " << i << "</n" << i << "></File>\n";

    LoopbackHttpServer server;
    server.setReply ("/site/xmldownloads.asp", LoopbackHttpServer::Reply::text ("<Downloads>" + entries.toString() + "</Downloads>"));
    const ScopedEnvironmentVariable root ("FETCHWRIGHT_SERVER", server.getUrl ("/site/"));

    // Closed at different moments of the read: while the reply arrives and while it is parsed.
    for (const auto delayMs : { 0, 50, 300, 1000 })
    {
        SCOPED_TRACE (delayMs);
        const auto elapsed = startAndClose (server, delayMs);
        ASSERT_TRUE (elapsed.has_value());
        RecordProperty ("closeMilliseconds" + std::to_string (delayMs), juce::String (*elapsed, 0).toStdString());
    }
}

TEST (ClosingWhileLoading, ManyTilesLoadingSlowlyAreDroppedAndTheProgramQuits)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs an X display";

    LoopbackHttpServer server;
    juce::Image picture (juce::Image::ARGB, 64, 48, true);
    juce::Graphics (picture).fillAll (juce::Colours::darkblue);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (picture, png);
    server.setReply ("/pictures/slow.png", LoopbackHttpServer::Reply::trickle (png.getMemoryBlock(), 16, 50));

    juce::MemoryOutputStream entries;

    for (int i = 0; i < 2000; ++i)
        entries << "<File CAT=\"1\" Mac=\"1\" ImageURL=\"" << server.getUrl ("/pictures/slow.png?" + juce::String (i)) << "\">P" << i << "</File>";

    server.setReply ("/site/xmldownloads.asp", LoopbackHttpServer::Reply::text ("<Downloads>" + entries.toString() + "</Downloads>"));
    const ScopedEnvironmentVariable root ("FETCHWRIGHT_SERVER", server.getUrl ("/site/"));

    const auto elapsed = startAndClose (server, 1200);
    ASSERT_TRUE (elapsed.has_value());
    RecordProperty ("closeMilliseconds", juce::String (*elapsed, 0).toStdString());
    EXPECT_TRUE (server.waitUntilIdle (2000));
}
