#pragma once

#include <juce_core/juce_core.h>

/**
    Decides, without recursing, whether an XML text may be handed to juce::XmlDocument.

    JUCE's parser calls itself once per nesting level, so a reply nested some tens of
    thousands of levels deep exhausts the stack. This scan walks the text the way that
    parser reads it (comments, CDATA sections, processing instructions, the DOCTYPE
    block and quoted attribute values, in which a "<" opens nothing) and counts how deep
    its elements are nested.

    The scan vouches only for text it can follow exactly. It refuses text on which JUCE's
    parser would report an error anyway (where it keeps reading from an unpredictable
    place), and references other than the five predefined entities and numeric character
    references, which that parser may expand into further markup. Everything it refuses
    is text that is not well-formed XML without a DTD, or that JUCE would reject.
*/
class XmlNestingGuard final
{
public:
    XmlNestingGuard() = delete;

    /** True when the text can be parsed and its elements (the document element counting
        as level 1) are nested at most maxDepth levels deep. Runs in time linear in the
        text's length, with constant stack use. */
    static bool isWithinDepth (const juce::String& xmlText, int maxDepth);
};
