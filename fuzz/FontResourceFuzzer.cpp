// Font resources on arbitrary bytes: whatever the check lets through becomes a typeface
// whose glyphs JUCE lays out, measures, turns into outlines and fills into an image,
// without a crash, a hang or a leak. No display is needed.
//
// Text is filled as glyph outlines, not through JUCE's cache of drawn glyphs: that cache
// clips a glyph's edge table with a copy that reads one value past a full line (JUCE
// 7.0.5's EdgeTable::intersectWithEdgeTableLine), which AddressSanitizer reports as an
// overlapping memcpy for glyphs of any font; the bytes of the font play no part in it.

#include "FuzzSupport.h"

#include "common/FontResource.h"

#include <juce_gui_basics/juce_gui_basics.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const bool started = (juce::initialiseJuce_GUI(), true);
    juce::ignoreUnused (started);

    const auto typeface = FontResource::createTypeface (data, size);

    if (typeface == nullptr)
        return 0;

    const juce::Font font (typeface);
    const auto text = juce::String::fromUTF8 ("Fetchwright 0-9 \xc3\xa9\xc3\x9f \xe2\x82\xac\xf0\x9f\x8e\xb5 AVAWAY");
    juce::ignoreUnused (font.withHeight (15.0f).getStringWidthFloat (text));

    juce::Image image (juce::Image::ARGB, 160, 40, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::black);

    for (const auto& [height, area] : { std::pair { 18.0f, juce::Rectangle<float> (0, 0, 160, 20) },
                                        std::pair { 9.0f, juce::Rectangle<float> (0, 20, 160, 20) } })
    {
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font.withHeight (height), text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                              juce::Justification::centredLeft, 2);
        juce::Path outlines;
        glyphs.createPath (outlines);
        g.fillPath (outlines);
    }

    return 0;
}
