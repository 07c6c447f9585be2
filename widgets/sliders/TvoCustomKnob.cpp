#include "TvoCustomKnob.h"

#include <cmath>

TvoCustomKnob::TvoCustomKnob (float radiusReductionToUse, bool directionLock)
    : TvoLongPressSlider (bothAxes, directionLock, RotaryHorizontalVerticalDrag),
      TvoCustomKnobLookAndFeel (radiusReductionToUse)
{
    setMouseDragSensitivity (256);
    setLookAndFeel (this);
}

TvoCustomKnob::~TvoCustomKnob()
{
    // The look-and-feel part is destroyed before the slider part, which must not be
    // using it by then. The text box goes first: the change of look-and-feel would
    // otherwise build a new one only for it to be deleted with the slider.
    setTextBoxStyle (NoTextBox, ! isTextBoxEditable(), getTextBoxWidth(), getTextBoxHeight());
    setLookAndFeel (nullptr);
}

juce::Path TvoCustomKnob::getKnobShape() const
{
    juce::Path shape;
    const auto radius = getKnobRadius (getWidth(), getHeight(), radiusReduction);

    if (radius > 0.0f && std::isfinite (radius))
        shape.addEllipse ((float) (getWidth() / 2) - radius, (float) (getHeight() / 2) - radius,
                          2.0f * radius, 2.0f * radius);

    return shape;
}
