// The SVG button on arbitrary documents: any bytes, read as the engine reads an SVG
// resource (each byte one Latin-1 character), make a button with or without a shape,
// which paints into an image without a crash, a hang or a leak. No display is needed.
//
// The first byte chooses the kind of button and whether it has its size before the
// document is read (a button without size keeps the picture's own outline).

#include "FuzzSupport.h"

#include "buttons/TvoSVGButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const bool started = (juce::initialiseJuce_GUI(), true);
    juce::ignoreUnused (started);

    if (size < 1)
        return 0;

    const auto choice = data[0];
    TvoSVGButton button ((choice & 1) != 0);

    if ((choice & 2) == 0)
        button.setSize (48, 24);

    const auto built = button.setSvg (data + 1, size - 1);
    fuzz_support::require (built == (button.drawable != nullptr), "the result says whether a picture was built");
    fuzz_support::require (built || button.shape.isEmpty(), "no picture leaves no shape");

    button.setSize (48, 24);
    button.textOn = "ON";
    button.textOff = "OFF";
    button.setToggleState ((choice & 4) != 0, juce::dontSendNotification);
    button.flash = 0.5f;

    juce::Image image (juce::Image::ARGB, 48, 24, true);
    juce::Graphics g (image);
    button.paintEntireComponent (g, true);
    return 0;
}
