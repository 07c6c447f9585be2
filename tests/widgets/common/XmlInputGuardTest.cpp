/*
 * Checks which XML texts XmlInputGuard accepts, what it makes of a document type and which files
 * it loads. Two tables of texts run through one parameterised test, which compares the verdict of
 * isWithinDepth and then, for accepted texts, has XmlInputGuard::parse read them on a thread with
 * a deadline. The remaining tests cover very deep nesting, the keep and remove modes that check()
 * and parse() share, and loadText's limits on size and content.
 */
#include "common/XmlInputGuard.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
    juce::String repeated (const juce::String& text, int times)
    {
        juce::String result;
        // Reserving the full size up front spares the loop repeated growth of the buffer: 30000
        // times "<b>" is 90000 bytes.
        result.preallocateBytes ((size_t) (text.getNumBytesAsUTF8() * (size_t) times));

        for (int i = 0; i < times; ++i)
            result << text;

        return result;
    }

    // One text and the verdict wanted for it. Setting expected to true asks for more than the
    // verdict: the text must then also be parsed to a non-null tree in time.
    struct GuardCase
    {
        const char* label;
        juce::String text;
        // The deepest level allowed, with the document element as level 1. "<a><b><c/></b></a>"
        // needs 3, as an empty element counts like any other.
        int maxDepth;
        bool expected;
    };

    // GoogleTest finds this by the type of its argument, so it has to stay in GuardCase's
    // namespace. Without it a failing case would be printed as raw bytes instead of its label.
    void PrintTo (const GuardCase& c, std::ostream* os) { *os << c.label; }

    // A thousand opening tags that are never closed. Wherever a guard wrongly counted them as
    // markup, the depth would pass both limits used with them, 1 and 256. It stands before the
    // tables because objects in one source file are initialised in the order of their definition.
    const juce::String deepOpen = repeated ("<b>", 1000);

    // Accepted rows tend to have the smallest depth that fits, so counting one level too many
    // fails them. Short rows refused at 256 cannot be failing on depth, so their form must be the
    // reason. Some literals are split in two, as in "\x9f" "e", because the e would otherwise be
    // read as a further hex digit.
    const GuardCase guardCases[] = {
        { "three levels within three", "<a><b><c></c></b></a>", 3, true },
        { "three levels over two", "<a><b><c></c></b></a>", 2, false },
        { "an empty element counts as a level", "<a><b><c/></b></a>", 2, false },
        { "siblings do not add up", "<a>" + repeated ("<b x='1'>t</b><c/>", 1000) + "</a>", 2, true },
        { "a close tag closes whatever its name", "<a><b></x><b></y></a>", 2, true },
        { "markup inside a comment", "<a><!--" + deepOpen + "--></a>", 1, true },
        { "markup inside CDATA", "<a><![CDATA[" + deepOpen + "]]></a>", 1, true },
        { "markup inside a processing instruction of the prolog", "<?pi " + deepOpen + "?><a></a>", 1, true },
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
        { "markup inside a processing instruction of the content", "<a><?pi " + deepOpen + "?></a>", 1, false },

        // Bytes that are not UTF-8: JUCE's parser steps over them by their lead byte,
        // swallowing the "<" behind them or reading past the end of the text.
        { "a lead byte before markup", juce::String::fromUTF8 ("<a><b><c></c>\xcf</b></a>"), 8, false },
        { "lead bytes in a close tag", juce::String::fromUTF8 ("<a><b/></\xf8\xf8\xf8\xf8" "a>"), 8, false },
        { "a stray continuation byte", juce::String::fromUTF8 ("<a>\x80</a>"), 8, false },
        { "a truncated sequence at the end", juce::String::fromUTF8 ("<a></a>\xe9\x9f"), 8, false },
        { "a lead byte before the last bracket", juce::String::fromUTF8 ("<a>t<a>u</a.</a\xe0>"), 8, false },
        // Overlong forms, which JUCE's parser decodes: markup hidden from the scanner.
        { "an overlong \"<\"", juce::String::fromUTF8 ("<a>\xc0\xbc/a><b></b></a>"), 8, false },
        { "an overlong processing instruction", juce::String::fromUTF8 ("<a>\xc0\xbc?x?>t</a>"), 8, false },
        { "an overlong three-byte form", juce::String::fromUTF8 ("<a>\xe0\x80\xbc</a>"), 8, false },
        { "a surrogate", juce::String::fromUTF8 ("<a>\xed\xa0\x80</a>"), 8, false },
        { "past U+10FFFF", juce::String::fromUTF8 ("<a>\xf4\x90\x80\x80</a>"), 8, false },
        { "the largest code point", juce::String::fromUTF8 ("<a>\xf4\x8f\xbf\xbf</a>"), 8, true },
    };

    /** Processing instructions: followed by text inside an element, one sends JUCE's
        parser round a loop for ever. */
    const GuardCase instructionCases[] = {
        { "before the document element", "<?xml version=\"1.0\"?><?style x?>\n<Downloads>a</Downloads>", 256, true },
        { "after a comment of the prolog", "<!-- c --><?x?><a>t</a>", 256, true },
        { "after the document element, which is not read", "<a>t</a><?x?>t", 256, true },
        { "inside a comment", "<Downloads><!--<?x?>-->a</Downloads>", 256, true },
        { "inside a comment between texts", "<a>t<!-- <?x?> -->u</a>", 256, true },
        { "inside CDATA", "<Downloads><![CDATA[<?x?>]]>a</Downloads>", 256, true },
        { "inside a double-quoted value", "<Downloads v=\"<?x?>\">a</Downloads>", 256, true },
        { "inside a single-quoted value", "<Downloads><File v='<?x?>t'>a</File></Downloads>", 256, true },
        { "inside the DOCTYPE", "<!DOCTYPE a [ <?x?> ]><a>t</a>", 256, true },
        { "an escaped one in text", "<a>&lt;?x?&gt;t</a>", 256, true },

        { "followed by text", "<Downloads><?x?>a</Downloads>", 256, false },
        { "the smallest", "<s><?" "?>t</", 256, false },
        { "followed by blanks and text", "<a> <?x?> t</a>", 256, false },
        { "followed by a reference", "<a><?x?>&amp;</a>", 256, false },
        { "followed by a comment and text", "<a><?x?><!--c-->t</a>", 256, false },
        { "after text", "<a>t<?x?>u</a>", 256, false },
        { "after a comment after text", "<a>t<!--c--><?x?>u</a>", 256, false },
        { "followed by an element", "<a><?x?><b/></a>", 256, false },
        { "at the end of the content", "<a>t<?x?></a>", 256, false },
        { "deep inside", "<Downloads><File>x<b><?pi data?>y</b></File></Downloads>", 256, false },
        { "an XML declaration inside", "<a><?xml version=\"1.0\"?>t</a>", 256, false },
        { "between attributes", "<a <?x?> b=\"1\">t</a>", 256, false },
    };
}

// Adds nothing of its own; it is the name under which both tables below share one test body.
class XmlInputGuardCases : public ::testing::TestWithParam<GuardCase>
{
};

TEST_P (XmlInputGuardCases, VouchesOnlyForTextItCanFollow)
{
    const auto c = GetParam();
    EXPECT_EQ (XmlInputGuard::isWithinDepth (c.text, c.maxDepth), c.expected) << c.label;

    // The texts it vouches for must be ones that JUCE's parser really reads, and reads
    // to the end: a guard that refused everything would pass the verdicts above too.
    // On a thread with a deadline, since some of these texts send the parser round a
    // loop for ever.
    if (c.expected)
    {
        // The work gets its own copy of the case and a share of this flag, so neither hangs on
        // this function's stack frame should the parser still be running after the deadline.
        auto parsed = std::make_shared<std::atomic<bool>> (false);

        EXPECT_TRUE (testing_support::finishesWithin ([c, parsed]
        {
            *parsed = XmlInputGuard::parse (c.text, c.maxDepth) != nullptr;
        })) << "the parser did not finish on " << c.label;

        // Still false when the parser returned null and when it never finished, so a timeout fails
        // here as well.
        EXPECT_TRUE (parsed->load()) << c.label;
    }
}

// The tests are numbered by row, so a row inserted in the middle renumbers those after it; the
// label is what identifies a case.
INSTANTIATE_TEST_SUITE_P (Texts, XmlInputGuardCases, ::testing::ValuesIn (guardCases));
// All rows of this table use depth 256 and nest far less, so the verdict turns on where the
// processing instruction stands. Accepted rows are parsed too, which would expose one that sends
// the parser round its loop.
INSTANTIATE_TEST_SUITE_P (ProcessingInstructions, XmlInputGuardCases, ::testing::ValuesIn (instructionCases));

TEST (XmlInputGuard, HandlesThirtyThousandLevelsWithoutRecursing)
{
    // The document element plus 30000 nested ones make 30001 levels, so 30001 below is the
    // smallest limit that fits.
    const auto text = "<a>" + repeated ("<b>", 30000) + repeated ("</b>", 30000) + "</a>";

    EXPECT_FALSE (XmlInputGuard::isWithinDepth (text, 256));
    EXPECT_TRUE (XmlInputGuard::isWithinDepth (text, 30001));
    // No depth is passed, so this also pins the default limit below 30001. JUCE's parser recurses
    // once per level, which is why such text must be turned away before it is parsed.
    EXPECT_EQ (XmlInputGuard::parse (text), nullptr);
}

TEST (XmlInputGuard, ARemovedDocumentTypeLetsNamedReferencesReadAsTheirNames)
{
    using DocumentType = XmlInputGuard::DocumentType;

    struct Case
    {
        const char* label;
        juce::String text;
        DocumentType documentType;
        const char* expectedText;   // nullptr when refused
    };

    // With remove, a declared entity loses its meaning: e is declared as "<b>", yet "&e;" reads as
    // the plain text "e". What stands between & and ; must still be a name, so an empty one, one
    // holding markup and one without a semicolon are refused.
    const Case cases[] = {
        { "declared entity, kept", "<!DOCTYPE a [ <!ENTITY e \"x\"> ]><a>&e;</a>", DocumentType::keep, nullptr },
        { "declared entity, removed", "<!DOCTYPE a [ <!ENTITY e \"<b>\"> ]><a>&e;</a>", DocumentType::remove, "e" },
        { "external DTD, removed", "<!DOCTYPE a SYSTEM \"/dev/zero\"><a v=\"&e;\">&e;</a>", DocumentType::remove, "e" },
        { "no DOCTYPE at all", "<a>&e;</a>", DocumentType::remove, "e" },
        { "a name that is markup", "<a>&<b>;</a>", DocumentType::remove, nullptr },
        { "an empty name", "<a>&;</a>", DocumentType::remove, nullptr },
        { "no semicolon", "<a>&e</a>", DocumentType::remove, nullptr },
        { "a processing instruction still refused", "<!DOCTYPE a><a><?x?>t</a>", DocumentType::remove, nullptr },
    };

    for (const auto& c : cases)
    {
        const auto checked = XmlInputGuard::check (c.text, 256, c.documentType);
        // An ASSERT, since the lines below use the text whenever a row expects one; a mismatch
        // ends the test here.
        ASSERT_EQ (checked.has_value(), c.expectedText != nullptr) << c.label;

        if (! checked.has_value())
            continue;

        EXPECT_FALSE (checked->contains ("DOCTYPE")) << c.label;
        // parse() gets the original text, not the checked one, so it has to apply the same
        // document type mode by itself.
        const auto xml = XmlInputGuard::parse (c.text, 256, c.documentType);
        ASSERT_NE (xml, nullptr) << c.label;
        // This covers text between tags. The attribute value "&e;" in the external DTD row is not
        // compared, only accepted.
        EXPECT_EQ (xml->getAllSubText(), c.expectedText) << c.label;
    }
}

TEST (XmlInputGuard, LoadsFileTextWithinASizeLimit)
{
    const testing_support::TemporaryFolder folder;
    const auto file = folder.getChildFile ("a.xml");
    ASSERT_TRUE (file.replaceWithText (juce::String::fromUTF8 ("<a>\xc3\xa9</a>")));
    // The limit counts bytes and is inclusive: the é takes two, which makes the file 3 + 2 + 4 = 9
    // bytes long. A limit of 9 loads it and 8 does not.
    EXPECT_EQ (XmlInputGuard::loadText (file, file.getSize()), juce::String::fromUTF8 ("<a>\xc3\xa9</a>"));
    EXPECT_FALSE (XmlInputGuard::loadText (file, file.getSize() - 1).has_value());

    // A device reports a size of 0, under any limit, while reading it never comes to an end. A
    // check of the reported size alone would therefore let it through.
    const auto device = folder.getChildFile ("zero.xml");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (device, true));
    EXPECT_FALSE (XmlInputGuard::loadText (device, 1024 * 1024).has_value());

    EXPECT_FALSE (XmlInputGuard::loadText (folder.getChildFile ("missing.xml"), 1024).has_value());
    // The length is given because a C string would end at the null byte: 3 + 1 + 4 = 8 bytes. That
    // is far below the limit of 1024, so the null byte is what gets the file refused.
    ASSERT_TRUE (file.replaceWithData ("<a>\0</a>", 8));
    EXPECT_FALSE (XmlInputGuard::loadText (file, 1024).has_value());
}
