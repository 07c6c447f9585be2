#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <set>

/**
    Start-up milestones for the start-up benchmark: with FETCHWRIGHT_STARTUP_TRACE naming
    a file (see Platform::getStartupTraceFile), the program appends one line per
    milestone, the first time it is reached:

        <milestone> <CLOCK_MONOTONIC in ms> <ms since the process started>

    The monotonic clock is the system's, so a program that started this one can compare
    it with a time of its own (the benchmark reads it just before exec). The time since
    the process started comes from /proc/self/stat and has the kernel's tick resolution
    (10 ms). Without the setting nothing is done beyond one look at the environment.

    The milestones: "first-paint" (the window's first complete paint) and "tiles-painted"
    (every tile of the first catalogue painted once).
*/
class StartupTrace final
{
public:
    /** The trace of this process, reading the setting on first use. */
    static StartupTrace& getInstance();

    /** A trace writing to the file; an empty file means no trace. */
    explicit StartupTrace (const juce::File& traceFile);

    bool isOn() const noexcept { return file != juce::File(); }

    /** Writes the milestone the first time it is named. */
    void reachOnce (const juce::String& milestone);

    /** The number of tiles the first catalogue will show; later calls are ignored. */
    void expectTiles (int count);

    /** A tile has been painted; "tiles-painted" follows once every expected tile has. */
    void tilePainted (const void* tile);

    /** The monotonic clock's time in milliseconds. */
    static double getMonotonicMs();

    /** Milliseconds since this process started, at the kernel's tick resolution; -1 when unknown. */
    static double getMsSinceProcessStart();

private:
    void write (const juce::String& milestone);

    const juce::File file;
    std::mutex lock;
    juce::StringArray reached;
    int expectedTiles = -1;
    std::set<const void*> paintedTiles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StartupTrace)
};
