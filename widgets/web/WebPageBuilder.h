#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

/**
    Builds the pages that the web view shows, without a web view: a page from the
    resources with its pictures carried inside it as "data:image/" addresses, so that
    it needs no other file, and the page's file.

    Picture references are found by one linear scan of the page. Per line it finds what
    the pattern \<img.+src\s*=\s*"*([^"> ]+)"* (ECMAScript) finds: the src of the last
    img tag on the line (the greedy run stops at the line end), the value being the text
    after "=", optional white space and quotes, up to a quote, ">" or space. A regular
    expression engine would recurse per character and run out of stack on a long line.
*/
struct WebPageBuilder final
{
    WebPageBuilder() = delete;

    /** Gives the bytes of a named page or picture, or an empty block. */
    using FileReader = std::function<juce::MemoryBlock (const juce::String& name)>;

    /** A picture reference: the bytes [start, end) of the page. */
    struct SourceAttribute
    {
        std::size_t start = 0, end = 0;
    };

    /** The picture references in the page's UTF-8 bytes, in page order. Each search
        starts where the previous reference (with its closing quotes) ended. */
    static std::vector<SourceAttribute> findSourceAttributes (std::string_view page);

    /** What is replaced: for each reference, the first place in the page where its text
        occurs (which may be plain text before the tag), with that text. A place found
        for two references keeps the first one's text. */
    static std::map<std::size_t, std::string> findReplacements (std::string_view page);

    /** True for a name ending in ".png", ".jpg", ".jpeg", ".webp" or ".gif", in any case. */
    static bool isInlinedPicture (const juce::String& name);

    /** "data:image/" + the name's extension as written + ";base64," + the data in
        standard Base64. */
    static juce::String toDataUri (const juce::String& name, const juce::MemoryBlock& data);

    /** The page with every replacement that names a picture readFile gives bytes for
        turned into the picture's data address; other references stay as written. A
        replacement that starts inside an earlier inlined one is left out, so that it can
        not cut into that picture's data. */
    static juce::String inlinePictures (const juce::String& page, const FileReader& readFile);

    /** The bytes as text: UTF-8, with every byte that does not belong to a well-formed
        sequence (and every NUL, which would end a juce::String) read as U+FFFD. JUCE's
        strings trust their UTF-8 and read past their end on a bad lead byte. */
    static juce::String textFromBytes (const void* data, std::size_t size);

    /** The named page read as text (nothing gives an empty page), pictures inlined. */
    static juce::String buildPage (const juce::String& name, const FileReader& readFile);

    /** Writes the page to file as UTF-8 with nothing in front of it and every "\n" as
        "\r\n", through a hidden temporary file beside it that then replaces the file, so
        that a reader never sees half a page. False when it could not be written. */
    static bool writePage (const juce::File& file, const juce::String& page);
};
