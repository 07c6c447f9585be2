#pragma once

#include "TestSupport.h"

#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

class RunningProgram final
{
public:
    RunningProgram()
    {
        const testing_support::ScopedEnvironmentVariable homeSetting ("HOME", home.getFolder().getFullPathName());
        const testing_support::ScopedEnvironmentVariable server ("FETCHWRIGHT_SERVER", juce::String ("http://127.0.0.1:9/"));
        const testing_support::ScopedEnvironmentVariable roots ("FETCHWRIGHT_APPLICATIONS", applications.getFolder().getFullPathName());

        char* const argv[] = { const_cast<char*> (FETCHWRIGHT_BINARY), nullptr };

        if (posix_spawn (&pid, FETCHWRIGHT_BINARY, nullptr, nullptr, argv, environ) != 0)
            pid = 0;
    }

    ~RunningProgram()
    {
        if (pid > 0 && ! exitStatus.has_value())
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

    pid_t getPid() const noexcept { return pid; }

    /** Waits for the program to end; gives its exit code, or nothing on a timeout or a signal. */
    std::optional<int> waitForExit (int timeoutMs)
    {
        for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
             juce::Time::getMillisecondCounter() < end;
             juce::Thread::sleep (20))
        {
            int status = 0;

            if (::waitpid (pid, &status, WNOHANG) == pid)
            {
                exitStatus = status;
                return WIFEXITED (status) ? std::optional<int> (WEXITSTATUS (status)) : std::nullopt;
            }
        }

        return std::nullopt;
    }

private:
    static juce::String valueOr (const char* name, const juce::String& fallback)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (name, {});
        return value.isNotEmpty() ? value : fallback;
    }

    testing_support::TemporaryFolder home, applications;
    pid_t pid = 0;
    std::optional<int> exitStatus;
};
