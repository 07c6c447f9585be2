#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>

/**
    Lets the completion work of a download hand files to other programs (the installer,
    the file manager, a document's application) only until the program begins to close.

    The completion work runs on the download's thread, and closing the window waits
    for that thread. Once close() has been called nothing more is handed over: a
    hand-over that has begun finishes first (close() waits for it), and every later one
    is dropped, so no installer starts after the window has gone. Long work, such as
    unpacking an archive, asks isClosed() as it goes and gives up.
*/
class LaunchGate final
{
public:
    LaunchGate() = default;

    /** Runs handOver unless the gate is closed; returns whether it ran. Any thread. */
    bool runIfOpen (const std::function<void()>& handOver);

    /** Closes the gate for good, waiting for a hand-over under way. Any thread; a hand-over
        must not call it. */
    void close();

    /** True once close() has been called. Any thread, lock-free. */
    bool isClosed() const noexcept { return closed.load(); }

private:
    std::mutex lock;
    std::atomic<bool> closed { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaunchGate)
};
