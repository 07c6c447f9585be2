#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <ostream>

namespace juce
{
    // Readable values in test failure messages.
    inline void PrintTo (const String& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
    inline void PrintTo (const StringArray& a, std::ostream* os)
    {
        *os << "{ ";
        for (const auto& s : a) { PrintTo (s, os); *os << ' '; }
        *os << '}';
    }
}

namespace testing_support
{
    /** A picture of the tests' resource table, decoded; invalid when the name is unknown. */
    juce::Image embeddedPicture (const char* resourceName);

    /** Runs the message loop until the condition holds or the time is up; returns the
        condition's last answer. */
    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

    /** Runs the message loop for the given time. */
    void pump (int milliseconds);

    /** Waits for the condition without running the message loop, so that the message
        thread stays busy meanwhile; returns the condition's last answer. */
    bool waitWithoutPumping (const std::function<bool()>& condition, int timeoutMs = 10000);

    /** Runs the work on a thread of its own and waits for it at most timeoutMs; true
        when it finished in time. Work that never ends is left running (it must own
        everything it uses, so capture by value), and the test fails instead of hanging. */
    bool finishesWithin (std::function<void()> work, int timeoutMs = 20000);

    /** The threads of this process that carry the name, as the system keeps it. */
    int countThreadsNamed (const juce::String& name);

    /** True when an X display is available for real windows. */
    bool hasDisplay();

    /** A fresh folder under the system's temporary folder, deleted with its contents. */
    class TemporaryFolder final
    {
    public:
        TemporaryFolder();
        ~TemporaryFolder();

        const juce::File& getFolder() const noexcept { return folder; }
        juce::File getChildFile (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

    private:
        juce::File folder;

        JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
    };

    /** Sets (or, with an empty optional, unsets) an environment variable for the
        object's lifetime, then restores what was there before. */
    class ScopedEnvironmentVariable final
    {
    public:
        ScopedEnvironmentVariable (const char* name, std::optional<juce::String> value);
        ~ScopedEnvironmentVariable();

    private:
        juce::String name;
        std::optional<juce::String> previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
    };

    /** Writes an executable shell script. */
    void writeExecutable (const juce::File& file, const juce::String& script);

    /**
        A stand-in for a helper program such as xdg-open, placed in a folder of its own at
        the front of PATH while the object lives. Every call appends its arguments, one per
        line and NUL-terminated, to a record file that the test reads back.
    */
    class RecordingProgram final
    {
    public:
        explicit RecordingProgram (const juce::String& programName);
        ~RecordingProgram();

        /** The argument lists of every call so far. */
        juce::Array<juce::StringArray> getCalls() const;

        /** Waits until at least this many calls have been recorded. */
        bool waitForCalls (int count, int timeoutMs = 5000) const;

        const juce::File& getFolder() const noexcept { return folder.getFolder(); }

    private:
        TemporaryFolder folder;
        juce::File record;
        std::unique_ptr<ScopedEnvironmentVariable> path;

        JUCE_DECLARE_NON_COPYABLE (RecordingProgram)
    };
}
