/*
 * Turns SVG text into one outline and paints it in a colour chosen from the enabled state, the
 * toggle state and a fading flash. setSvg fits the outline to the bounds at the time of the call,
 * so the button needs its size first. On a momentary button mouseDown sets flash to 1 and starts
 * the timer, timerCallback lowers it and repaints, and getFillColour blends the two colours by it.
 */
#include "TvoSVGButton.h"

#include "common/KeptMouseCursors.h"
#include "common/SvgInputGuard.h"
#include "common/TextContrast.h"

#include <cmath>
#include <vector>

namespace
{
    constexpr float maximumCoordinate = 1 << 20;

    bool isDrawable (juce::Rectangle<float> bounds) noexcept
    {
        // The right and bottom edges are tested too, since a position and a size within the limit
        // can add up beyond it: x 1000000 and width 100000 end at 1100000, above 1048576.
        for (const auto edge : { bounds.getX(), bounds.getY(), bounds.getRight(), bounds.getBottom() })
            if (! std::isfinite (edge) || std::abs (edge) > maximumCoordinate)
                return false;

        return true;
    }
}

TvoSVGButton::TvoSVGButton (bool latching)
    : juce::ToggleButton (juce::String())
    , isToggle (latching)
{
    if (! isToggle)
        setMouseCursor (KeptMouseCursors::get (juce::MouseCursor::PointingHandCursor));
}

TvoSVGButton::~TvoSVGButton()
{
    stopTimer();
}

bool TvoSVGButton::setSvg (const juce::String& svgText)
{
    drawable.reset();
    shape.clear();

    drawable = SvgInputGuard::createDrawable (svgText);

    if (drawable != nullptr)
    {
        shape = drawable->getOutlineAsPath();

        const auto pathBounds = shape.getBounds();

        if (! shape.isEmpty() && pathBounds.getWidth() > 0.0f && pathBounds.getHeight() > 0.0f
            && getWidth() > 0 && getHeight() > 0)
        {
            shape.applyTransform (shape.getTransformToScaleToFit (getLocalBounds().toFloat(), true,
                                                                  juce::Justification::centred));
        }

        // JUCE's fill turns the outline's bounds into integers: beyond that range (or
        // not finite) they cannot be drawn.
        if (! isDrawable (shape.getBounds()))
        {
            // Both are dropped together, so the return value and paintButton agree that there is
            // no picture.
            drawable.reset();
            shape.clear();
        }
    }

    repaint();
    return drawable != nullptr;
}

bool TvoSVGButton::setSvg (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return setSvg (juce::String());

    // Unsigned bytes keep values above 127 positive: 0xE9 becomes character 233.
    const auto* bytes = static_cast<const unsigned char*> (data);
    std::vector<juce::juce_wchar> characters (bytes, bytes + numBytes);
    // The pointer type carries no length, so the string needs this terminating zero.
    characters.push_back (0);

    return setSvg (juce::String (juce::CharPointer_UTF32 (characters.data())));
}

bool TvoSVGButton::showsOn() const
{
    return isToggle && getToggleState();
}

juce::Colour TvoSVGButton::getFillColour() const
{
    if (! isEnabled())
        return juce::Colour (0xFF808080);

    if (isToggle)
        return showsOn() ? onColour : offColour;

    return offColour.interpolatedWith (onColour, flash);
}

void TvoSVGButton::mouseDown (const juce::MouseEvent& e)
{
    if (! isToggle)
    {
        // The owner's handler may delete this button.
        Component::BailOutChecker checker (this);

        if (mouseDownCallback != nullptr)
            mouseDownCallback (e);

        if (checker.shouldBailOut())
            return;

        flash = 1.0f;

        // A running fade keeps its rhythm; the flash just starts over.
        if (! isTimerRunning())
            startTimer (flashTickMs);

        repaint();
    }

    juce::ToggleButton::mouseDown (e);
}

void TvoSVGButton::timerCallback()
{
    // With the default step flash runs 0.84, 0.68, 0.52, 0.36, 0.20, 0.04 and drops below 0 at the
    // seventh tick, which stops the timer.
    if (flashStep > 0.0f)
        flash -= flashStep;
    else
        flash = 0.0f;

    if (flash <= 0.0f)
        stopTimer();

    repaint();
}

void TvoSVGButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (getFillColour());
    // This comes after setColour, which would replace the opacity along with the colour.
    g.setOpacity (opacity);

    if (! shape.isEmpty())
        g.fillPath (shape);

    if (textOn.isEmpty() && textOff.isEmpty())
        return;

    // During a flash the text keeps the colour it has on the resting fill.
    g.setColour (TextContrast::textColourFor (showsOn() ? onColour : offColour));
    g.setFont (juce::Font (18.0f));
    g.drawFittedText (showsOn() ? textOn : textOff, getLocalBounds(), juce::Justification::centred, 1);
}
