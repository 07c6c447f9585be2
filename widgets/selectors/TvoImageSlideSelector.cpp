#include "TvoImageSlideSelector.h"

#include "common/PointerMovement.h"

#include <cmath>

TvoImageSlideSelector::TvoImageSlideSelector (const juce::Image& picture, int slides)
    : juce::Viewport (juce::String()),
      numSlides (juce::jmax (1, slides))
{
    // The selector takes its clicks itself, so that they follow the zone rules even where
    // the strip does not reach; the strip's own clicks arrive through the listener.
    setInterceptsMouseClicks (true, true);

    // Arrow keys would scroll the view by pixels rather than by slides.
    setWantsKeyboardFocus (false);

    if (! picture.isValid())
        return;

    slideWidth = picture.getWidth() / numSlides;
    slideHeight = picture.getHeight();
    setSize (slideWidth, slideHeight);

    strip.setImage (picture);
    strip.setSize (picture.getWidth(), picture.getHeight());
    setViewedComponent (&strip, false);
    setScrollBarsShown (false, false, true, true);
    setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    strip.addMouseListener (this, true);
}

TvoImageSlideSelector::~TvoImageSlideSelector()
{
    // Removing the strip moves the view back to the first slide, which must not reach
    // an owner that is being torn down as a change made by the user.
    slideChangedCallback = nullptr;
    slideClickedCallback = nullptr;
    stopTimer();
    animator.cancelAllAnimations (false);
    strip.removeMouseListener (this);
    setViewedComponent (nullptr, false);
}

int TvoImageSlideSelector::limitSlide (int n) const noexcept
{
    return juce::jlimit (0, numSlides - 1, n);
}

int TvoImageSlideSelector::limitTargetX (int x) const noexcept
{
    // Where the selector is wider or narrower than one slide, n * width may lie past the
    // strip's end; the view never goes there.
    return juce::jlimit (0, juce::jmax (0, strip.getWidth() - getMaximumVisibleWidth()), x);
}

void TvoImageSlideSelector::moveToSlide (int n)
{
    currentSlide = limitSlide (n);
    userScrolled = false;
    targetX = limitTargetX (currentSlide * getWidth());
    startTimer (50);
}

double TvoImageSlideSelector::getValueForSlide (int slide) const noexcept
{
    if (numSlides < 2)
        return minValue;

    return minValue + (maxValue - minValue) * (double) limitSlide (slide) / (double) (numSlides - 1);
}

int TvoImageSlideSelector::getSlideForValue (double value) const noexcept
{
    const auto range = maxValue - minValue;

    if (range == 0.0 || ! std::isfinite (range) || std::isnan (value))
        return 0;

    const auto index = (double) (numSlides - 1) * (value - minValue) / range;

    if (! (index > 0.0))
        return 0;

    if (index >= (double) (numSlides - 1))
        return numSlides - 1;

    return (int) index;
}

void TvoImageSlideSelector::mouseDown (const juce::MouseEvent&)
{
    if (animator.isAnimating (&strip))
        animator.cancelAllAnimations (false);
}

void TvoImageSlideSelector::mouseDrag (const juce::MouseEvent&)
{
    userScrolled = true;
}

void TvoImageSlideSelector::mouseUp (const juce::MouseEvent& e)
{
    if (PointerMovement::movedSincePress (e))
    {
        userScrolled = true;
        startTimer (300);
        return;
    }

    const auto x = e.getEventRelativeTo (this).position.x;
    const auto w = (float) getWidth();
    const auto doubleClick = e.getNumberOfClicks() == 2;

    if (x < (float) edgeZoneWidth && currentSlide > 0)
    {
        if (doubleClick)
        {
            moveToSlide (0);
            return;
        }

        moveToSlide (currentSlide - 1);
    }
    else if (x > w - (float) edgeZoneWidth && currentSlide < numSlides - 1)
    {
        if (doubleClick)
        {
            moveToSlide (numSlides - 1);
            return;
        }

        moveToSlide (currentSlide + 1);
    }
    else
    {
        if (slideClickedCallback)
        {
            slideClickedCallback (currentSlide);
        }
        else
        {
            userScrolled = true;
            startTimer (300);
        }

        return;
    }

    if (slideChangedCallback)
        slideChangedCallback (currentSlide);
}

void TvoImageSlideSelector::visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea)
{
    const auto w = getWidth();

    if (w > 0)
    {
        const auto s = limitSlide (juce::roundToInt ((double) newVisibleArea.getX() / (double) w));

        if (s != currentSlide)
        {
            currentSlide = s;

            if (userScrolled && slideChangedCallback)
            {
                userScrolled = false;
                slideChangedCallback (s);
            }
        }
    }

    // Snap once the view has rested for a while, unless a finger or the mouse holds it.
    stopTimer();

    if (! isCurrentlyScrollingOnDrag())
        startTimer (300);
}

void TvoImageSlideSelector::timerCallback()
{
    stopTimer();

    if (animator.isAnimating())
        return;

    targetX = limitTargetX (getWidth() * currentSlide);
    animator.animateComponent (&strip, { -targetX, 0, strip.getWidth(), strip.getHeight() }, 1.0f, 500, false, 2.0, 0.0);
}

void TvoImageSlideSelector::paintOverChildren (juce::Graphics& g)
{
    if (! showArrows)
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto headWidth = 0.25f * h;
    const auto headLength = (float) edgeZoneWidth;

    g.setColour (arrowColour);

    if (currentSlide < numSlides - 1)
        g.drawArrow ({ w - headLength, h / 2.0f, w, h / 2.0f }, 0.0f, headWidth, headLength);

    if (currentSlide > 0)
        g.drawArrow ({ headLength, h / 2.0f, 0.0f, h / 2.0f }, 0.0f, headWidth, headLength);
}

void TvoImageSlideSelector::resized()
{
    juce::Viewport::resized();
    strip.setComponentID (getComponentID());
}
