#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    JUCE on Linux lists the installed fonts the first time any typeface is made, opening
    every font file with FreeType: tens of milliseconds. This starts that listing on a
    thread of its own at the top of the start-up, so that it runs while the display is
    opened, the window made, the interface built and the window mapped, and lets the first
    typeface wait for it.

    JUCE's font list may not be built by two threads at once: between start and
    waitUntilReady nothing may make a typeface. The program's default look-and-feel
    (WaitingLookAndFeel) waits before JUCE makes its first typeface for a font; code that
    makes typefaces in other ways (from font bytes) calls waitUntilReady itself.
*/
class FontListWarmUp final
{
public:
    FontListWarmUp() = delete;

    /** Starts the work (by default, listing the installed fonts) on a new thread, unless
        an earlier start has not been waited for yet. */
    static void start (std::function<void()> work = listInstalledFonts);

    /** Returns once the started work has finished; at once when none was started or it
        has been waited for already. Any thread may call it. */
    static void waitUntilReady();

    /** What start does by default: makes JUCE build its list of installed fonts. */
    static void listInstalledFonts();

    /** JUCE's own look, whose typefaces for fonts are made once the listing has ended. */
    class WaitingLookAndFeel final : public juce::LookAndFeel_V4
    {
    public:
        WaitingLookAndFeel() = default;

        juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaitingLookAndFeel)
    };
};
