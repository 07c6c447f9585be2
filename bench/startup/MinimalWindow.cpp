// The floor of the start-up benchmark: a JUCE program built and linked like Fetchwright
// (the same JUCE library, flags and system libraries) whose window has the same size and
// native title bar, and whose content paints once. It writes the same start-up trace
// (FETCHWRIGHT_STARTUP_TRACE) as the program, so the two are measured alike.

#include "Platform/StartupTrace.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    class FilledContent final : public juce::Component
    {
    public:
        FilledContent() { setSize (1024, 768); }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilledContent)
    };

    class MinimalWindow final : public juce::DocumentWindow
    {
    public:
        MinimalWindow()
            : juce::DocumentWindow ("Minimal window", juce::Colours::black,
                                    juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false)
        {
            setUsingNativeTitleBar (true);
            setContentNonOwned (&content, true);
            setResizable (false, false);
            centreWithSize (getWidth(), getHeight());
            addToDesktop();
            setVisible (true);
        }

        void paintOverChildren (juce::Graphics&) override
        {
            StartupTrace::getInstance().reachOnce ("first-paint");
        }

        void closeButtonPressed() override
        {
            juce::JUCEApplication::getInstance()->systemRequestedQuit();
        }

        ~MinimalWindow() override { clearContentComponent(); }

    private:
        FilledContent content;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MinimalWindow)
    };

    class MinimalWindowApplication final : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override { return "MinimalWindow"; }
        const juce::String getApplicationVersion() override { return "1.0.0"; }
        bool moreThanOneInstanceAllowed() override { return true; }

        void initialise (const juce::String&) override { window = std::make_unique<MinimalWindow>(); }
        void shutdown() override { window.reset(); }

    private:
        std::unique_ptr<MinimalWindow> window;
    };
}

START_JUCE_APPLICATION (MinimalWindowApplication)
