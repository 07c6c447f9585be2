/*
 * Checks how CatalogueParser turns a server reply into a result text, a base address and a list of
 * entries. A table of whole replies goes through one parameterised test, and further tests look at
 * single rules such as flags, addresses and the kept document. Another test takes its expected
 * values from readWithJuce, which walks JUCE's element tree over the same text. Replies that could
 * loop or run long are parsed on a thread with a deadline, which hands its result back through a
 * shared pointer.
 */
#include "Catalogue/CatalogueParser.h"
#include "common/XmlInputGuard.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    // Gives an empty string when times is zero or negative.
    juce::String repeated (const juce::String& text, int times)
    {
        juce::String result;

        for (int i = 0; i < times; ++i)
            result << text;

        return result;
    }

    // Downloads and File are two levels themselves, so the deepest element lies at levelsBelowFile
    // + 2. With levelsBelowFile at maxNestingDepth - 2 the file is exactly as deep as the limit,
    // and one more level crosses it.
    juce::String nestedFile (int levelsBelowFile)
    {
        return "<Downloads><File>" + repeated ("<b>", levelsBelowFile) + "Deep" + repeated ("</b>", levelsBelowFile)
             + "</File></Downloads>";
    }

    // Shared by several tests, which count on three entries in this order: one with all fields
    // set, one with a lower-case tag and absolute addresses, and one with nothing at all. The
    // comment and the Note element must not be counted.
    const juce::String goodCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<Downloads BaseURL="https://cdn.example.test/files/">
  <!-- products first -->
  <File DIDN="17" PIDN="4" PID="vk" CAT="1" ImageURL="img/vk.png" FileURL="VelvetKeys.pkg"
        VersionString="2.1.0" SizeString="48 MB" Installer="1" Windows="0" Mac="yes"
        Linux="false" Hardware="true">Velvet Keys</File>
  <Note>not an entry</Note>
  <file CAT="5" FileURL="HTTPS://other.example.test/manual.pdf"
        ImageURL="http://img.example.test/x.png">Manual &amp; <i>Guide</i></file>
  <File/>
</Downloads>
)";

    struct ReplyCase
    {
        const char* label;
        juce::String reply;
        // "OK" for a catalogue that was read, "KO" for a reply that was refused, or the reply
        // itself when it begins with "Error".
        juce::String expectedResult;
        int expectedEntries;
    };

    // The root and entry tags match in any case, while the "Error" prefix must match exactly:
    // "Error 503" comes back unchanged, "error 500" is parsed as XML and ends as "KO". The runs of
    // 30,000 opening tags show where markup counts as depth: inside a comment, CDATA or a quoted
    // value it is plain text and the entry is still read.
    const ReplyCase replyCases[] = {
        { "a good catalogue", goodCatalogue, "OK", 3 },
        { "lower-case root and entries", "<downloads><file/><FILE/></downloads>", "OK", 2 },
        { "no File element", "<Downloads BaseURL=\"https://x.test/\"/>", "OK", 0 },
        { "empty reply", "", "KO", 0 },
        { "not XML", "Service temporarily unavailable", "KO", 0 },
        { "an HTML page", "<html><body><h1>502 Bad Gateway</h1></body></html>", "KO", 0 },
        { "another root", "<Catalogue><File/></Catalogue>", "KO", 0 },
        { "cut off", "<Downloads><File CAT=\"1\">Velvet", "KO", 0 },
        { "a status error", "Error 503", "Error 503", 0 },
        { "a time-out", "Error TIMEOUT", "Error TIMEOUT", 0 },
        { "an error text followed by XML", "Error <Downloads><File/></Downloads>", "Error <Downloads><File/></Downloads>", 0 },
        { "an error text in lower case is parsed", "error 500", "KO", 0 },
        { "nested at the limit", nestedFile (CatalogueParser::maxNestingDepth - 2), "OK", 1 },
        { "nested one level beyond the limit", nestedFile (CatalogueParser::maxNestingDepth - 1), "KO", 0 },
        { "nested 30,000 levels deep", nestedFile (30000), "KO", 0 },
        { "deep markup inside a comment", "<Downloads><!--" + repeated ("<b>", 30000) + "--><File/></Downloads>", "OK", 1 },
        { "deep markup inside CDATA", "<Downloads><File><![CDATA[" + repeated ("<b>", 30000) + "]]></File></Downloads>", "OK", 1 },
        { "deep markup inside a quoted value", "<Downloads><File SizeString=\"" + repeated ("<b>", 30000) + "\"/></Downloads>", "OK", 1 },
        { "deep markup after a stray quote", "<Downloads><File \"" + repeated ("<b>", 30000) + "\"/></Downloads>", "KO", 0 },
        { "deep markup in an entity name", "<Downloads>&" + repeated ("<b>", 30000) + ";</Downloads>", "KO", 0 },
        { "deep markup in a declared entity",
          "<!DOCTYPE Downloads [ <!ENTITY e \"" + repeated ("<b>", 30000) + "\"> ]><Downloads>&e;</Downloads>", "KO", 0 },

        // Followed by text inside an element, a processing instruction sends JUCE's
        // parser round a loop for ever; where it is none, or outside the root, it is harmless.
        { "a processing instruction followed by text", "<Downloads><?x?>a</Downloads>", "KO", 0 },
        { "a processing instruction inside an entry", "<Downloads><File FileURL=\"a.pkg\">Velvet <?x?>Keys</File></Downloads>", "KO", 0 },
        { "a processing instruction between entries", "<Downloads><File/><?x?>\n<File/></Downloads>", "KO", 0 },
        { "a processing instruction before the root", "<?xml version=\"1.0\"?><?x?><Downloads><File/></Downloads>", "OK", 1 },
        { "a processing instruction in a comment", "<Downloads><!--<?x?>-->a<File/></Downloads>", "OK", 1 },
        { "a processing instruction in CDATA", "<Downloads><File><![CDATA[<?x?>]]>a</File></Downloads>", "OK", 1 },
        { "a processing instruction in a value", "<Downloads><File FileURL=\"<?x?>a\">b</File></Downloads>", "OK", 1 },
    };
}

// Holds no state; it only gives TEST_P a type that carries one ReplyCase per run.
class CatalogueReplies : public ::testing::TestWithParam<ReplyCase>
{
};

TEST_P (CatalogueReplies, GiveTheirResultAndEntries)
{
    const auto c = GetParam();

    // On a thread with a deadline: a reply that makes the parser loop fails the test
    // instead of hanging it.
    auto outcome = std::make_shared<CatalogueParser::Result>();
    // The closure holds its own copies of the case and of the shared pointer. If the deadline
    // passes and the assertion leaves the test, a parse that is still running has no reference to
    // a destroyed local.
    ASSERT_TRUE (testing_support::finishesWithin ([c, outcome] { *outcome = CatalogueParser::parse (c.reply); })) << c.label;
    const auto& parsed = *outcome;

    EXPECT_EQ (parsed.result, c.expectedResult) << c.label;
    EXPECT_EQ (parsed.files.size(), c.expectedEntries) << c.label;

    // An entry's index is its place among the accepted entries, so skipped elements must leave no
    // gap.
    for (int i = 0; i < parsed.files.size(); ++i)
        EXPECT_EQ (parsed.files[i].index, i) << c.label;
}

// The generated test names carry only the case's number, which is why the assertions print the
// label.
INSTANTIATE_TEST_SUITE_P (Fixtures, CatalogueReplies, ::testing::ValuesIn (replyCases));

TEST (CatalogueParser, ReadsEveryFieldOfAnEntry)
{
    const auto parsed = CatalogueParser::parse (goodCatalogue);
    // The size is asserted before indexing because juce::Array answers an index out of range with
    // a default-constructed entry, which would make a missing entry look like a bare one.
    ASSERT_EQ (parsed.files.size(), 3);
    EXPECT_EQ (parsed.baseUrl, "https://cdn.example.test/files/");

    const auto& product = parsed.files[0];
    EXPECT_EQ (product.index, 0);
    // The grid position, the update flag and the installed version have no attribute in the reply;
    // the parser must leave them at these starting values.
    EXPECT_EQ (product.gridPosition, 0);
    EXPECT_FALSE (product.updateAvailable);
    EXPECT_TRUE (product.installedVersion.isEmpty());
    EXPECT_EQ (product.DIDN, "17");
    EXPECT_EQ (product.PIDN, "4");
    EXPECT_EQ (product.PID, "vk");
    EXPECT_EQ (product.CAT, "1");
    EXPECT_EQ (product.ImageURL, "https://cdn.example.test/files/img/vk.png");
    EXPECT_EQ (product.FileURL, "https://cdn.example.test/files/VelvetKeys.pkg");
    EXPECT_EQ (product.VersionString, "2.1.0");
    EXPECT_EQ (product.SizeString, "48 MB");
    EXPECT_EQ (product.name, "Velvet Keys");
    EXPECT_TRUE (product.Installer);
    EXPECT_FALSE (product.Windows);
    EXPECT_TRUE (product.Mac);
    EXPECT_FALSE (product.Linux);
    EXPECT_TRUE (product.Hardware);

    // The element between the entries leaves no gap; the name joins all nested text.
    const auto& manual = parsed.files[1];
    EXPECT_EQ (manual.index, 1);
    EXPECT_EQ (manual.name, "Manual & Guide");
    // The scheme is recognised in upper case too, and the address keeps its spelling.
    EXPECT_EQ (manual.FileURL, "HTTPS://other.example.test/manual.pdf");
    EXPECT_EQ (manual.ImageURL, "http://img.example.test/x.png");

    const auto& bare = parsed.files[2];
    EXPECT_EQ (bare.index, 2);
    EXPECT_TRUE (bare.name.isEmpty());
    EXPECT_TRUE (bare.CAT.isEmpty());
    EXPECT_TRUE (bare.DIDN.isEmpty() && bare.VersionString.isEmpty() && bare.SizeString.isEmpty());
    // An absent address attribute counts as empty text, and the base with nothing appended is the
    // base. A bare entry therefore has non-empty addresses whenever the catalogue has a BaseURL.
    EXPECT_EQ (bare.FileURL, "https://cdn.example.test/files/");
    EXPECT_EQ (bare.ImageURL, "https://cdn.example.test/files/");
    EXPECT_FALSE (bare.Installer || bare.Windows || bare.Mac || bare.Linux || bare.Hardware);
}

TEST (CatalogueParser, KeepsAUtf8ProductName)
{
    // The literal is cut before the "e" because a \x escape takes in every hex digit that follows:
    // without the cut, \x9f and "e" would be read as one number. The name is used both as element
    // text and as an attribute, since the two are read by different rules.
    const auto name = juce::String::fromUTF8 ("Kl\xc3\xa4nge Gr\xc3\xb6\xc3\x9f" "e \xe2\x80\x94 \xe9\x9f\xb3");
    const auto parsed = CatalogueParser::parse ("<Downloads><File SizeString=\"" + name + "\">" + name + "</File></Downloads>");

    ASSERT_EQ (parsed.result, "OK");
    ASSERT_EQ (parsed.files.size(), 1);
    EXPECT_EQ (parsed.files[0].name, name);
    EXPECT_EQ (parsed.files[0].SizeString, name);
}

// Tags match in any case, attributes do not. The lower-case fileurl is ignored, which leaves the
// base alone as the address, and Mac="0" counts although mac="1" stands before it.
TEST (CatalogueParser, ReadsAttributeNamesWithTheirCase)
{
    const auto parsed = CatalogueParser::parse ("<Downloads BaseURL=\"https://b.test/\">"
                                                "<File fileurl=\"x.pkg\" mac=\"1\" Mac=\"0\"/></Downloads>");
    ASSERT_EQ (parsed.files.size(), 1);
    EXPECT_EQ (parsed.files[0].FileURL, "https://b.test/");
    EXPECT_FALSE (parsed.files[0].Mac);
}

TEST (CatalogueParser, ReadsFlagsByTheirFirstCharacter)
{
    // Leading spaces are skipped, then one character decides: 1, t or y in either case means true.
    // So "  y" is true, while " on" stops at the "o" and is false.
    const std::pair<const char*, bool> values[] = {
        { "1", true }, { "true", true }, { "T", true }, { "yes", true }, { "Y", true }, { "  y", true },
        { "0", false }, { "no", false }, { "false", false }, { "", false }, { " on", false },
    };

    for (const auto& [value, expected] : values)
    {
        // The first piece is made a juce::String because two plain C strings cannot be joined with
        // +.
        const auto parsed = CatalogueParser::parse (juce::String ("<Downloads><File Mac=\"") + value + "\"/></Downloads>");
        ASSERT_EQ (parsed.files.size(), 1) << value;
        EXPECT_EQ (parsed.files[0].Mac, expected) << "Mac=\"" << value << "\"";
    }

    // An absent flag reads as false, like an empty one.
    EXPECT_FALSE (CatalogueParser::parse ("<Downloads><File/></Downloads>").files[0].Mac);
}

TEST (CatalogueParser, MakesAddressesAbsoluteAgainstTheBase)
{
    struct AddressCase
    {
        const char* base;
        const char* address;
        const char* expected;
    };

    const AddressCase cases[] = {
        { "https://a.test/dl/", "x.pkg", "https://a.test/dl/x.pkg" },
        { "https://a.test/dl", "x.pkg", "https://a.test/dlx.pkg" },
        { "https://a.test/dl/", "/x.pkg", "https://a.test/dl//x.pkg" },
        { "https://a.test/dl/", "", "https://a.test/dl/" },
        { "https://a.test/dl/", "https://b.test/x.pkg", "https://b.test/x.pkg" },
        { "https://a.test/dl/", "HTTP://b.test/x.pkg", "HTTP://b.test/x.pkg" },
        { "https://a.test/dl/", "httpdocs/x.pkg", "httpdocs/x.pkg" },
        { "", "x.pkg", "x.pkg" },
    };

    for (const auto& c : cases)
    {
        // Both attributes get the same address, so one row checks that the file and the image
        // follow the same rule.
        const auto parsed = CatalogueParser::parse (juce::String ("<Downloads BaseURL=\"") + c.base + "\"><File FileURL=\""
                                                    + c.address + "\" ImageURL=\"" + c.address + "\"/></Downloads>");
        ASSERT_EQ (parsed.files.size(), 1);
        EXPECT_EQ (parsed.files[0].FileURL, c.expected) << c.base << " + " << c.address;
        EXPECT_EQ (parsed.files[0].ImageURL, c.expected) << c.base << " + " << c.address;
    }
}

// Three outcomes for the caller's pointer: an error text leaves the earlier document in place, a
// well-formed document with another root replaces it although the result is "KO", and a reply
// refused for its depth leaves the pointer null.
TEST (CatalogueParser, ReplacesTheKeptDocumentOnlyWhenItReadsOne)
{
    std::unique_ptr<juce::XmlDocument> kept;

    CatalogueParser::parse (goodCatalogue, kept);
    ASSERT_NE (kept, nullptr);
    // Kept for comparing addresses only. The next successful read releases the document behind it,
    // so it must not be dereferenced.
    auto* first = kept.get();

    CatalogueParser::parse ("Error 404", kept);
    EXPECT_EQ (kept.get(), first);

    CatalogueParser::parse ("<Catalogue/>", kept);
    ASSERT_NE (kept, nullptr);
    EXPECT_NE (kept.get(), first);

    CatalogueParser::parse (nestedFile (30000), kept);
    EXPECT_EQ (kept, nullptr);
}

//==============================================================================
namespace
{
    /** The entries as JUCE's own parser reads the same text, for comparison. */
    juce::Array<FileListStruct> readWithJuce (const juce::String& reply, juce::String& baseUrl, bool& ok)
    {
        juce::Array<FileListStruct> files;
        ok = false;
        // The guard applies the same depth limit as the parser under test, so a text that is too
        // deep counts as refused on both sides. A null root leaves ok false, which the comparison
        // expects to see as "KO".
        const auto root = XmlInputGuard::parse (reply, CatalogueParser::maxNestingDepth);

        if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("Downloads"))
            return files;

        ok = true;
        baseUrl = root->getStringAttribute ("BaseURL");

        // Only direct children of the root are entries; a File inside another element is passed
        // over.
        for (const auto* child : root->getChildIterator())
        {
            if (! child->getTagName().equalsIgnoreCase ("File"))
                continue;

            // PIDN, PID, Windows, Linux and Hardware are not filled in here, and the comparison
            // leaves them out. A field added to one side has to be added to the other.
            FileListStruct e;
            e.index = files.size();
            e.name = child->getAllSubText();
            e.DIDN = child->getStringAttribute ("DIDN");
            e.CAT = child->getStringAttribute ("CAT");
            // The parser's own makeAbsolute is used, so this comparison cannot reveal a change in
            // the joining rule; the address table above does that. The base must have been read
            // before the loop.
            e.FileURL = CatalogueParser::makeAbsolute (child->getStringAttribute ("FileURL"), baseUrl);
            e.ImageURL = CatalogueParser::makeAbsolute (child->getStringAttribute ("ImageURL"), baseUrl);
            e.VersionString = child->getStringAttribute ("VersionString");
            e.SizeString = child->getStringAttribute ("SizeString");
            e.Mac = child->getBoolAttribute ("Mac");
            e.Installer = child->getBoolAttribute ("Installer");
            files.add (e);
        }

        return files;
    }

    // No expected values stand here, because each text is also read by readWithJuce; a new case
    // needs only its text. The comparison runs without a deadline, so a reply that might never end
    // belongs in replyCases instead.
    const char* const documentsToCompare[] = {
        "<Downloads><File>  Velvet <!-- a comment --> Keys  </File></Downloads>",
        "<Downloads><File>\r\nVelvet\rKeys\r\n</File></Downloads>",
        "<Downloads><File>   </File><File>&#32;</File><File> &#65; </File></Downloads>",
        "<Downloads><File><![CDATA[  ]]>x<![CDATA[<b>&amp;</b>]]></File></Downloads>",
        "<Downloads><File>a<b>b<c>c</c></b>d<e/>e</File></Downloads>",
        "<Downloads><File SizeString='a &quot;b&quot; &AMP; &#x263A; &#9731;' VersionString=\"x'y\"/></Downloads>",
        "<Downloads><File CAT = \"1\"\tMac\n=\n'yes' DIDN=\"1\" DIDN=\"2\"/></Downloads>",
        "<Downloads><File>Velvet</Fi></Downloads>",
        "<Downloads><File>Velvet</",
        "<Downloads><File>Velvet</File>",
        "<Downloads><Other><File>inner</File></Other><FILE>outer</FILE></Downloads>",
        "<Downloads BaseURL=\"https://a.test/\" BaseURL=\"https://b.test/\"><File FileURL=\"x\"/></Downloads>",
        "<?xml version=\"1.0\"?>\n<!-- c --><!DOCTYPE Downloads [ <!ELEMENT File ANY> ]>\n<Downloads><File/></Downloads> trailing",
        "<Downloads>text &lt; <![CDATA[x]]><File>n\xc2\xa0\xe2\x80\x83m</File></Downloads>",
        "<Downloads><File>\xe2\x80\x83</File></Downloads>",
        "<Downloads><File/><File></File></Downloads>",
        "<Downloads><File a=\"1\"b=\"2\">x</File></Downloads>",
        "<Downloads><File>a<!--x-->",
        "<Downloads/>",
        "<downloads/>",
        "<Downloads><File>&#xD7FF;&#x10FFFF;</File></Downloads>",
    };
}

TEST (CatalogueParser, ReadsEveryDocumentAsJucesParserDoes)
{
    for (const auto* text : documentsToCompare)
    {
        // Some texts hold raw UTF-8 bytes, and juce::String's plain C string constructor is meant
        // for ASCII.
        const auto reply = juce::String::fromUTF8 (text);
        juce::String expectedBase;
        bool expectedOk = false;
        const auto expected = readWithJuce (reply, expectedBase, expectedOk);
        const auto parsed = CatalogueParser::parse (reply);

        // The two values suffice because none of the texts begins with "Error".
        EXPECT_EQ (parsed.result, expectedOk ? "OK" : "KO") << text;
        ASSERT_EQ (parsed.files.size(), expected.size()) << text;
        EXPECT_EQ (parsed.baseUrl, expectedBase) << text;

        for (int i = 0; i < expected.size(); ++i)
        {
            const auto& a = parsed.files.getReference (i);
            const auto& b = expected.getReference (i);
            EXPECT_EQ (a.name, b.name) << text;
            EXPECT_EQ (a.DIDN, b.DIDN) << text;
            EXPECT_EQ (a.CAT, b.CAT) << text;
            EXPECT_EQ (a.FileURL, b.FileURL) << text;
            EXPECT_EQ (a.ImageURL, b.ImageURL) << text;
            EXPECT_EQ (a.VersionString, b.VersionString) << text;
            EXPECT_EQ (a.SizeString, b.SizeString) << text;
            EXPECT_EQ (a.Mac, b.Mac) << text;
            EXPECT_EQ (a.Installer, b.Installer) << text;
        }
    }
}

namespace
{
    /** A catalogue of a few megabytes in which every entry holds elements of names of
        their own: JUCE's parser pools each name, at a cost that grows with their number. */
    juce::String makeCatalogueOfDistinctNames (int entries)
    {
        // Entry 7, for example, has the address f7.pkg, an element n7x with the text P7 and an
        // empty element m7, so its name reads "P7".
        juce::MemoryOutputStream out;
        out << "<Downloads BaseURL=\"https://b.test/\">\n";

        for (int i = 0; i < entries; ++i)
            out << "<File CAT=\"1\" Mac=\"1\" FileURL=\"f" << i << ".pkg\"><n" << i << "x>P" << i << "</n" << i << "x><m" << i
                << "/></File>\n";

        out << "</Downloads>\n";
        return out.toString();
    }
}

TEST (CatalogueParser, ACatalogueOfManyDistinctNamesReadsWhole)
{
    // Two names per entry make 120,000 distinct ones. An entry with a five-digit number takes 85
    // bytes, so those 50,000 entries alone come to 4.25 million bytes, well above the size
    // asserted next.
    const auto reply = makeCatalogueOfDistinctNames (60000);
    ASSERT_GT (reply.getNumBytesAsUTF8(), 3u * 1000 * 1000);

    auto outcome = std::make_shared<CatalogueParser::Result>();
    ASSERT_TRUE (testing_support::finishesWithin ([reply, outcome] { *outcome = CatalogueParser::parse (reply); }));
    ASSERT_EQ (outcome->result, "OK");
    ASSERT_EQ (outcome->files.size(), 60000);
    // Looking at the last entry shows that the list was read to its end and not merely padded to
    // the right size.
    EXPECT_EQ (outcome->files[59999].name, "P59999");
    EXPECT_EQ (outcome->files[59999].FileURL, "https://b.test/f59999.pkg");
}

TEST (CatalogueParser, AStopCheckEndsTheParseAtTheNextElement)
{
    const auto reply = makeCatalogueOfDistinctNames (2000);
    int checks = 0;
    std::unique_ptr<juce::XmlDocument> document;

    // The check says stop on its 100th call. The count must still be 100 afterwards, so the parser
    // may not ask again once told to stop, and the entries read so far are discarded instead of
    // being returned as a partial list.
    const auto parsed = CatalogueParser::parse (reply, document, [&checks] { return ++checks >= 100; });
    EXPECT_TRUE (parsed.stopped);
    EXPECT_EQ (parsed.result, "KO");
    EXPECT_TRUE (parsed.files.isEmpty());
    EXPECT_EQ (checks, 100);

    checks = 0;
    const auto whole = CatalogueParser::parse (reply, document, [&checks] { ++checks; return false; });
    EXPECT_FALSE (whole.stopped);
    EXPECT_EQ (whole.result, "OK");
    // A lower bound only: the reply has 6,001 elements, the root and three per entry, and the test
    // does not fix how often the parser asks beyond once per entry.
    EXPECT_GE (checks, 2000);
}
