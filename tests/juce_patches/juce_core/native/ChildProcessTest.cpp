// Programs started through JUCE's ChildProcess while other threads of this process are
// allocating: the copy made by fork must reach exec without taking a lock that another
// thread held at the fork, or it never becomes the program it was meant to be.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST (ChildProcessStart, EveryProgramStartsWhileOtherThreadsAllocate)
{
    std::atomic<bool> stop { false };
    std::vector<std::thread> allocators;

    // Blocks of the sizes the started copy needs, made and freed all the time.
    for (int t = 0; t < 6; ++t)
        allocators.emplace_back ([&stop]
        {
            while (! stop)
            {
                std::vector<std::unique_ptr<char[]>> blocks;

                for (int i = 0; i < 4096; ++i)
                    blocks.push_back (std::make_unique<char[]> ((size_t) (48 + (i % 8) * 8)));
            }
        });

    int stuck = 0;

    // Each start on a thread of its own, as a download's completion starts the installer:
    // such a thread has nothing of its own put by to allocate from.
    for (int i = 0; i < 200 && stuck == 0; ++i)
    {
        std::thread ([&stuck]
        {
            juce::ChildProcess child;

            if (! child.start (juce::StringArray { "/bin/true", "an", "argument", "list", "of", "several", "words" }, 0))
                return;

            if (! child.waitForProcessToFinish (10000))
            {
                ++stuck;
                child.kill();
            }
        }).join();
    }

    stop = true;

    for (auto& thread : allocators)
        thread.join();

    EXPECT_EQ (stuck, 0) << "a started program never reached exec";
}
