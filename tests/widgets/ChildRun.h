#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

/** Work that may crash or never end, run where it cannot take the tests down with it. */
namespace child_run
{
    constexpr int crashedOrHung = -1;

    /** Resident memory above which a child counts as running away. */
    constexpr long long maximumResidentBytes = 1LL << 30;

    inline long long residentBytes (pid_t process)
    {
        const auto statm = juce::File ("/proc/" + juce::String (process) + "/statm").loadFileAsString();
        return statm.fromFirstOccurrenceOf (" ", false, false).getLargeIntValue() * (long long) sysconf (_SC_PAGESIZE);
    }

    /** The exit code of the work run in a forked child; crashedOrHung when the child
        was ended by a signal, or still ran after timeoutMs or held more than
        maximumResidentBytes (it is then killed). */
    inline int exitCode (const std::function<int()>& work, int timeoutMs = 10000)
    {
        const auto child = fork();

        if (child == 0)
            std::_Exit (work());

        if (child < 0)
            return crashedOrHung;

        const auto start = juce::Time::getMillisecondCounter();

        for (;;)
        {
            int status = 0;

            if (waitpid (child, &status, WNOHANG) == child)
                return WIFEXITED (status) ? WEXITSTATUS (status) : crashedOrHung;

            if (juce::Time::getMillisecondCounter() - start > (juce::uint32) timeoutMs
                || residentBytes (child) > maximumResidentBytes)
            {
                kill (child, SIGKILL);
                waitpid (child, &status, 0);
                return crashedOrHung;
            }

            juce::Thread::sleep (2);
        }
    }
}
