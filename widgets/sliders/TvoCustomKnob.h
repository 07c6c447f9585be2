#pragma once

#include "TvoCustomKnobLookAndFeel.h"
#include "TvoLongPressSlider.h"

/**
    A vector-drawn rotary knob that is its own look-and-feel (see
    TvoCustomKnobLookAndFeel for the drawing and its colours): colours set on the
    component do not change it, colours set on its look-and-feel do.

    Dragged up and down or sideways, 256 pixels for the full range, without a text box
    unless its owner adds one.
*/
class TvoCustomKnob final : public TvoLongPressSlider,
                            public TvoCustomKnobLookAndFeel
{
public:
    TvoCustomKnob (float radiusReduction, bool directionLock);
    ~TvoCustomKnob() override;

    /** The look-and-feel whose colours the knob is drawn in. */
    juce::LookAndFeel& getOwnLookAndFeel() noexcept { return *this; }

    /** The knob's outline, for a drop shadow: the body's circle centred in the whole
        component (a text box does not move it). Empty when the body is not drawn. */
    juce::Path getKnobShape() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoCustomKnob)
};
