#pragma once

#include "ProcessTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support
{
    /**
        Ends the test program when a piece of work that must not block (a web view's
        destructor, say) has not returned in time: it names the running test and the work,
        kills the program's child processes and aborts, so that a regression fails at once
        by name instead of hanging until the test's overall time limit.

        @code
        {
            const Watchdog watchdog ("destroying the view", 10000);
            view.reset();
        }
        @endcode
    */
    class Watchdog final
    {
    public:
        Watchdog (std::string whatToUse, int limitMsToUse)
            : what (std::move (whatToUse)), limitMs (limitMsToUse), testName (currentTestName())
        {
            thread = std::thread ([this]
            {
                std::unique_lock<std::mutex> guard (lock);

                if (! changed.wait_for (guard, std::chrono::milliseconds (limitMs), [this] { return disarmed; }))
                {
                    std::fprintf (stderr, "\n%s: %s did not return within %d ms; the program ends here.\n",
                                  testName.c_str(), what.c_str(), limitMs);
                    std::fflush (stderr);
                    process_tree::killDescendantsOf (getpid());
                    std::abort();
                }
            });
        }

        ~Watchdog()
        {
            {
                const std::lock_guard<std::mutex> guard (lock);
                disarmed = true;
            }

            changed.notify_all();
            thread.join();
        }

    private:
        static std::string currentTestName()
        {
            if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
                return std::string (info->test_suite_name()) + "." + info->name();

            return "(no test)";
        }

        const std::string what;
        const int limitMs;
        const std::string testName;
        std::mutex lock;
        std::condition_variable changed;
        bool disarmed = false;
        std::thread thread;

        JUCE_DECLARE_NON_COPYABLE (Watchdog)
    };
}
