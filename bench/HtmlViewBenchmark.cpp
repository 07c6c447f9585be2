// Rendering generated HTML documents in the HTML text view: the time must grow with the
// document's size, not with its square.

#include "text/HtmlTextParser.h"
#include "text/TvoHtmlTextEdit.h"
#include "GuiBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    /** About `bytes` of text, styles, lists and links mixed, as a help page holds them. */
    juce::String makeDocument (int bytes)
    {
        juce::MemoryOutputStream out;
        // The fixed seed gives the same document for the same size on every run, so timings from
        // separate runs can be compared.
        juce::Random random (42);
        const char* const words[] = { "install", "the", "plug-in", "folder", "and", "open", "your", "host", "then", "scan", "again" };

        // Draws 6 to 15 words, each followed by a space, so the markup appended after a sentence
        // never touches its last word.
        const auto sentence = [&] {
            juce::String s;
            for (int i = 0, n = 6 + random.nextInt (10); i < n; ++i)
                s << words[random.nextInt (juce::numElementsInArray (words))] << ' ';
            return s;
        };

        // The size is checked only between blocks, so the document ends on a whole block and may
        // run past `bytes` by part of one; zero gives an empty document.
        for (int block = 0; (int) out.getDataSize() < bytes; ++block)
        {
            switch (block % 6)
            {
                case 0: out << "<h2>Section " << block << "</h2>\n"; break;
                case 1: out << "<p>" << sentence() << "<b>" << sentence() << "</b> " << sentence() << "&amp; <i>" << sentence() << "</i></p>\n"; break;
                // The list items have no closing tags, so the parser has to end each one at the
                // next item or at the end of the list.
                case 2: out << "<ul><li>" << sentence() << "<li><a href=\"https://example.invalid/" << block << "\">" << sentence() << "</a><li>" << sentence() << "</ul>\n"; break;
                case 3: out << "<p style=\"font-size:14px; color:#c0c0ff\">" << sentence() << "<span style=\"color:#ff8080\">" << sentence() << "</span>" << sentence() << "</p>\n"; break;
                case 4: out << "<ol><li>" << sentence() << "<li>" << sentence() << "</ol><font size=\"20\" color=\"#80ff80\">" << sentence() << "</font><br>\n"; break;
                default: out << "<pre>  code\tline " << block << "\n  more</pre>" << sentence() << "<a href=\"page" << block << "\">local</a><br>\n"; break;
            }
        }

        return out.toString();
    }

    void renderDocument (benchmark::State& state)
    {
        const auto html = makeDocument ((int) state.range (0));
        int sections = 0;

        for (auto _ : state)
        {
            // A new view on each pass keeps appended text from piling up; its construction and
            // destruction are therefore part of the measured time.
            TvoHtmlTextEdit view;
            view.setSize (800, 600);
            view.appendHtml (html);
            // Overwritten rather than summed, so the counter shows one document's sections however
            // many passes ran.
            sections = (int) view.getSections().size();
            benchmark::DoNotOptimize (view.getCharCount());
        }

        // Gives a bytes-per-second rate, which stays about level between the two sizes if time is
        // linear; with quadratic time, ten times the text would take a hundred times as long and
        // the rate would drop to a tenth.
        state.SetBytesProcessed ((int64_t) state.iterations() * html.getNumBytesAsUTF8());
        state.counters["sections"] = sections;
    }

    /** The parser alone, with an output that only counts. */
    void parseDocument (benchmark::State& state)
    {
        struct Counter final : HtmlTextParser::Output
        {
            void appendText (const HtmlTextParser::Text& text, const HtmlTextParser::FontSpec&, juce::Colour) override { chars += text.size(); }
            // The generated document has no image tags, so the picture callbacks need no real
            // work.
            juce::Image findPicture (const juce::String&) override { return {}; }
            void placePicture (const juce::String&, const juce::Image&, int, int, int) override {}
            size_t chars = 0;
        };

        const auto html = makeDocument ((int) state.range (0));

        for (auto _ : state)
        {
            HtmlTextParser parser;
            Counter counter;
            parser.parse (html, counter);
            benchmark::DoNotOptimize (counter.chars);
        }

        state.SetBytesProcessed ((int64_t) state.iterations() * html.getNumBytesAsUTF8());
    }
}

BENCHMARK (renderDocument)->Arg (100 * 1000)->Arg (1000 * 1000)->Unit (benchmark::kMillisecond);
BENCHMARK (parseDocument)->Arg (100 * 1000)->Arg (1000 * 1000)->Unit (benchmark::kMillisecond);

FETCHWRIGHT_GUI_BENCHMARK_MAIN()
