/*
 * Appends timed milestones to a trace file, each name once per object. reachOnce writes a named
 * milestone directly, while expectTiles and tilePainted together derive "tiles-painted" from a
 * target count and a set of distinct tiles. Both routes record what was written in the same list
 * and call write with the mutex held, so lines from different threads do not interleave.
 */
#include "StartupTrace.h"

#include "Platform.h"

#include <ctime>
#include <unistd.h>

StartupTrace& StartupTrace::getInstance()
{
    static StartupTrace trace (Platform::getStartupTraceFile());
    return trace;
}

StartupTrace::StartupTrace (const juce::File& traceFile)
    : file (traceFile)
{
}

void StartupTrace::reachOnce (const juce::String& milestone)
{
    if (! isOn())
        return;

    const std::lock_guard<std::mutex> guard (lock);

    if (reached.contains (milestone))
        return;

    reached.add (milestone);
    write (milestone);
}

void StartupTrace::expectTiles (int count)
{
    if (! isOn())
        return;

    const std::lock_guard<std::mutex> guard (lock);

    if (expectedTiles < 0)
        expectedTiles = count;
}

void StartupTrace::tilePainted (const void* tile)
{
    if (! isOn())
        return;

    const std::lock_guard<std::mutex> guard (lock);

    // Paints that arrive before expectTiles has set a count are not remembered, and a count of 0
    // never produces the milestone.
    if (expectedTiles <= 0 || reached.contains ("tiles-painted"))
        return;

    // A set, so a repainted tile counts once; the pointer serves as an identity and is not
    // dereferenced.
    paintedTiles.insert (tile);

    if ((int) paintedTiles.size() >= expectedTiles)
    {
        reached.add ("tiles-painted");
        write ("tiles-painted");
    }
}

double StartupTrace::getMonotonicMs()
{
    timespec now {};
    clock_gettime (CLOCK_MONOTONIC, &now);
    return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
}

double StartupTrace::getMsSinceProcessStart()
{
    // Field 22 of /proc/self/stat, after the command name in parentheses (which may hold
    // spaces): the start time in clock ticks since boot, on the boot-time clock.
    const auto stat = juce::File ("/proc/self/stat").loadFileAsString();
    const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", {});

    // After the name, the state is field 3; the start time is field 22.
    if (fields.size() < 20)
        return -1.0;

    // The cut after ")" leaves field 3 at index 0, so field 22 is at index 22 - 3 = 19.
    const auto ticks = fields[19].getLargeIntValue();
    const auto ticksPerSecond = sysconf (_SC_CLK_TCK);

    if (ticksPerSecond <= 0)
        return -1.0;

    timespec now {};
    // The start ticks include time spent suspended, which CLOCK_MONOTONIC leaves out.
    clock_gettime (CLOCK_BOOTTIME, &now);
    const auto nowMs = (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
    // At 100 ticks per second, 12345 ticks are 123450 ms; with the clock at 123700 ms the result
    // is 250.
    return nowMs - (double) ticks * 1000.0 / (double) ticksPerSecond;
}

void StartupTrace::write (const juce::String& milestone)
{
    const auto line = milestone + " " + juce::String (getMonotonicMs(), 3) + " " + juce::String (getMsSinceProcessStart(), 0) + "\n";
    file.appendText (line, false, false, nullptr);
}
