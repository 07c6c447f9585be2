// Picture inlining of web view pages, which may come from the development folder: any page
// is scanned in one pass, the references found are what the regular expression of its
// rules finds (where that expression is safe to run), and inlining keeps the rest of the
// page as it was.

#include "FuzzSupport.h"

#include "web/WebPageBuilder.h"

#include <regex>

namespace
{
    // std::regex recurses per character: beyond this it may exhaust the stack itself.
    constexpr size_t longestRegexInput = 1024;

    std::vector<std::pair<size_t, size_t>> regexMatches (const std::string& page)
    {
        static const std::regex pattern ("\\<img.+src\\s*=\\s*\"*([^\"> ]+)\"*", std::regex::ECMAScript);
        std::vector<std::pair<size_t, size_t>> found;

        for (std::sregex_iterator it (page.begin(), page.end(), pattern), end; it != end; ++it)
            found.emplace_back ((size_t) it->position (1), (size_t) (it->position (1) + it->length (1)));

        return found;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    const auto attributes = WebPageBuilder::findSourceAttributes (bytes);

    std::vector<std::pair<size_t, size_t>> scanned;
    size_t previousEnd = 0;

    for (const auto& a : attributes)
    {
        fuzz_support::require (a.start < a.end && a.end <= size, "a reference lies inside the page");
        fuzz_support::require (a.start >= previousEnd, "references follow each other");
        previousEnd = a.end;
        scanned.emplace_back (a.start, a.end);
    }

    if (size <= longestRegexInput)
        fuzz_support::require (scanned == regexMatches (bytes), "the scan finds what the regular expression finds");

    // The page as the web view reads it: well-formed text whatever the bytes.
    const auto page = WebPageBuilder::textFromBytes (data, size);
    fuzz_support::require (juce::CharPointer_UTF8::isValidString (page.toRawUTF8(), (int) page.getNumBytesAsUTF8()),
                           "the page read is well-formed UTF-8");

    // Every picture reads as four bytes; inlining changes nothing but the references.
    const auto inlined = WebPageBuilder::inlinePictures (page, [] (const juce::String&)
    {
        const char picture[] = { 1, 2, 3, 4 };
        return juce::MemoryBlock (picture, sizeof (picture));
    });

    if (! page.contains ("<img"))
        fuzz_support::require (inlined == page, "a page without img tags stays as it was");

    const auto none = WebPageBuilder::inlinePictures (page, [] (const juce::String&) { return juce::MemoryBlock(); });
    fuzz_support::require (none == page, "a page whose pictures are missing stays as it was");

    const auto built = WebPageBuilder::buildPage ("page.html", [&] (const juce::String& name)
    {
        return name == "page.html" ? juce::MemoryBlock (data, size) : juce::MemoryBlock();
    });
    fuzz_support::require (built == page, "a page whose pictures are missing is built as it reads");

    return 0;
}
