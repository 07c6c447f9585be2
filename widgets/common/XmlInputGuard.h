#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

/**
    The one way XML from outside the program reaches juce::XmlDocument: the catalogue,
    property lists, the settings file, the record of pending deletions, interface
    descriptions and SVG pictures (see SvgInputGuard).

    JUCE's parser has failure modes that no error report catches, so text is scanned
    first, without recursing and in time linear in its length, the way that parser reads
    it (comments, CDATA sections, processing instructions, the DOCTYPE block and quoted
    attribute values, in which a "<" opens nothing). The scan refuses:

    - elements nested deeper than a limit: the parser recurses once per level and
      overflows the stack on some tens of thousands;
    - a processing instruction inside the document element: followed by text, it sends
      the parser round a loop that never ends. In the prolog, and inside comments,
      CDATA sections and attribute values (where it is no processing instruction), it
      is harmless and allowed;
    - references other than the five predefined entities and numeric character
      references, which the parser may expand from the DOCTYPE, from a file it names,
      or into further markup (see DocumentType for the exception);
    - bytes that are not UTF-8, over which the parser steps by their lead bytes,
      swallowing markup and reading past the end of the text;
    - text on which the parser would report an error anyway, where it keeps reading
      from an unpredictable place, and markup that the scan cannot follow exactly.

    Everything refused is text that is not well-formed XML without a DTD, that JUCE
    would reject, or that would hang or crash it; processing instructions in the
    content are well-formed but of no use to any reader here.

    Text is always parsed from a string: parsed from a file, JUCE loads the external
    DTDs and parameter entities it names.
*/
class XmlInputGuard final
{
public:
    XmlInputGuard() = delete;

    /** What becomes of a DOCTYPE block. */
    enum class DocumentType
    {
        keep,   ///< left in the text; named references other than the predefined five are refused
        remove  ///< cut out of the text; without it JUCE reads a named reference as its own name, so those pass
    };

    static constexpr int defaultMaxDepth = 256;

    /** The text to hand to JUCE's parser: the text itself, or the text without its
        DOCTYPE block when asked. Nothing when the text is refused. The document element
        counts as level 1. */
    static std::optional<juce::String> check (const juce::String& xmlText,
                                              int maxDepth = defaultMaxDepth,
                                              DocumentType documentType = DocumentType::keep);

    /** True when the text passes with its DOCTYPE kept. */
    static bool isWithinDepth (const juce::String& xmlText, int maxDepth);

    /** The document element of text that passes; nullptr when it is refused or JUCE
        does not parse it. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& xmlText,
                                                    int maxDepth = defaultMaxDepth,
                                                    DocumentType documentType = DocumentType::keep);

    /** A file's text, read with a limit on its size (see RegularFileReader); nothing
        when it is missing, not a regular file (a FIFO, a device, a socket or a folder),
        unreadable, larger than maxBytes or not text:
        UTF-16 with a byte-order mark, or UTF-8 without zero bytes (a byte-order mark
        is dropped). */
    static std::optional<juce::String> loadText (const juce::File& file, juce::int64 maxBytes);
};
