#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A horizontal pager over one picture that holds its slides side by side; one slide
    shows at a time.

    The user drags the strip sideways (the view snaps to the nearest slide 300 ms after
    it stops moving), or clicks the 20-pixel zones at the left and right edges to step
    one slide back or forward; a double click in such a zone jumps to the first or the
    last slide. Optional arrow heads mark the edges that lead somewhere.

    Steps and snapping use the selector's own width, while the strip keeps the
    picture's natural size; every position is held inside the strip and every slide
    index inside 0 .. numSlides - 1, whatever the two widths are.

    Owners write the public members directly; moveToSlide() is the owner's move, which
    reports nothing. Message thread only.
*/
class TvoImageSlideSelector : public juce::Viewport,
                              private juce::Timer
{
public:
    /** Width of the zones at either edge that step one slide. */
    static constexpr int edgeZoneWidth = 20;

    /** @param picture  the slides side by side; an invalid picture gives an empty selector
        @param slides   number of slides in the picture; less than 1 counts as 1
    */
    TvoImageSlideSelector (const juce::Image& picture, int slides);
    ~TvoImageSlideSelector() override;

    /** Shows slide n (held inside 0 .. numSlides - 1) as the owner: nothing is reported,
        and the strip slides there after a short pause. */
    void moveToSlide (int n);

    int getNumSlides() const noexcept { return numSlides; }
    int getSlideWidth() const noexcept { return slideWidth; }
    int getSlideHeight() const noexcept { return slideHeight; }

    /** True while the strip slides to a slide. */
    bool isSnapping() const noexcept { return animator.isAnimating(); }

    /** The strip showing the picture at its natural size. */
    juce::ImageComponent& getStrip() noexcept { return strip; }

    /** The position of a slide in minValue .. maxValue: minValue + (maxValue - minValue)
        * slide / (numSlides - 1). A selector of one slide gives minValue. */
    double getValueForSlide (int slide) const noexcept;

    /** The slide for a value of minValue .. maxValue, the inverse of getValueForSlide
        rounded toward zero; values outside the range give the nearer end, and an empty
        range or a value that is not a number gives slide 0. */
    int getSlideForValue (double value) const noexcept;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;

    //==============================================================================
    /** Run with the new slide index after a change made by the user. */
    std::function<void (int slide)> slideChangedCallback;

    /** Run with the current slide index on a click outside the active edge zones. */
    std::function<void (int slide)> slideClickedCallback;

    /** x offset of the current slide in the strip. */
    int targetX = 0;

    /** Index of the shown slide. */
    int currentSlide = 0;

    /** The next slide change seen in the view was caused by the user and is reported. */
    bool userScrolled = true;

    /** Draw arrow heads at the edges that lead to another slide. */
    bool showArrows = false;

    /** Range the owner maps slides to; the selector itself does not use it. */
    double minValue = 0.0;
    double maxValue = 1.0;

    /** Colour of the arrow heads. */
    juce::Colour arrowColour { 0xFFFFFFFF };

private:
    void timerCallback() override;

    int limitSlide (int n) const noexcept;
    int limitTargetX (int x) const noexcept;

    int numSlides = 1;
    int slideWidth = 0;
    int slideHeight = 0;

    juce::ImageComponent strip;
    juce::ComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoImageSlideSelector)
};
