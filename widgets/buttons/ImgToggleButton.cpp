#include "ImgToggleButton.h"

#include "common/PopupClick.h"

ImgToggleButton::ImgToggleButton (const juce::Image& filmStrip, int frameCount, bool latching, bool reversed)
    : isToggle (latching)
    , inverted (reversed)
    , strip (filmStrip)
    , numFrames (juce::jmax (1, frameCount))
{
    // Keyboard and accessibility presses go through juce::Button's click, which must not
    // give a momentary button a toggle state of its own.
    setClickingTogglesState (isToggle);

    if (strip.isValid())
    {
        frameWidth = strip.getWidth();
        frameHeight = strip.getHeight() / numFrames;
    }

    setSize (frameWidth, frameHeight);
}

ImgToggleButton::~ImgToggleButton()
{
    stopTimer();
}

void ImgToggleButton::mouseDown (const juce::MouseEvent& e)
{
    isPressed = true;

    if (PopupClick::isPopupClick (e))
        return;

    if (numFrames >= 3)
    {
        currentFrame = 1;
        repaint();
    }

    if (longPressCallback != nullptr)
        startTimer (longPressMs);
}

void ImgToggleButton::mouseDrag (const juce::MouseEvent& e)
{
    // The long-press timer keeps running through a drag; a press cancelled here can no
    // longer fire it (see timerCallback).
    const auto offset = e.getOffsetFromDragStart();

    if (isPressed && (std::abs (offset.x) > getWidth() || std::abs (offset.y) > getHeight()))
    {
        isPressed = false;
        repaint();
    }
}

void ImgToggleButton::mouseUp (const juce::MouseEvent& e)
{
    if (! isPressed)
        return;

    isPressed = false;
    stopTimer();

    if (PopupClick::isPopupClick (e))
    {
        if (popupClickCallback != nullptr)
            popupClickCallback();

        return;
    }

    // The owner's handlers may delete this button.
    Component::BailOutChecker checker (this);

    if (isToggle)
    {
        const auto newState = ! getToggleState();
        setToggleState (newState, juce::sendNotification);

        if (checker.shouldBailOut())
            return;

        currentFrame = newState ? numFrames - 1 : 0;
    }
    else
    {
        currentFrame = 0;

        if (onClick != nullptr)
            onClick();

        if (checker.shouldBailOut())
            return;
    }

    if (mouseUpCallback != nullptr)
        mouseUpCallback (e);

    if (checker.shouldBailOut())
        return;

    repaint();
}

void ImgToggleButton::timerCallback()
{
    stopTimer();

    // A press already cancelled by a large drag has nothing left to hold.
    if (! isPressed)
        return;

    isPressed = false;
    repaint();

    if (longPressCallback != nullptr)
        longPressCallback();
}

void ImgToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto showsOn = getToggleState() != inverted;

    if (! isPressed)
        currentFrame = showsOn ? numFrames - 1 : 0;

    if (! strip.isValid() || frameWidth <= 0 || frameHeight <= 0)
        return;

    // The owner may have changed numFrames or currentFrame; never read outside the strip.
    const auto frame = juce::jlimit (0, juce::jmax (0, numFrames - 1), currentFrame);
    const auto sourceY = frame * frameHeight;

    if (sourceY + frameHeight > strip.getHeight())
        return;

    g.drawImage (strip, 0, 0, getWidth(), getHeight(), 0, sourceY, frameWidth, frameHeight);
}
