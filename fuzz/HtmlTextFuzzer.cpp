// The HTML text view's parser: any text is read to its end, everything it counts reaches
// the output, links lie inside the text, and fonts and pictures stay within their bounds.

#include "FuzzSupport.h"

#include "text/HtmlTextParser.h"

namespace
{
    class CheckingOutput final : public HtmlTextParser::Output
    {
    public:
        void appendText (const HtmlTextParser::Text& text, const HtmlTextParser::FontSpec& font, juce::Colour) override
        {
            fuzz_support::require (! text.empty(), "no empty run is written");
            fuzz_support::require (font.height >= HtmlTextParser::minFontHeight && font.height <= HtmlTextParser::maxFontHeight,
                                   "font heights stay within JUCE's range");

            for (auto c : text)
                fuzz_support::require (c > 0 && c <= 0x10FFFF && ! (c >= 0xD800 && c <= 0xDFFF), "only characters are written");

            written += (long long) text.size();
        }

        juce::Image findPicture (const juce::String& name) override
        {
            if (name == "tall")   return tall;
            if (name == "wide")   return wide;
            return {};
        }

        void placePicture (const juce::String&, const juce::Image&, int width, int height, int lineHeight) override
        {
            fuzz_support::require (width >= 0 && width <= HtmlTextParser::maxPictureSide, "picture widths are bounded");
            fuzz_support::require (height >= 0 && height <= HtmlTextParser::maxPictureSide, "picture heights are bounded");
            fuzz_support::require (lineHeight >= 1, "the line height is at least one pixel");
        }

        long long written = 0;

    private:
        juce::Image tall { juce::Image::RGB, 3, 500, false };
        juce::Image wide { juce::Image::RGB, 500, 3, false };
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    // The first byte splits the rest into two documents read one after the other, so
    // that what carries over between them (comments, styles, lists, links) is read too.
    const auto split = std::min ((size_t) data[0], size - 1);
    const auto first = fuzz_support::toText (data + 1, split);
    const auto second = fuzz_support::toText (data + 1 + split, size - 1 - split);

    HtmlTextParser parser;
    CheckingOutput output;
    parser.parse (first, output);
    parser.parse (second, output);

    fuzz_support::require (output.written == parser.getCharCount(), "every character counted is written");

    for (const auto& link : parser.getLinks())
        fuzz_support::require (0 <= link.start && link.start <= link.end && link.end <= parser.getCharCount(),
                               "links lie inside the text");

    // A picture's blank lines are the only text not bounded by the input's own length.
    fuzz_support::require (parser.getCharCount() <= 64 * (long long) size + (long long) HtmlTextParser::maxPictureSide * (long long) size,
                           "the text stays bounded by the input");
    return 0;
}
