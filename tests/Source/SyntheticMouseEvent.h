#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
    /** A left-button mouse event on the component at a local position, as JUCE would hand
        it to mouseDown or mouseUp; dragged marks it as moved since the press, which was
        then 20 pixels to the left. */
    inline juce::MouseEvent makeMouseEvent (juce::Component& component, bool dragged = false,
                                            juce::Point<float> position = { 5.0f, 5.0f })
    {
        const auto now = juce::Time::getCurrentTime();

        return { juce::Desktop::getInstance().getMainMouseSource(),
                 position,
                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                 juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY,
                 &component,
                 &component,
                 now,
                 dragged ? position - juce::Point<float> (20.0f, 0.0f) : position,
                 now,
                 1,
                 dragged };
    }
}
