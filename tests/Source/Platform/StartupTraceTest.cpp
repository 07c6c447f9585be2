/*
 * Checks the lines that StartupTrace writes: a milestone, a monotonic time and the time since the
 * start, with no milestone written twice. The writing tests give a trace a file in a temporary
 * folder, report paints to it and read the file back through readLines(), which also fails the
 * test on a malformed line. The last test covers the environment variable that names the trace
 * file.
 */
#include "Platform/Platform.h"
#include "Platform/StartupTrace.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using testing_support::ScopedEnvironmentVariable;
using testing_support::TemporaryFolder;

namespace
{
    struct Line
    {
        juce::String milestone;
        double monotonicMs = 0.0;
        double sinceStartMs = 0.0;
    };

    std::vector<Line> readLines (const juce::File& file)
    {
        std::vector<Line> lines;
        juce::StringArray text;
        file.readLines (text);

        for (const auto& line : text)
        {
            const auto words = juce::StringArray::fromTokens (line, " ", {});

            // A line such as "first-paint 5120.25 83.5" becomes one entry. A line with another
            // number of words is reported and left out, while reading goes on; empty lines are
            // skipped.
            if (words.size() == 3)
                lines.push_back ({ words[0], words[1].getDoubleValue(), words[2].getDoubleValue() });
            else if (line.isNotEmpty())
                ADD_FAILURE() << "malformed trace line: " << line;
        }

        return lines;
    }
}

TEST (StartupTrace, EachMilestoneIsWrittenOnceWithTheMonotonicClockAndTheTimeSinceStart)
{
    TemporaryFolder folder;
    const auto file = folder.getChildFile ("trace.txt");
    StartupTrace trace (file);

    // The two clock readings enclose the first call, so the time written has to lie between them.
    // The second call comes after both and may add nothing.
    const auto before = StartupTrace::getMonotonicMs();
    trace.reachOnce ("first-paint");
    const auto after = StartupTrace::getMonotonicMs();
    trace.reachOnce ("first-paint");

    const auto lines = readLines (file);
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_EQ (lines[0].milestone, "first-paint");
    // The margin of 0.001 ms leaves room for rounding in the written number.
    EXPECT_GE (lines[0].monotonicMs, before - 0.001);
    EXPECT_LE (lines[0].monotonicMs, after + 0.001);

    // This process has run for a while, but not for hours.
    EXPECT_GE (lines[0].sinceStartMs, 0.0);
    EXPECT_LT (lines[0].sinceStartMs, 3.0 * 3600.0 * 1000.0);
}

TEST (StartupTrace, TilesArePaintedOnlyWhenEveryExpectedTileHasBeenPaintedOnce)
{
    struct Case
    {
        // A negative value means that expectTiles() is not called at all, which differs from
        // calling it with 0.
        int expected;
        std::vector<int> paints;  ///< tile numbers, in paint order
        bool written;
    };

    const std::vector<Case> cases {
        { 3, { 0, 1, 2 }, true },
        { 3, { 0, 1, 1, 0 }, false },          // a tile painted again is not another tile
        { 3, { 0, 0, 1, 2, 2 }, true },
        { 1, { 0 }, true },
        { 0, { 0, 1 }, false },                // nothing to wait for: no milestone
        { -1, { 0, 1 }, false },               // never told how many
    };

    // Only the addresses matter, as they tell one tile from another; the values are not used. The
    // array can serve all the cases because each one has a new trace.
    int tiles[3] {};

    for (const auto& c : cases)
    {
        TemporaryFolder folder;
        const auto file = folder.getChildFile ("trace.txt");
        StartupTrace trace (file);

        if (c.expected >= 0)
            trace.expectTiles (c.expected);

        // With three expected, paints 0, 1, 1, 0 reach two different tiles and write nothing.
        // Paints 0, 0, 1, 2, 2 reach the third tile at the fourth paint, and the fifth must not
        // write again.
        for (auto tile : c.paints)
            trace.tilePainted (&tiles[tile]);

        const auto lines = readLines (file);
        const auto count = std::count_if (lines.begin(), lines.end(), [] (const Line& l) { return l.milestone == "tiles-painted"; });
        EXPECT_EQ (count, c.written ? 1 : 0) << "expected " << c.expected << ", " << c.paints.size() << " paints";
        // Rules out lines for any other milestone.
        EXPECT_EQ (lines.size(), (size_t) count);
    }
}

TEST (StartupTrace, OnlyTheFirstCatalogueCountsAndLaterPaintsWriteNothingMore)
{
    TemporaryFolder folder;
    const auto file = folder.getChildFile ("trace.txt");
    StartupTrace trace (file);
    int tiles[3] {};

    trace.expectTiles (2);
    trace.expectTiles (3);  // a reloaded catalogue
    // The first two tiles fill the count of 2; the third tile and the repeated first one may not
    // produce a second line.
    trace.tilePainted (&tiles[0]);
    trace.tilePainted (&tiles[1]);
    trace.tilePainted (&tiles[2]);
    trace.tilePainted (&tiles[0]);

    const auto lines = readLines (file);
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_EQ (lines[0].milestone, "tiles-painted");
}

TEST (StartupTrace, WithoutAFileNothingIsWritten)
{
    TemporaryFolder folder;
    // Braces are needed: with round brackets the line would declare a function named trace instead
    // of an object.
    StartupTrace trace { juce::File() };
    int tile = 0;

    EXPECT_FALSE (trace.isOn());
    trace.reachOnce ("first-paint");
    trace.expectTiles (1);
    trace.tilePainted (&tile);

    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (Platform, StartupTraceFileIsAnAbsolutePathOrNothing)
{
    TemporaryFolder folder;
    const auto absolute = folder.getChildFile ("trace.txt").getFullPathName();

    // An empty expected path stands for juce::File(), whose full path name is empty. Relative
    // paths have to give that as well, even with a leading "./", while blanks around an absolute
    // path are trimmed off.
    const std::vector<std::pair<std::optional<juce::String>, juce::String>> cases {
        { std::nullopt, {} },
        { juce::String(), {} },
        { juce::String ("   "), {} },
        { juce::String ("trace.txt"), {} },
        { juce::String ("./trace.txt"), {} },
        { absolute, absolute },
        { "  " + absolute + " ", absolute },
    };

    for (const auto& [setting, expected] : cases)
    {
        const ScopedEnvironmentVariable variable ("FETCHWRIGHT_STARTUP_TRACE", setting);
        EXPECT_EQ (Platform::getStartupTraceFile().getFullPathName(), expected) << setting.value_or ("(unset)");
    }
}
