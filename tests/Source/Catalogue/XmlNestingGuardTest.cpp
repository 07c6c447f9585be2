/*
 * Feeds XML texts to a guard that judges from the raw text whether elements nest within a limit,
 * and compares its verdict with a table. The table drives two tests: one checks each verdict, the
 * other hands the accepted texts to JUCE's parser, so the guard may neither wave through what it
 * cannot follow nor refuse everything. A last test builds a far deeper text to show that the
 * guard's own work does not grow the stack with the depth.
 */
#include "Catalogue/XmlNestingGuard.h"

#include <gtest/gtest.h>

namespace
{
    juce::String repeated (const juce::String& text, int times)
    {
        juce::String result;
        // Reserves the whole result once, so appending thousands of pieces need not keep
        // reallocating. The count must not be negative, because the cast would turn it into a huge
        // size.
        result.preallocateBytes ((size_t) (text.getNumBytesAsUTF8() * (size_t) times));

        for (int i = 0; i < times; ++i)
            result << text;

        return result;
    }

    struct GuardCase
    {
        const char* label;
        juce::String text;
        // Inclusive, and the document element counts as level one: <a><b><c/></b></a> has depth 3,
        // so it passes with 3 and fails with 2.
        int maxDepth;
        bool expected;
    };

    // A thousand tags that are never closed. Where a case expects true, reading them as markup
    // would break its limit of 1, so a pass proves they were skipped. It must stay above the
    // table, which copies it while the file's globals are initialised in order.
    const juce::String deepOpen = repeated ("<b>", 1000);

    // The first group is about counting depth and skipping what is not markup. The second group
    // has the roomy limit of 256 and expects a refusal throughout, mostly because the text is
    // malformed or could mean something else to the parser.
    const GuardCase guardCases[] = {
        { "three levels within three", "<a><b><c></c></b></a>", 3, true },
        { "three levels over two", "<a><b><c></c></b></a>", 2, false },
        { "an empty element counts as a level", "<a><b><c/></b></a>", 2, false },
        { "siblings do not add up", "<a>" + repeated ("<b x='1'>t</b><c/>", 1000) + "</a>", 2, true },
        { "a close tag closes whatever its name", "<a><b></x><b></y></a>", 2, true },
        { "markup inside a comment", "<a><!--" + deepOpen + "--></a>", 1, true },
        { "markup inside CDATA", "<a><![CDATA[" + deepOpen + "]]></a>", 1, true },
        { "markup inside a processing instruction", "<a><?pi " + deepOpen + "?></a>", 1, true },
        { "markup inside a double-quoted value", "<a v=\"" + deepOpen + "'\"></a>", 1, true },
        { "markup inside a single-quoted value", "<a v='" + deepOpen + "\"'></a>", 1, true },
        { "escaped markup in text", "<a>" + repeated ("&lt;b&gt;", 1000) + "</a>", 1, true },
        { "references the parser reads itself", "<a v=\"&amp;&QUOT;&#65;&#x1F600;\">&apos;&#10;</a>", 1, true },
        { "prolog, comments and DOCTYPE", "<?xml version=\"1.0\"?>\n<!-- c --><!DOCTYPE a [ <!ELEMENT a ANY> \"" + deepOpen + "\" ]>\n<a/>", 1, true },
        { "UTF-8 text and values", juce::String::fromUTF8 ("<a v=\"Gr\xc3\xb6\xc3\x9f" "e\">\xe9\x9f\xb3</a>"), 1, true },
        { "what follows the document element", "<a></a>" + deepOpen, 1, true },
        { "a close tag left open ends the reading", "<a><b></b", 2, true },

        { "empty", "", 256, false },
        { "plain text", "Service unavailable", 256, false },
        { "unclosed document element", "<a><b></b>", 256, false },
        { "an unknown entity, which the parser may read as markup", "<a>&" + deepOpen + ";</a>", 256, false },
        { "an entity declared in the DTD", "<!DOCTYPE a [ <!ENTITY e \"x\"> ]><a>&e;</a>", 256, false },
        { "a bare ampersand", "<a>Drum & Bass</a>", 256, false },
        { "an empty character reference", "<a>&#;</a>", 256, false },
        { "a character reference beyond Unicode", "<a>&#x110000;</a>", 256, false },
        { "a quote where a name belongs", "<a><b \"" + deepOpen + "\"/></a>", 256, false },
        { "an unquoted value", "<a><b v=x " + deepOpen + "</a>", 256, false },
        { "an attribute without a value", "<a><b checked>" + deepOpen + "</a>", 256, false },
        { "a blank after the opening bracket", "<a>< b></b></a>", 256, false },
        { "an unknown declaration", "<a><!ENTITY x></a>", 256, false },
        { "a non-ASCII tag name", juce::String::fromUTF8 ("<a><\xc3\xa9/></a>"), 256, false },
        { "an unterminated comment", "<a><!-- x </a>", 256, false },
        { "an unterminated CDATA section", "<a><![CDATA[ x </a>", 256, false },
        { "an unterminated value", "<a v=\"x></a>", 256, false },
        { "an unterminated DOCTYPE", "<!DOCTYPE a [ <!ELEMENT a ANY> <a></a>", 256, false },
    };
}

class XmlNestingGuardCases : public ::testing::TestWithParam<GuardCase>
{
};

TEST_P (XmlNestingGuardCases, VouchesOnlyForTextItCanFollow)
{
    const auto& c = GetParam();
    EXPECT_EQ (XmlNestingGuard::isWithinDepth (c.text, c.maxDepth), c.expected) << c.label;
}

INSTANTIATE_TEST_SUITE_P (Texts, XmlNestingGuardCases, ::testing::ValuesIn (guardCases));

TEST (XmlNestingGuard, EveryTextItPassesParsesWithoutDeepRecursion)
{
    // The texts it vouches for must be ones that JUCE's parser really reads: a guard
    // that refused everything would pass the cases above too.
    for (const auto& c : guardCases)
    {
        // A refused text makes no promise about parsing: the one with three levels over a limit of
        // two is well-formed XML.
        if (! c.expected)
            continue;

        EXPECT_NE (juce::parseXML (c.text), nullptr) << c.label;
    }
}

TEST (XmlNestingGuard, HandlesThirtyThousandLevelsWithoutRecursing)
{
    // The outer element adds one to the 30000 inside it, so the deepest point is 30001, exactly
    // the limit that must still pass below.
    const auto text = "<a>" + repeated ("<b>", 30000) + repeated ("</b>", 30000) + "</a>";

    EXPECT_FALSE (XmlNestingGuard::isWithinDepth (text, 256));
    EXPECT_TRUE (XmlNestingGuard::isWithinDepth (text, 30001));
}
