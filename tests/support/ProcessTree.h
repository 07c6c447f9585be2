#pragma once

#include <juce_core/juce_core.h>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

/**
    The processes below a process, read from /proc: for tests and benchmarks that look at
    the web view's processes (the one JUCE starts per view, and WebKit's own below it).
*/
namespace process_tree
{
    /** The fields of /proc/<pid>/stat after the command name; empty when it is gone. */
    inline juce::StringArray statFields (pid_t pid)
    {
        const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
        const auto afterName = stat.fromLastOccurrenceOf (")", false, false).trim();
        return juce::StringArray::fromTokens (afterName, " ", "");
    }

    /** True when the process no longer runs: gone, or a zombie nobody has reaped yet. */
    inline bool hasEnded (pid_t pid)
    {
        const auto fields = statFields (pid);
        return fields.isEmpty() || fields[0] == "Z" || fields[0] == "X";
    }

    inline pid_t parentOf (pid_t pid)
    {
        return (pid_t) statFields (pid)[1].getIntValue();
    }

    /** utime + stime of the process itself, in seconds. */
    inline double cpuSecondsOf (pid_t pid)
    {
        const auto fields = statFields (pid);

        if (fields.size() < 13)
            return 0.0;

        // Fields 14 and 15 of stat; the state (field 3) is the first one here.
        return (fields[11].getLargeIntValue() + fields[12].getLargeIntValue()) / (double) sysconf (_SC_CLK_TCK);
    }

    /** Every process whose chain of parents leads to pid, children first. */
    inline std::vector<pid_t> descendantsOf (pid_t pid)
    {
        std::vector<pid_t> all, found { pid };

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            const auto candidate = (pid_t) entry.getFile().getFileName().getIntValue();

            if (candidate > 0)
                all.push_back (candidate);
        }

        // Parents are found before their children in a few passes, whatever the order.
        for (bool grew = true; grew;)
        {
            grew = false;

            for (const auto candidate : all)
                if (std::find (found.begin(), found.end(), candidate) == found.end()
                    && std::find (found.begin(), found.end(), parentOf (candidate)) != found.end())
                {
                    found.push_back (candidate);
                    grew = true;
                }
        }

        found.erase (found.begin());
        return found;
    }

    /** The arguments the process was started with. */
    inline juce::StringArray commandLineOf (pid_t pid)
    {
        juce::MemoryBlock bytes;
        juce::FileInputStream (juce::File ("/proc/" + juce::String (pid) + "/cmdline")).readIntoMemoryBlock (bytes);

        // The arguments end with a zero byte each.
        juce::StringArray arguments;
        const auto* text = static_cast<const char*> (bytes.getData());

        for (size_t start = 0, i = 0; i < bytes.getSize(); ++i)
            if (text[i] == '\0')
            {
                arguments.add (juce::String::fromUTF8 (text + start, (int) (i - start)));
                start = i + 1;
            }

        return arguments;
    }

    /** The direct children of pid that JUCE started as web view processes: started
        with JUCE's argument for them, or (a bare fork) with pid's own arguments. */
    inline std::vector<pid_t> webProcessesOf (pid_t pid)
    {
        std::vector<pid_t> result;
        const auto own = commandLineOf (pid);

        for (const auto child : descendantsOf (pid))
        {
            if (parentOf (child) != pid)
                continue;

            const auto arguments = commandLineOf (child);

            if (arguments.contains ("--juce-gtkwebkitfork-child") || arguments == own)
                result.push_back (child);
        }

        return result;
    }

    /** Kills pid's descendants, so that a failed test leaves no web process behind. */
    inline void killDescendantsOf (pid_t pid)
    {
        for (const auto child : descendantsOf (pid))
            kill (child, SIGKILL);
    }
}
