#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A button that shows one picture stretched over its whole area (proportions not
    kept) and runs onClick when it is released without having been dragged. A missing
    picture draws nothing; the button still reports clicks.
*/
class SingleFrameImgButton : public juce::Component
{
public:
    /** Builds the button showing the picture. */
    explicit SingleFrameImgButton (const juce::Image& picture);

    ~SingleFrameImgButton() override;

    /** Run on a release without drag. */
    std::function<void()> onClick;

    /** The picture. */
    juce::Image image;

    /** @internal */
    void mouseUp (const juce::MouseEvent&) override;
    /** @internal */
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleFrameImgButton)
};
