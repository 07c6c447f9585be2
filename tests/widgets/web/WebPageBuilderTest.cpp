// Page building without a web view: finding picture references, inlining them as data
// addresses, and writing the page file.

#include "web/TvoCustomWebBrowser.h"
#include "web/WebPageBuilder.h"
#include "TestSupport.h"

#include "ResourceTable.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
    // Gives the bytes embedded under an identifier, or an empty block for an unknown one. In that
    // case dataUri() ends right after "base64,".
    juce::MemoryBlock resource (const char* name)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
    }

    // The type goes into the address exactly as given, so "png" and "PNG" make different
    // addresses. The caller has to match the capitals of the extension in the page.
    juce::String dataUri (const char* type, const char* resourceName)
    {
        const auto bytes = resource (resourceName);
        return juce::String ("data:image/") + type + ";base64," + juce::Base64::toBase64 (bytes.getData(), bytes.getSize());
    }

    // One page and what it should become. The text in "what" also names the case when a test
    // fails.
    struct InliningCase
    {
        const char* what;
        juce::String page;
        juce::String expected;
    };

    // GoogleTest finds this by its name and the type's namespace. Without it, a failing case would
    // be printed as the raw bytes of the struct.
    void PrintTo (const InliningCase& c, std::ostream* os) { *os << c.what; }

    class Inlining : public ::testing::TestWithParam<InliningCase> {};

    // Built when used: Base64 streams made during static initialisation outlive JUCE's
    // own bookkeeping of streams.
    juce::String dotUri() { return dataUri ("png", "web_dot_png"); }
    // In capitals because the page refers to web_BLOCK.PNG and the extension is kept as written.
    juce::String blockUri() { return dataUri ("PNG", "web_BLOCK_PNG"); }

    // Expected pages name the data addresses as {dot} and {block}.
    juce::String withAddresses (const juce::String& text)
    {
        // The addresses are put in here, while a test runs; the table of cases holds only the
        // placeholders.
        return text.replace ("{dot}", dotUri()).replace ("{block}", blockUri());
    }

    TEST_P (Inlining, GivesThePageWithItsPicturesCarriedInside)
    {
        const auto& c = GetParam();
        // Pictures come from the real resource reader, so the embedded files have to be there for
        // these cases.
        EXPECT_EQ (WebPageBuilder::inlinePictures (c.page, &TvoCustomWebBrowser::fileToData), withAddresses (c.expected));
    }

    // Two rules explain most of these results. The search for src runs greedily to the last one on
    // a line, so of two tags on one line only the second counts. The address then goes to the
    // first place in the page where the reference's text occurs, which may be plain text or an
    // earlier tag. If that place lies within a reference already being replaced, as web_dot.png
    // does in pictures/web_dot.png, the later one is dropped and its tag stays as it was.
    INSTANTIATE_TEST_SUITE_P (WebPageBuilder, Inlining, ::testing::Values (
        InliningCase { "an embedded PNG",
                       "<p>Hello</p>\n<img src=\"web_dot.png\">\n<p>bye</p>",
                       "<p>Hello</p>\n<img src=\"{dot}\">\n<p>bye</p>" },
        InliningCase { "a folder and an extension in capitals",
                       "<img src=\"pictures/web_BLOCK.PNG\">",
                       "<img src=\"{block}\">" },
        InliningCase { "the same src twice: its first occurrence only",
                       "<img src=\"web_dot.png\">\n<img src=\"web_dot.png\">",
                       "<img src=\"{dot}\">\n<img src=\"web_dot.png\">" },
        InliningCase { "the src in plain text before the tag: that text is replaced",
                       "<p>web_dot.png</p>\n<img src=\"web_dot.png\">",
                       "<p>{dot}</p>\n<img src=\"web_dot.png\">" },
        InliningCase { "two tags on one line: the second",
                       "<img src=\"web_BLOCK.PNG\"><img src=\"web_dot.png\">",
                       "<img src=\"web_BLOCK.PNG\"><img src=\"{dot}\">" },
        InliningCase { "one tag per line: both",
                       "<img src=\"web_BLOCK.PNG\">\r\n<img src=\"web_dot.png\">",
                       "<img src=\"{block}\">\r\n<img src=\"{dot}\">" },
        InliningCase { "an embedded vector drawing stays",
                       "<img src=\"web_shape.svg\">",
                       "<img src=\"web_shape.svg\">" },
        InliningCase { "a picture that is nowhere stays",
                       "<img src=\"web_missing.png\">",
                       "<img src=\"web_missing.png\">" },
        InliningCase { "unquoted, with spaces around the equals sign",
                       "<img alt=\"x\" src = web_dot.png width=4>",
                       "<img alt=\"x\" src = {dot} width=4>" },
        InliningCase { "a src that is not in an img tag stays",
                       "<script src=\"web_dot.png\"></script>",
                       "<script src=\"web_dot.png\"></script>" },
        InliningCase { "white space after the equals sign may cross a line end",
                       "<img src=\n\"web_dot.png\">",
                       "<img src=\n\"{dot}\">" },
        InliningCase { "a reference inside an earlier inlined one leaves that picture whole",
                       "<img src=\"pictures/web_dot.png\">\n<img src=\"web_dot.png\">",
                       "<img src=\"{dot}\">\n<img src=\"web_dot.png\">" },
        InliningCase { "a page without pictures", "<html><body>text</body></html>", "<html><body>text</body></html>" },
        InliningCase { "an empty page", "", "" }));

    //==============================================================================
    // The pattern whose results the scan keeps, and what it finds, as (start, end) of the
    // captured value.
    std::vector<std::pair<std::size_t, std::size_t>> regexMatches (const std::string& page)
    {
        // The dot doesn't match a line end, so src must be on the same line as its tag, while the
        // white space around the equals sign may cross one. At least one character is needed
        // between "<img" and "src", so "<imgsrc=a.png>" gives nothing. The group leaves out the
        // quotes around the value.
        static const std::regex pattern ("\\<img.+src\\s*=\\s*\"*([^\"> ]+)\"*", std::regex::ECMAScript);
        std::vector<std::pair<std::size_t, std::size_t>> found;

        // A default-constructed iterator marks the end. Positions count from the start of the page
        // and not from the previous match, so they compare directly with the scan's.
        for (std::sregex_iterator it (page.begin(), page.end(), pattern), end; it != end; ++it)
            found.emplace_back ((std::size_t) it->position (1), (std::size_t) (it->position (1) + it->length (1)));

        return found;
    }

    // Brings the scan's results into the same form as regexMatches(), so that the two lists can be
    // compared and printed whole.
    std::vector<std::pair<std::size_t, std::size_t>> scanMatches (const std::string& page)
    {
        std::vector<std::pair<std::size_t, std::size_t>> found;

        for (const auto& a : WebPageBuilder::findSourceAttributes (page))
            found.emplace_back (a.start, a.end);

        return found;
    }

    // The expression itself supplies the expected values, so none are written out. The third page,
    // for example, gives (27, 32) for b.png and (44, 49) for c.png; a.png is passed over because
    // b.png comes later on its line.
    TEST (WebPageBuilder, FindsWhatTheRegularExpressionFindsOnHandWrittenPages)
    {
        for (const std::string page : { "<img src=\"a.png\">",
                                        "<img  src=a.png><img src='b.png'>",
                                        "<img src=\"a.png\"><img src=\"b.png\">\n<img src=c.png >",
                                        "<imgsrc=a.png>",
                                        "<img src=>",
                                        "<img src=\" \" src=b.png>",
                                        "<img src=\t\"x",
                                        "<img src= \t \"",
                                        "<img src=\r\n\"a b\"",
                                        "x <img alt=src src=\"\"\"a\"\"\" >",
                                        "<img\nsrc=a.png>",
                                        "<img src=a\nb.png\n<img src=c.png>" })
            EXPECT_EQ (scanMatches (page), regexMatches (page)) << page;
    }

    TEST (WebPageBuilder, FindsWhatTheRegularExpressionFindsOnGeneratedPages)
    {
        // Pieces that make the pattern match, fail and backtrack in every way.
        const char* pieces[] = { "<img", "<img ", "src", "src=", "=", "\"", ">", " ", "\t", "\n", "\r",
                                 "\r\n", "a", "b.png", "/", "<", "im", "s", "\v", "é" };
        // A fixed seed gives the same pages on every run, so a failure can be repeated.
        juce::Random random (20240613);

        for (int round = 0; round < 3000; ++round)
        {
            std::string page;
            // From 0 to 39 pieces: the empty page is covered, and pages stay short enough for
            // std::regex, which recurses along a line.
            const auto count = random.nextInt (40);

            for (int i = 0; i < count; ++i)
                page += pieces[random.nextInt ((int) std::size (pieces))];

            // Stops at the first difference and prints its page, rather than reporting up to 3000
            // of them.
            ASSERT_EQ (scanMatches (page), regexMatches (page)) << page;
        }
    }

    TEST (WebPageBuilder, InlinesOnALineTooLongForARegularExpression)
    {
        // std::regex recurses per character and overflows the stack on such a line.
        const auto page = "<img alt=\"" + juce::String::repeatedString ("a", 100000) + "\" src=\"web_dot.png\">";
        // The expected page is written out here, since regexMatches() can't be run on this line.
        EXPECT_EQ (WebPageBuilder::inlinePictures (page, &TvoCustomWebBrowser::fileToData),
                   withAddresses ("<img alt=\"" + juce::String::repeatedString ("a", 100000) + "\" src=\"{dot}\">"));
    }

    // The result maps a position in the page to the reference found there. Three tags give two
    // entries: b.png first occurs at 0 and a.png at 6, both in the plain text, and the second
    // a.png tag leads to position 6 again.
    TEST (WebPageBuilder, FirstPlacesOfReferencesAreTheReplacements)
    {
        const std::string page = "b.png a.png\n<img src=a.png>\n<img src=b.png>\n<img src=a.png>";
        const std::map<std::size_t, std::string> expected { { 0, "b.png" }, { 6, "a.png" } };
        EXPECT_EQ (WebPageBuilder::findReplacements (page), expected);
    }

    TEST (WebPageBuilder, DataAddressesKeepTheExtensionAsWritten)
    {
        // The extension is compared without regard to case.
        for (const auto* name : { "a.png", "a.JPG", "b/a.jpeg", "a.WebP", "a.gif" })
            EXPECT_TRUE (WebPageBuilder::isInlinedPicture (name)) << name;

        // Only what follows the last dot counts, so a.png.txt is refused, and "png" without a dot
        // has no extension at all.
        for (const auto* name : { "a.svg", "a.png.txt", "png", "a.bmp", "" })
            EXPECT_FALSE (WebPageBuilder::isInlinedPicture (name)) << name;

        const char bytes[] = { 1, 2, 3, 4 };
        // The folder and name are dropped and only the extension is used. Bytes 1, 2, 3 encode as
        // AQID; the single byte 4 left over gives BA and two padding signs.
        EXPECT_EQ (WebPageBuilder::toDataUri ("x/y.JPG", juce::MemoryBlock (bytes, sizeof (bytes))), "data:image/JPG;base64,AQIDBA==");
    }

    TEST (WebPageBuilder, BuildsANamedPageFromTheResources)
    {
        // The same reader supplies the page and the pictures it refers to, so one call covers both
        // steps.
        const auto page = WebPageBuilder::buildPage ("web_page.html", &TvoCustomWebBrowser::fileToData);
        EXPECT_TRUE (page.contains ("<img src=\"" + dataUri ("png", "web_swatch_png") + "\""));
        EXPECT_TRUE (page.startsWith ("<!DOCTYPE html>"));
        // A page that can't be read gives an empty string and not an error.
        EXPECT_EQ (WebPageBuilder::buildPage ("web_nothing.html", &TvoCustomWebBrowser::fileToData), "");
    }

    TEST (WebPageBuilder, ReadsMalformedBytesAsReplacementCharacters)
    {
        // A bad lead byte, an overlong "/", a surrogate, a cut-off sequence and a NUL, then
        // well-formed text that must survive.
        const char bytes[] = "<p>\xFF|\xC0\xAF|\xED\xA0\x80|\0caf\xC3\xA9</p>\n<img src=\"web_dot.png\">\xE2\x82";
        // Serves the malformed page from memory and leaves other names to the resources, so the
        // picture after the bad bytes is still inlined. The size comes from the array, less its
        // closing zero: measuring it as a C string would stop at the NUL in the middle.
        const auto page = WebPageBuilder::buildPage ("page.html", [&] (const juce::String& name)
        {
            return name == "page.html" ? juce::MemoryBlock (bytes, sizeof (bytes) - 1) : TvoCustomWebBrowser::fileToData (name);
        });

        const juce::String r = juce::String::charToString (0xFFFD);
        // Each bad byte gives one replacement character, not each bad sequence: 1 for FF, 2 for C0
        // AF, 3 for ED A0 80, 1 for the NUL and 2 for the cut-off E2 82, nine in all.
        EXPECT_EQ (page, "<p>" + r + "|" + r + r + "|" + r + r + r + "|" + r + juce::String::fromUTF8 ("caf\xC3\xA9")
                         + withAddresses ("</p>\n<img src=\"{dot}\">") + r + r);
        // The result has to be well-formed itself, or the fault would be carried on into the
        // written file.
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (page.toRawUTF8(), (int) page.getNumBytesAsUTF8()));
    }

    //==============================================================================
    TEST (WebPageBuilder, WritesThePageInUtf8WithWindowsLineEnds)
    {
        testing_support::TemporaryFolder folder;
        const auto file = folder.getChildFile ("page.html");
        // The file exists already, so this also checks that writing replaces the old text and
        // doesn't add to it.
        ASSERT_TRUE (file.replaceWithText ("an older, longer page\n"));

        // Holds both kinds of line end: the lone \n has to become \r\n, while the \r\n has to stay
        // and not turn into \r\r\n.
        ASSERT_TRUE (WebPageBuilder::writePage (file, juce::String::fromUTF8 ("<p>caf\xc3\xa9</p>\n<p>b</p>\r\nend")));

        juce::MemoryBlock written;
        ASSERT_TRUE (file.loadFileAsData (written));
        EXPECT_EQ (written.toString(), juce::String::fromUTF8 ("<p>caf\xc3\xa9</p>\r\n<p>b</p>\r\nend"));
        EXPECT_NE ((unsigned char) written[0], 0xEF) << "no byte order mark";

        // The temporary file it went through is gone.
        EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
        // Counts hidden files as well, so a leftover whose name starts with a dot would show here
        // although the count above passes over it.
        EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    }

    // The missing folder is not created on the way; the caller learns of the failure from the
    // result.
    TEST (WebPageBuilder, WritingIntoAMissingFolderFails)
    {
        testing_support::TemporaryFolder folder;
        EXPECT_FALSE (WebPageBuilder::writePage (folder.getChildFile ("gone/page.html"), "x"));
    }
}
