#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

/**
    The download overlay's bar: a label whose left part is filled in light blue in
    proportion to progress, with its text on top, and which reports a click.

    Its text can be handed over from any thread with setTextAsync: the text is parked
    and the label sends itself a change message, so that the label's own text only ever
    changes on the message thread.
*/
class ClickableLabelWithProgressBar final : public juce::Label,
                                            public juce::ChangeBroadcaster,
                                            public juce::ChangeListener
{
public:
    /** Named and identified "ProgressBar", reading "Downloading", centred, on a
        transparent background; font and text colour are the look and feel's. */
    ClickableLabelWithProgressBar();
    ~ClickableLabelWithProgressBar() override;

    /** Makes text the label's next text (an empty text keeps the one parked before) and
        asks for it to be shown. Callable from any thread while the label exists. */
    void setTextAsync (const juce::String& text);

    /** A click without a drag runs onClick. */
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The fill of the bar. */
    static constexpr juce::uint32 barColour = 0x80ADD8E6;

    /** Run on a click on the bar, on the message thread; may be empty. */
    std::function<void (const juce::MouseEvent&)> onClick;

    /** The filled fraction of the bar, 0.0 ... 1.0; shown at the next paint. */
    std::atomic<double> progress { 0.0 };

private:
    juce::SpinLock pendingTextLock;
    juce::String pendingText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabelWithProgressBar)
};
