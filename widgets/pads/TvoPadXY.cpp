/*
 * Maps a handle's pixel position to a pair of values and back, one axis at a time. The travel is
 * worked out from the pad's current size whenever it is needed, so pointer events and setValue
 * share the same limits. Pointer events go from pixels to values and then run the callbacks;
 * setValue goes from values to pixels and runs none. Both end in handlePosition, which paint
 * reads.
 */
#include "TvoPadXY.h"

#include <cmath>
#include <limits>

TvoPadXY::TvoPadXY (const juce::Image& background, const juce::Image& handle, int mx, int my)
    : backgroundImage (background)
    , handleImage (handle)
    , handlePosition (mx, my)
    , handleSize (handle.isValid() ? handle.getBounds() : juce::Rectangle<int>())
    , marginX (mx)
    , marginY (my)
{
    repaint();
}

TvoPadXY::Axis TvoPadXY::axis (int size, int margin, int handleExtent) const noexcept
{
    // Wide arithmetic: margins come from the description and may be anything.
    const auto low = (juce::int64) margin;
    // With size 200, margin 10 and a handle of 20, the travel runs from 10 to 200 - 20 - 10 = 170,
    // a length of 160.
    const auto high = (juce::int64) size - 2 * low - handleExtent / 2;

    // A handle larger than its travel, or margins that leave none: the handle stays at
    // the margin rather than the limits crossing.
    return { margin, (int) juce::jlimit (low, (juce::int64) std::numeric_limits<int>::max(), high) };
}

TvoPadXY::Axis TvoPadXY::xAxis() const noexcept { return axis (getWidth(), marginX, handleSize.getWidth()); }
TvoPadXY::Axis TvoPadXY::yAxis() const noexcept { return axis (getHeight(), marginY, handleSize.getHeight()); }

float TvoPadXY::valueAt (int coordinate, Axis a) const noexcept
{
    if (a.length() <= 0)
        return minimum;

    return minimum + (maximum - minimum) * (float) ((double) ((juce::int64) coordinate - a.low) / (double) a.length());
}

int TvoPadXY::positionFor (float value, Axis a) const noexcept
{
    if (a.length() <= 0 || maximum == minimum)
        return a.low;

    const auto proportion = (value - minimum) / (maximum - minimum);

    // Compared before converting, so that NaN and huge values never reach the int conversion.
    if (! (proportion > 0.0f))
        return a.low;

    if (proportion >= 1.0f)
        return a.high;

    // Truncates to a whole pixel: on a travel of 10 to 170, proportion 0.5 gives 10 + 80 = 90.
    return (int) (a.low + (juce::int64) ((double) proportion * (double) a.length()));
}

void TvoPadXY::setValue (float x, float y)
{
    const auto inRange = [this] (float v)
    {
        // Ordering the bounds lets minimum lie above maximum, which jlimit would not accept.
        return std::isnan (v) ? minimum : juce::jlimit (juce::jmin (minimum, maximum), juce::jmax (minimum, maximum), v);
    };

    values = { inRange (x), inRange (y) };
    // Positions come from the limited values, while values keeps its exact numbers and is not
    // rounded to a pixel.
    handlePosition = { positionFor (values.x, xAxis()), positionFor (values.y, yAxis()) };
    repaint();
}

void TvoPadXY::followPointer (const juce::MouseEvent& e, bool buttonChanged)
{
    const auto ax = xAxis();
    const auto ay = yAxis();

    // The handle's centre goes under the pointer.
    handlePosition = { juce::jlimit (ax.low, ax.high, e.x - handleSize.getWidth() / 2),
                       juce::jlimit (ay.low, ay.high, e.y - handleSize.getHeight() / 2) };
    repaint();

    values = { valueAt (handlePosition.x, ax), valueAt (handlePosition.y, ay) };

    // The callback may delete this pad; the pointer then becomes null and the test below stops
    // before reading mouseButtonCallback.
    juce::Component::SafePointer<TvoPadXY> alive (this);

    if (changeCallback)
        changeCallback (values.x, values.y);

    if (buttonChanged && alive != nullptr && mouseButtonCallback)
        mouseButtonCallback (e);
}

void TvoPadXY::mouseDown (const juce::MouseEvent& e) { followPointer (e, true); }
void TvoPadXY::mouseDrag (const juce::MouseEvent& e) { followPointer (e, false); }
void TvoPadXY::mouseUp (const juce::MouseEvent& e) { followPointer (e, true); }

void TvoPadXY::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);

    if (handleImage.isValid())
        g.drawImageAt (handleImage, handlePosition.x, handlePosition.y);
}
