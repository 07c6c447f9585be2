#include "ScopedDesktopWindow.h"

#include "TestSupport.h"

namespace widget_testing
{
    namespace
    {
        juce::MouseEvent makeEvent (juce::Component& target, juce::Point<float> where, juce::ModifierKeys mods)
        {
            const auto now = juce::Time::getCurrentTime();
            return { juce::Desktop::getInstance().getMainMouseSource(),
                     where,
                     mods,
                     juce::MouseInputSource::defaultPressure,
                     juce::MouseInputSource::defaultOrientation,
                     juce::MouseInputSource::defaultRotation,
                     juce::MouseInputSource::defaultTiltX,
                     juce::MouseInputSource::defaultTiltY,
                     &target,
                     &target,
                     now,
                     where,
                     now,
                     1,
                     false };
        }
    }

    void click (juce::Component& target, juce::Point<float> where, juce::ModifierKeys buttons, juce::ModifierKeys keys)
    {
        auto* peer = target.getPeer();

        if (peer == nullptr)
        {
            const auto mods = keys.withFlags (buttons.getRawFlags());
            target.mouseDown (makeEvent (target, where, mods));
            target.mouseUp (makeEvent (target, where, mods));
            return;
        }

        // JUCE takes the keyboard modifiers of a mouse event from the global state, which
        // the window system would have set.
        const auto previous = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = keys;

        const auto inPeer = peer->getComponent().getLocalPoint (&target, where);
        const auto time = juce::Time::currentTimeMillis();
        constexpr auto mouse = juce::MouseInputSource::InputSourceType::mouse;
        const auto pressure = juce::MouseInputSource::defaultPressure;
        const auto orientation = juce::MouseInputSource::defaultOrientation;

        peer->handleMouseEvent (mouse, inPeer, keys, pressure, orientation, time);
        peer->handleMouseEvent (mouse, inPeer, keys.withFlags (buttons.getRawFlags()), pressure, orientation, time + 1);
        peer->handleMouseEvent (mouse, inPeer, keys, pressure, orientation, time + 2);

        juce::ModifierKeys::currentModifiers = previous;
    }

    //==============================================================================
    ScopedDesktopWindow::ScopedDesktopWindow (juce::Component& c)
        : component (c)
    {
        if (! testing_support::hasDisplay())
            return;

        // The window is a host of its own, roomier than any widget under test: the window
        // manager may resize a new window (seen with openbox on a busy machine), which must
        // not change the component's size, and the test may size the component later.
        host = std::make_unique<juce::Component>();
        host->setBounds (100, 100, juce::jmax (400, component.getWidth()), juce::jmax (300, component.getHeight()));
        component.setTopLeftPosition (0, 0);
        host->addAndMakeVisible (component);
        host->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        host->setVisible (true);
        inWindow = component.getPeer() != nullptr;
    }

    ScopedDesktopWindow::~ScopedDesktopWindow()
    {
        if (host != nullptr)
        {
            host->removeChildComponent (&component);
            host->removeFromDesktop();
        }
    }
}
