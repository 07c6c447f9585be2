#pragma once

#include "../../widgets/PeerMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace screens_testing
{
    /** Shows the component in a window of its own and clicks its centre through the
        window's peer, the way a pointer does: the press is held still for holdMilliseconds
        before its release, or, with moveBy, dragged that far and back first. Needs an X
        display. */
    inline void clickThroughTheWindow (juce::Component& target, int holdMilliseconds,
                                       juce::Point<float> moveBy = {})
    {
        juce::Component host;
        host.setBounds (10, 10, juce::jmax (1, target.getRight()), juce::jmax (1, target.getBottom()));
        host.addAndMakeVisible (target);
        host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        host.setVisible (true);

        {
            PeerMouse mouse (host);
            const auto centre = mouse.centreOf (target);

            if (moveBy.isOrigin())
            {
                mouse.slowClick (centre, holdMilliseconds);
            }
            else
            {
                mouse.move (centre);
                mouse.down (centre);
                mouse.drag (centre + moveBy);
                mouse.wait (holdMilliseconds);
                mouse.drag (centre);
                mouse.up (centre);
            }

            mouse.move ({ -5.0f, -5.0f });
        }

        host.removeFromDesktop();
        host.removeChildComponent (&target);
    }
}
