/*
 * Gives tests polling waits, embedded pictures, a check for named threads, and changes to the
 * process's surroundings that end with an object's life. The two waits differ in what happens
 * between checks: pumpUntil dispatches messages, while waitWithoutPumping only sleeps.
 * RecordingProgram combines the other pieces: a script in a TemporaryFolder is put first on PATH
 * through ScopedEnvironmentVariable, appends its arguments to a record file, and getCalls parses
 * that file afresh each time.
 */
#include "TestSupport.h"

#include "ResourceTable.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

namespace testing_support
{
    juce::Image embeddedPicture (const char* resourceName)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (resourceName, size);
        // The picture comes through JUCE's image cache, so repeated calls can share pixels; copy
        // the result before painting into it.
        return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
    }

    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            // The condition is asked once more at the deadline, so a change since the check above
            // still counts.
            if (juce::Time::getMillisecondCounter() >= end)
                return condition();

            // Slices of 5 ms bound how late a change is noticed: with a timeout of 12, the checks
            // fall at about 0, 5, 10 and 15 ms.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    bool waitWithoutPumping (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return condition();

            // Messages posted to this thread stay queued here, so a condition that relies on one
            // of its timers or callbacks cannot come true.
            juce::Thread::sleep (1);
        }

        return true;
    }

    bool finishesWithin (std::function<void()> work, int timeoutMs)
    {
        // Shared with the worker, because a detached one may set the flag long after this function
        // has returned.
        auto done = std::make_shared<std::atomic<bool>> (false);

        std::thread worker ([work = std::move (work), done]
        {
            work();
            *done = true;
        });

        // A finished thread is joined: it still destroys what the work captured after
        // saying it is done, and a thread ending as the program exits breaks the leak
        // checker's scan of the threads.
        if (waitWithoutPumping ([done] { return done->load(); }, timeoutMs))
        {
            worker.join();
            return true;
        }

        // Destroying a std::thread that is still joinable would terminate the program.
        worker.detach();
        return false;
    }

    int countThreadsNamed (const juce::String& name)
    {
        // The system keeps at most 15 bytes of a thread's name.
        const auto kept = juce::String::fromUTF8 (name.toRawUTF8(), juce::jmin (15, (int) name.getNumBytesAsUTF8()));
        int count = 0;

        // Names that agree in their first 15 bytes are counted together.
        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            if (task.getChildFile ("comm").loadFileAsString().trimCharactersAtEnd ("\n") == kept)
                ++count;

        return count;
    }

    bool hasDisplay()
    {
        // Only the variable is looked at; no connection to the display is tried.
        return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
    }

    //==============================================================================
    TemporaryFolder::TemporaryFolder()
        // A random name: test processes run side by side and would race for a counted one.
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("fetchwright-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    TemporaryFolder::~TemporaryFolder()
    {
        // The false keeps symbolic links from being followed, so what they point to outside the
        // folder survives.
        folder.deleteRecursively (false);
    }

    //==============================================================================
    ScopedEnvironmentVariable::ScopedEnvironmentVariable (const char* variableName, std::optional<juce::String> value)
        : name (variableName)
    {
        // Copied before the change below, which may invalidate the pointer. An absent variable
        // leaves previous empty, which keeps it distinct from one set to an empty string.
        if (const auto* old = std::getenv (variableName))
            previous = juce::String::fromUTF8 (old);

        if (value.has_value())
            ::setenv (variableName, value->toRawUTF8(), 1);
        else
            ::unsetenv (variableName);
    }

    ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
    {
        // Objects for the same variable must end in reverse order of creation, or an outdated
        // value is put back.
        if (previous.has_value())
            ::setenv (name.toRawUTF8(), previous->toRawUTF8(), 1);
        else
            ::unsetenv (name.toRawUTF8());
    }

    //==============================================================================
    void writeExecutable (const juce::File& file, const juce::String& script)
    {
        file.getParentDirectory().createDirectory();
        // Plain "\n" line ends matter: a carriage return after "#!/bin/sh" would become part of
        // the interpreter's name.
        file.replaceWithText (script, false, false, "\n");
        file.setExecutePermission (true);
    }

    RecordingProgram::RecordingProgram (const juce::String& programName)
        : record (folder.getChildFile ("calls.record"))
    {
        // Each argument is written NUL-terminated and each call ends with an extra NUL,
        // so that blanks, quotes and line breaks inside an argument survive; a call is appended
        // in one piece, so that calls running side by side do not interleave.
        writeExecutable (folder.getChildFile ("bin/" + programName),
                         "#!/bin/sh\n"
                         "record='" + record.getFullPathName() + "'\n"
                         "{ for a in \"$@\"; do printf '%s\\0' \"$a\"; done; printf '\\0'; } > \"$record.$$\"\n"
                         "cat \"$record.$$\" >> \"$record\"\n"
                         "rm -f \"$record.$$\"\n");

        // The old folders stay on PATH behind the new one, as the script itself needs cat and rm
        // from there.
        const auto oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");
        path = std::make_unique<ScopedEnvironmentVariable> ("PATH", folder.getChildFile ("bin").getFullPathName() + ":" + oldPath);
    }

    // Members go in reverse order of declaration, so PATH is restored before the folder with the
    // script is deleted.
    RecordingProgram::~RecordingProgram() = default;

    juce::Array<juce::StringArray> RecordingProgram::getCalls() const
    {
        juce::MemoryBlock data;
        record.loadFileAsData (data);

        juce::Array<juce::StringArray> calls;
        juce::StringArray current;
        const auto* bytes = static_cast<const char*> (data.getData());
        size_t start = 0;

        for (size_t i = 0; i < data.getSize(); ++i)
        {
            if (bytes[i] != 0)
                continue;

            // For the arguments "a" and "bc" the bytes are a, 0, b, c, 0, 0: the zeros at 1 and 4
            // end the arguments, and the one at 5, where start already stands, ends the call.
            if (i == start)
            {
                calls.add (current);
                current.clear();
            }
            else
            {
                current.add (juce::String::fromUTF8 (bytes + start, (int) (i - start)));
            }

            start = i + 1;
        }

        // Arguments without their closing zero yet are left out, so a half-written call does not
        // show up.
        return calls;
    }

    bool RecordingProgram::waitForCalls (int count, int timeoutMs) const
    {
        // Pumping lets the code under test launch the program from a posted message; more calls
        // than asked for also satisfy the wait.
        return pumpUntil ([&] { return getCalls().size() >= count; }, timeoutMs);
    }
}
