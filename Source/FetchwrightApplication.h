#pragma once

#include "Platform/FontListWarmUp.h"
#include "Platform/QueuedXEventDispatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MainComponent;

/**
    The application object: owns the one main window, which owns the main component,
    and the dispatcher of X events that Xlib holds back (see QueuedXEventDispatcher).
    Any number of instances may run side by side.
*/
class FetchwrightApplication final : public juce::JUCEApplication
{
public:
    FetchwrightApplication() = default;
    ~FetchwrightApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    static constexpr const char* applicationName = "Fetchwright";
    static constexpr const char* applicationVersion = "1.0.0";
    static constexpr const char* titleSeparator = " v.";

    //==============================================================================
    /** The fixed-size window that hosts the main component. */
    class MainWindow final : public juce::DocumentWindow
    {
    public:
        explicit MainWindow (const juce::String& name);
        ~MainWindow() override;

        void closeButtonPressed() override;

        /** Tells the main component that the program is closing (MainComponent::beginShutdown). */
        void beginShutdown();

        /** Records the first paint for the start-up trace. */
        void paintOverChildren (juce::Graphics& g) override;

        /** The title for an interface engine's product name; an empty name gives the
            application's own name. */
        static juce::String makeTitle (const juce::String& productName);

    private:
        std::unique_ptr<MainComponent> mainComponent;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

private:
    FontListWarmUp::WaitingLookAndFeel lookAndFeel;
    std::unique_ptr<QueuedXEventDispatcher> queuedXEvents;
    std::unique_ptr<MainWindow> mainWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FetchwrightApplication)
};
