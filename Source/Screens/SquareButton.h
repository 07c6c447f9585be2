#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A small flat push button that shows its name in white on dark grey, the same in
    every state.

    Its one action is onMouseUp: JUCE's click listeners and onClick never fire, because
    the mouse-up is not handed on to juce::Button.
*/
class SquareButton final : public juce::Button
{
public:
    /** Creates a button showing the given name; the int argument is ignored. */
    SquareButton (juce::String name, int);

    /** Calls onMouseUp, unless the button or a parent is disabled or the mouse was
        dragged since it was pressed. */
    void mouseUp (const juce::MouseEvent& e) override;

    /** Called on a mouse-up that counts as a press; may be empty. */
    std::function<void (const juce::MouseEvent&)> onMouseUp;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SquareButton)
};
