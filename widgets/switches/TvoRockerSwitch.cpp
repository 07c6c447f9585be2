#include "TvoRockerSwitch.h"

#include <cmath>

namespace
{
    // A switch smaller than its insets would give shapes of negative size.
    juce::Rectangle<float> area (float x, float y, float w, float h)
    {
        return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
    }
}

TvoRockerSwitch::TvoRockerSwitch (juce::String name)
    : juce::ToggleButton (name)
{
}

TvoRockerSwitch::~TvoRockerSwitch()
{
    stopTimer();
}

//==============================================================================
juce::Path TvoRockerSwitch::getShape()
{
    // Always the fixed body's width, also for a full-size switch: descriptions were laid
    // out with shadows of that width.
    juce::Path shape;
    shape.addRoundedRectangle (0.0f, 0.0f, fixedBodyWidth, (float) getHeight(), cornerSize);
    return shape;
}

TvoRockerSwitch::Geometry TvoRockerSwitch::getGeometry() const
{
    Geometry geometry;
    geometry.width = (float) getWidth();
    geometry.height = (float) getHeight();
    geometry.bodyWidth = fullSize ? geometry.width : fixedBodyWidth;
    geometry.halfWidth = fullSize ? (float) (getWidth() / 2) : fixedBodyWidth / 2.0f;
    geometry.knobFraction = std::abs (animationPosition - animationOrigin);
    geometry.fontHeight = juce::jmin (0.75f * geometry.height, 15.0f);
    return geometry;
}

void TvoRockerSwitch::drawOutline (juce::Graphics& g, const Geometry& geometry, juce::Colour colour) const
{
    g.setColour (colour);

    if (cornerSize > 0.0f)
        g.drawRoundedRectangle (area (1.0f, 1.0f, geometry.bodyWidth - 2.0f, geometry.height - 2.0f), cornerSize, 2.0f);
    else
        g.drawRect (area (0.0f, 0.0f, geometry.bodyWidth, geometry.height), 1.0f);
}

void TvoRockerSwitch::drawTexts (juce::Graphics& g, const Geometry& geometry, juce::Colour colour) const
{
    g.setColour (colour);
    g.setFont (geometry.fontHeight);

    const auto half = geometry.halfWidth;
    g.drawText (onText, area (0.0f, 0.0f, half, geometry.height), juce::Justification::centred, true);
    g.drawText (offText, area (half, 0.0f, half, geometry.height), juce::Justification::centred, true);
}

void TvoRockerSwitch::paint_Version1 (juce::Graphics& g)
{
    const auto geometry = getGeometry();
    const auto disabled = ! isEnabled();

    // One layer, so that a disabled switch fades as a whole rather than part over part.
    if (disabled)
        g.beginTransparencyLayer (0.5f);

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (area (0.0f, 0.0f, geometry.bodyWidth, geometry.height), cornerSize);

    drawOutline (g, geometry, switchColour);
    drawTexts (g, geometry, switchColour);

    const auto k = geometry.knobFraction;
    g.setColour (switchColour.interpolatedWith (onColour, k));
    g.fillRoundedRectangle (area (k * geometry.halfWidth, 0.0f, geometry.halfWidth, geometry.height), cornerSize);

    if (disabled)
        g.endTransparencyLayer();
}

void TvoRockerSwitch::paint_Version2 (juce::Graphics& g)
{
    const auto geometry = getGeometry();
    const auto disabled = ! isEnabled();
    const auto k = geometry.knobFraction;

    if (disabled)
        g.beginTransparencyLayer (0.5f);

    g.setColour (backgroundColour.interpolatedWith (onColour, k));
    g.fillRoundedRectangle (area (0.0f, 0.0f, geometry.bodyWidth, geometry.height), cornerSize);

    drawOutline (g, geometry, outlineColour);
    drawTexts (g, geometry, textColour);

    g.setColour (switchColour);

    if (cornerSize == 0.0f)
        g.fillRect (area (k * geometry.halfWidth, 0.0f, geometry.halfWidth, geometry.height));
    else
        g.fillRoundedRectangle (area (k * geometry.halfWidth + 4.0f, 4.0f, geometry.halfWidth - 8.0f, geometry.height - 8.0f), cornerSize - 2.0f);

    if (disabled)
        g.endTransparencyLayer();
}

//==============================================================================
void TvoRockerSwitch::mouseUp (const juce::MouseEvent& event)
{
    // juce::Button's own mouse-up is not called: it would toggle the state a second time.
    // A disabled switch still receives mouse events, but must not change. Ctrl marks a
    // popup click on every platform, not only where JUCE's popup modifier includes it.
    const auto isPopupClick = event.mods.isPopupMenu() || event.mods.isCtrlDown();

    if (! isPopupClick && isEnabled())
    {
        juce::Component::BailOutChecker checker (this);

        // While the press is held, buttonStateChanged leaves the picture alone for the slide.
        setToggleState (! getToggleState(), juce::sendNotification);

        if (checker.shouldBailOut())
            return;

        animationPosition = 0.0f;
        animationOrigin = getToggleState() ? 0.0f : 1.0f;

        if (! isTimerRunning())
            startTimer (timerIntervalMs);
    }

    // Release the press that juce::Button's mouse-down took; left held, it would hide
    // every state set from code until the mouse leaves the switch.
    setState (isMouseOver() ? buttonOver : buttonNormal);
}

void TvoRockerSwitch::paint (juce::Graphics& g)
{
    if (paintFunction != nullptr)
        (this->*paintFunction) (g);
}

void TvoRockerSwitch::buttonStateChanged()
{
    if (isDown())
        return;

    if (isTimerRunning())
    {
        // A state set while the knob slides (the program undoing a click) turns the knob
        // round from where it is, so that the slide ends on the state the button holds.
        if (slideEndsOn() != getToggleState())
            turnSlideRound();

        return;
    }

    jumpToEndOfSlide();
}

bool TvoRockerSwitch::slideEndsOn() const noexcept
{
    return animationOrigin == 0.0f;
}

void TvoRockerSwitch::turnSlideRound()
{
    const auto knobFraction = std::abs (animationPosition - animationOrigin);
    animationOrigin = getToggleState() ? 0.0f : 1.0f;
    animationPosition = getToggleState() ? knobFraction : 1.0f - knobFraction;
    repaint();
}

void TvoRockerSwitch::jumpToEndOfSlide()
{
    animationOrigin = getToggleState() ? 0.0f : 1.0f;
    animationPosition = 1.0f;
    repaint();
}

void TvoRockerSwitch::timerCallback()
{
    animationPosition += animationStep;

    if (animationPosition >= 1.0f)
    {
        stopTimer();

        // A state that changed while the button was held ends the slide where it belongs.
        jumpToEndOfSlide();
        return;
    }

    repaint();
}
