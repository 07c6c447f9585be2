#pragma once

#include <functional>

/**
    JUCE on Linux lists the installed fonts the first time any text is measured, opening
    every font file with FreeType: tens of milliseconds, all before the window can show.
    This starts that listing on a thread of its own at the top of the start-up, so that it
    runs while the display is opened, the window made and the settings read, and lets the
    message thread wait for it just before its first text.

    JUCE's font list may not be built by two threads at once: between start and
    waitUntilReady nothing may measure or draw text, nor ask for a typeface.
*/
class FontListWarmUp final
{
public:
    FontListWarmUp() = delete;

    /** Starts the work (by default, listing the installed fonts) on a new thread, unless
        an earlier start has not been waited for yet. */
    static void start (std::function<void()> work = listInstalledFonts);

    /** Returns once the started work has finished; at once when none was started or it
        has been waited for already. Call it on the thread that called start. */
    static void waitUntilReady();

    /** What start does by default: makes JUCE build its list of installed fonts. */
    static void listInstalledFonts();
};
