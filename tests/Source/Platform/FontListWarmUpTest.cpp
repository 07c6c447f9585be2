/*
 * Checks that FontListWarmUp runs its work on another thread and that waitUntilReady() and
 * WaitingLookAndFeel hold back until that work has ended. HeldWork stands in for the slow listing:
 * it blocks the thread it runs on until release() is called, which lets a test look at the time in
 * between. The warm-up's state outlasts a single test, so tests that need a clean beginning first
 * wait for any earlier run.
 */
#include "Platform/FontListWarmUp.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
    /** Work that holds its thread until released, recording where and whether it ran. */
    struct HeldWork
    {
        void run()
        {
            ranOn = std::this_thread::get_id();
            ++runs;
            std::unique_lock<std::mutex> lock (mutex);
            // The predicate lets a release that came before the wait count as well. The limit of
            // 10 seconds keeps a test that fails before releasing from hanging.
            releasedChanged.wait_for (lock, std::chrono::seconds (10), [this] { return released; });
            finished = true;
        }

        void release()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                // Set under the mutex so that the change cannot fall between the waiter's check
                // and its sleep, where the notification would be lost.
                released = true;
            }

            releasedChanged.notify_all();
        }

        std::mutex mutex;
        std::condition_variable releasedChanged;
        bool released = false;
        std::atomic<bool> finished { false };
        std::atomic<int> runs { 0 };
        // Not atomic, so it is read only after waitUntilReady() has returned.
        std::thread::id ranOn;
    };
}

TEST (FontListWarmUp, RunsOnAThreadOfItsOwnAndTheWaitEndsOnlyWhenItHasFinished)
{
    HeldWork work;
    FontListWarmUp::start ([&work] { work.run(); });

    // The delay makes sure that the wait below begins while the work is still held; a wait that
    // returned early would find finished still false.
    std::thread releaser ([&work]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        work.release();
    });

    FontListWarmUp::waitUntilReady();
    EXPECT_TRUE (work.finished);
    EXPECT_NE (work.ranOn, std::this_thread::get_id());
    // Joined before it goes out of scope, since destroying a joinable thread ends the program.
    releaser.join();
}

TEST (FontListWarmUp, AStartWhileOneRunsIsIgnoredAndWaitingTwiceOrWithoutAStartReturns)
{
    FontListWarmUp::waitUntilReady();

    HeldWork first, second;
    FontListWarmUp::start ([&first] { first.run(); });
    // The first work cannot have ended yet, because nothing has released it, so this start
    // certainly meets a running one.
    FontListWarmUp::start ([&second] { second.run(); });
    first.release();
    // The release stays in force, so the later start of this same work passes straight through.
    second.release();

    FontListWarmUp::waitUntilReady();
    FontListWarmUp::waitUntilReady();
    EXPECT_EQ (first.runs, 1);
    EXPECT_EQ (second.runs, 0);

    // Once waited for, a new start runs again.
    FontListWarmUp::start ([&second] { second.run(); });
    FontListWarmUp::waitUntilReady();
    EXPECT_EQ (second.runs, 1);
}

TEST (FontListWarmUp, TheDefaultWorkListsTheInstalledFonts)
{
    FontListWarmUp::start();
    FontListWarmUp::waitUntilReady();
    EXPECT_FALSE (juce::Font::findAllTypefaceNames().isEmpty());
}

TEST (FontListWarmUp, TheProgramsLookMakesItsFirstTypefaceOnlyOnceTheListingHasEnded)
{
    // Ends any run left by another test; otherwise the start below could be ignored.
    FontListWarmUp::waitUntilReady();

    HeldWork listing;
    FontListWarmUp::start ([&listing] { listing.run(); });

    // Asked from two threads, as a tile's picture is drawn beside the message thread.
    FontListWarmUp::WaitingLookAndFeel look;
    std::atomic<int> made { 0 };
    const auto makeTypeface = [&look, &made]
    {
        if (look.getTypefaceForFont (juce::Font (13.0f)) != nullptr)
            ++made;
    };

    std::thread first (makeTypeface), second (makeTypeface);
    // Time enough for both threads to ask for a typeface. Had either not waited for the listing,
    // the count would already be above 0.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    EXPECT_EQ (made, 0) << "a typeface was made while the font list was still being built";

    listing.release();
    first.join();
    second.join();
    EXPECT_TRUE (listing.finished);
    // Both callers must get a typeface, not just the first to be let through.
    EXPECT_EQ (made, 2);
}
