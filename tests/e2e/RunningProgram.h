#pragma once

#include "TestSupport.h"

#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

/**
    The built program in a process of its own, started with a throwaway HOME, no installed
    products and a catalogue server that refuses every connection, unless the caller has
    set FETCHWRIGHT_SERVER or FETCHWRIGHT_APPLICATIONS. Its error output goes to the
    test's own unless it is asked to be kept for getErrorOutput.
*/
class RunningProgram final
{
public:
    enum class ErrorOutput { shown, kept };

    explicit RunningProgram (const juce::StringArray& arguments = {}, ErrorOutput errors = ErrorOutput::shown)
    {
        const testing_support::ScopedEnvironmentVariable homeSetting ("HOME", home.getFolder().getFullPathName());
        const testing_support::ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", std::nullopt);
        const testing_support::ScopedEnvironmentVariable server ("FETCHWRIGHT_SERVER", valueOr ("FETCHWRIGHT_SERVER", "http://127.0.0.1:9/"));
        const testing_support::ScopedEnvironmentVariable roots ("FETCHWRIGHT_APPLICATIONS", valueOr ("FETCHWRIGHT_APPLICATIONS", applications.getFolder().getFullPathName()));

        std::vector<std::string> words { FETCHWRIGHT_BINARY };

        for (const auto& argument : arguments)
            words.push_back (argument.toStdString());

        std::vector<char*> argv;

        for (auto& word : words)
            argv.push_back (word.data());

        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        const auto errorPath = getErrorFile().getFullPathName().toStdString();

        if (errors == ErrorOutput::kept)
            posix_spawn_file_actions_addopen (&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

        if (posix_spawn (&pid, FETCHWRIGHT_BINARY, &actions, nullptr, argv.data(), environ) != 0)
            pid = 0;

        posix_spawn_file_actions_destroy (&actions);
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

    /** What the program wrote to its error output, when it was kept. */
    juce::String getErrorOutput() const { return getErrorFile().loadFileAsString(); }

private:
    juce::File getErrorFile() const { return home.getChildFile ("stderr.txt"); }

    static juce::String valueOr (const char* name, const juce::String& fallback)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (name, {});
        return value.isNotEmpty() ? value : fallback;
    }

    testing_support::TemporaryFolder home, applications;
    pid_t pid = 0;
    std::optional<int> exitStatus;
};
