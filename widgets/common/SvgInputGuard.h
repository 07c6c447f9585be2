#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    The one way an SVG document reaches juce::Drawable::createFromSVG.

    The text passes the XML guard first (see XmlInputGuard). JUCE's SVG reader then
    has faults of its own, which the parsed document is cleared of before it sees it:

    - path data that ends after an H, h, V or v command (or in blanks and commas after
      one) makes it step past the end of the text: such an ending draws nothing and is
      cut off;
    - a `use` that links to another `use` (itself included), and a clip path whose
      content is clipped by the same clip path, make it recurse without end: links
      from one `use` to another are cut, and clip paths are not applied (they never
      change a picture's outline);
    - an `image` is decoded with JUCE's own picture readers, which crash on damaged
      data, or read from any file it names: its link is cut;
    - a dashed stroke costs the length of its path divided by the dash length: it is
      drawn solid;
    - text moves the bounds of the group around it with every piece of it, a few
      pieces far beyond JUCE's integer bounds: text is not drawn;
    - of repeated attributes JUCE reads the first, which is the only one kept, so that
      nothing cut above survives in a second copy.

    And a document whose numbers, lengths and transforms could place a point beyond
    maximumReach pixels (JUCE keeps drawable bounds as integers), or that holds a
    number whose exponent JUCE's number reader overflows on, is refused.

    Everything else reaches JUCE as written.
*/
class SvgInputGuard final
{
public:
    SvgInputGuard() = delete;

    /** The picture of an SVG document; nullptr when the text is refused by the XML guard
        or by staysWithinReach, or is not an SVG document. */
    static std::unique_ptr<juce::Drawable> createDrawable (const juce::String& svgText);

    /** Clears a parsed document of what JUCE's SVG reader cannot read safely (see above). */
    static void makeSafe (juce::XmlElement& document);

    /** The farthest from the origin that a document may place a point. */
    static constexpr double maximumReach = 1 << 24;

    /** False when the document's numbers and transforms could place a point beyond
        maximumReach: a bound on what JUCE computes, not the computation. */
    static bool staysWithinReach (const juce::XmlElement& document);

    /** Path data that JUCE reads to the same path, without the ending it reads past. */
    static juce::String trimPathData (const juce::String& pathData);
};
