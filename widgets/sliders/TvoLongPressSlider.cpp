#include "TvoLongPressSlider.h"

#include "common/PopupClick.h"

#include <cmath>

TvoLongPressSlider::TvoLongPressSlider (int axis, bool directionLock, SliderStyle style)
    : juce::Slider (style, NoTextBox),
      dragAxis (axis),
      dragDirectionLock (directionLock)
{
}

TvoLongPressSlider::~TvoLongPressSlider()
{
    stopTimer();
}

void TvoLongPressSlider::mouseDown (const juce::MouseEvent& e)
{
    juce::Slider::mouseDown (e);

    if (longPressCallback != nullptr)
        startTimer (longPressMs);
}

void TvoLongPressSlider::mouseDrag (const juce::MouseEvent& e)
{
    stopTimer();

    if (! dragDirectionLock || takesLockedDrag (e))
        juce::Slider::mouseDrag (e);
}

bool TvoLongPressSlider::takesLockedDrag (const juce::MouseEvent& e)
{
    const auto offset = e.getOffsetFromDragStart();
    const auto beyond = [this] (int distance) { return std::abs (distance) > dragThreshold; };

    if (dragAxis == verticalAxis || dragAxis == horizontalAxis)
    {
        const auto vertical = dragAxis == verticalAxis;
        const auto across = vertical ? offset.x : offset.y;
        const auto along = vertical ? offset.y : offset.x;
        const auto ownState = vertical ? lockedVertical : lockedHorizontal;

        if (dragLockState == undecided)
        {
            // The movement across the axis is looked at first: a diagonal start goes to
            // the scrolling view.
            if (beyond (across))
            {
                dragLockState = vertical ? lockedHorizontal : lockedVertical;
                return false;
            }

            if (! beyond (along))
                return false;

            dragLockState = ownState;
            setViewportIgnoreDragFlag (true);
            return true;
        }

        return dragLockState == ownState;
    }

    // A knob follows even the first small movements; it claims the gesture once the
    // pointer is beyond the threshold in any direction.
    if (dragLockState == undecided
         && beyond (juce::roundToInt (std::hypot ((double) offset.x, (double) offset.y))))
    {
        dragLockState = lockedVertical;
        setViewportIgnoreDragFlag (true);
    }

    return true;
}

void TvoLongPressSlider::mouseUp (const juce::MouseEvent& e)
{
    if (dragDirectionLock)
    {
        dragLockState = undecided;
        setViewportIgnoreDragFlag (false);
    }

    juce::Slider::mouseUp (e);
    stopTimer();

    if (PopupClick::isPopupClick (e) && popupClickCallback != nullptr)
        popupClickCallback();
}

void TvoLongPressSlider::timerCallback()
{
    stopTimer();

    if (longPressCallback != nullptr)
        longPressCallback();
}

double TvoLongPressSlider::getLinearProportion (double value) const noexcept
{
    const auto minimum = getMinimum();
    const auto span = getMaximum() - minimum;

    if (! (span > 0.0))
        return 0.0;

    const auto proportion = (value - minimum) / span;

    if (std::isnan (proportion))
        return 0.0;

    return juce::jlimit (0.0, 1.0, proportion);
}
