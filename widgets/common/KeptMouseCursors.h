#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    JUCE shares each standard mouse cursor among the components that show it, but frees it
    with the last of them; the next one made reads it again from the icon theme, several
    file opens each time. Every interface built after the last one was torn down paid for
    that. A cursor taken from here stays made until JUCE shuts down, so the process reads
    each kind once.
*/
struct KeptMouseCursors final
{
    KeptMouseCursors() = delete;

    /** The standard cursor of this type, kept for the rest of the process. With the message manager locked. */
    static juce::MouseCursor get (juce::MouseCursor::StandardCursorType type);
};
