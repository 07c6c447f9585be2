#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The widget library's popup click: a mouse event whose modifiers include the right
    button or the ctrl key, on every platform. juce::ModifierKeys::isPopupMenu counts
    ctrl only on macOS, so it is not used.
*/
struct PopupClick final
{
    PopupClick() = delete;

    static bool isPopupClick (juce::ModifierKeys mods) noexcept
    {
        return mods.isRightButtonDown() || mods.isCtrlDown();
    }

    static bool isPopupClick (const juce::MouseEvent& e) noexcept
    {
        return isPopupClick (e.mods);
    }
};
