#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Whether the pointer moved between a press and a later event of it: a release without
    movement is a click, however slowly it came. juce::MouseEvent::mouseWasDraggedSinceMouseDown
    is also true for a press held 300 ms without moving, so it cannot tell a slow click from
    a drag on its own.
*/
struct PointerMovement final
{
    PointerMovement() = delete;

    /** Pixels from the press point at which a press becomes a drag: JUCE's own rule. */
    static constexpr int dragThreshold = 4;

    static bool movedSincePress (const juce::MouseEvent& e) noexcept
    {
        if (! e.mouseWasDraggedSinceMouseDown())
            return false;

        // The source remembers a movement even when the pointer came back to the press point.
        return e.source.hasMovedSignificantlySincePressed() || e.getDistanceFromDragStart() >= dragThreshold;
    }
};
