#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Drives a desktop component with mouse events through its window peer, the road a
    real pointer takes: JUCE's main mouse source finds the component under the pointer,
    sends enter, exit, down, drag and up, and informs every mouse listener.

    Event times come from a clock of the driver's own, so a test decides how long a
    press is held (JUCE counts a press held for 300 ms as a drag).
*/
class PeerMouse final
{
public:
    explicit PeerMouse (juce::Component& desktopComponent)
        : top (desktopComponent)
    {
        jassert (top.getPeer() != nullptr);
    }

    ~PeerMouse()
    {
        // Leave the shared mouse source with no button down for whatever comes next.
        if (buttonDown)
            up (last);
    }

    /** Positions are in the coordinates of the component given (or of the desktop component). */
    juce::Point<float> at (juce::Component& c, juce::Point<int> local) const
    {
        return top.getLocalPoint (&c, local).toFloat();
    }

    juce::Point<float> centreOf (juce::Component& c) const
    {
        return at (c, c.getLocalBounds().getCentre());
    }

    void move (juce::Point<float> p)  { send (p, false); }
    void down (juce::Point<float> p)  { send (p, true); }
    void drag (juce::Point<float> p)  { send (p, true); }
    void up (juce::Point<float> p)    { send (p, false); }

    /** Moves there, presses and releases without moving. */
    void click (juce::Point<float> p)
    {
        move (p);
        down (p);
        up (p);
        // Far enough apart that two clicks in a row never count as a double click.
        time += 1000;
    }

    /** Moves there, presses, holds still for a while and releases without moving: a slow
        click, which JUCE also reports as dragged once held for 300 ms. */
    void slowClick (juce::Point<float> p, int holdMilliseconds = 400)
    {
        move (p);
        down (p);
        wait (holdMilliseconds);
        up (p);
        time += 1000;
    }

    /** Turns the wheel over a point; positive deltaY scrolls up, as a wheel turned away. */
    void wheel (juce::Point<float> p, float deltaX, float deltaY)
    {
        time += 10;
        juce::MouseWheelDetails details;
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;

        if (auto* peer = top.getPeer())
            peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p, time, details);
    }

    /** Lets the driver's clock run on, e.g. to hold a press. */
    void wait (int milliseconds) { time += milliseconds; }

private:
    void send (juce::Point<float> p, bool buttonIsDown)
    {
        time += 10;
        last = p;
        buttonDown = buttonIsDown;

        if (auto* peer = top.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                    p,
                                    buttonIsDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation,
                                    time);
    }

    juce::Component& top;
    juce::int64 time = juce::Time::currentTimeMillis();
    juce::Point<float> last;
    bool buttonDown = false;
};
