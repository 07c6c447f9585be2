// Building a web view page: a 10 MB page with 100 pictures, each inlined as a data address,
// and writing it through its temporary file.

#include "web/WebPageBuilder.h"
#include "GuiBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // With pictures at 100, integer division puts the figures 104857 bytes apart. The last is due
    // at 99 * 104857 = 10380843, still below this size, so all 100 get in.
    constexpr int pageBytes = 10 * 1024 * 1024;
    constexpr int pictures = 100;
    constexpr int pictureBytes = 8 * 1024;

    // Paragraphs of plain text with an img tag every pageBytes / pictures bytes, each
    // naming a picture of its own that is also mentioned in the text before it.
    juce::MemoryBlock makePage()
    {
        juce::MemoryOutputStream page;
        page << "<!DOCTYPE html>\n<html><head><title>Large page</title></head><body>\n";
        const auto paragraph = juce::String ("<p>Lorem ipsum dolor sit amet, <b>consectetur</b> adipiscing elit, sed do eiusmod "
                                             "tempor incididunt ut labore et dolore magna aliqua; src=none.</p>\n");
        int next = 0;

        // The size is tested before a paragraph is added, so the finished page runs slightly over
        // pageBytes.
        while ((int) page.getDataSize() < pageBytes)
        {
            // At most one figure goes in per pass. That is enough because a paragraph is far
            // shorter than the gap between figures. Figure 0 is due at size 0, so it comes
            // straight after the header.
            if ((int) page.getDataSize() >= next * (pageBytes / pictures) && next < pictures)
            {
                page << "<div class=\"figure\"><img alt=\"Figure " << next << "\" width=\"64\" src=\"pictures/figure-"
                     << next << ".png\"> <span>figure-" << next << "</span></div>\n";
                ++next;
            }

            page << paragraph;
        }

        page << "</body></html>\n";
        return page.getMemoryBlock();
    }

    struct Resources
    {
        juce::MemoryBlock page = makePage();
        juce::MemoryBlock picture { (size_t) pictureBytes, true };

        // Returns a copy, so a benchmark that reads through this also times copying the 10 MB
        // page. All picture names share one zero-filled block, and an unknown name gives an empty
        // block.
        juce::MemoryBlock read (const juce::String& name) const
        {
            if (name == "large.html")
                return page;

            return name.startsWith ("pictures/figure-") ? picture : juce::MemoryBlock();
        }
    };

    void buildLargePage (benchmark::State& state)
    {
        const Resources resources;
        const auto reader = [&resources] (const juce::String& name) { return resources.read (name); };
        size_t built = 0;

        for (auto _ : state)
        {
            const auto page = WebPageBuilder::buildPage ("large.html", reader);
            // The input is the same in every iteration, so the size kept from the last one stands
            // for them all.
            built = page.getNumBytesAsUTF8();
            benchmark::DoNotOptimize (page);
        }

        state.counters["page_MB"] = (double) resources.page.getSize() / (1024.0 * 1024.0);
        state.counters["built_MB"] = (double) built / (1024.0 * 1024.0);
    }

    void buildAndWriteLargePage (benchmark::State& state)
    {
        const Resources resources;
        const auto reader = [&resources] (const juce::String& name) { return resources.read (name); };
        // TemporaryFile only picks an unused name; the folder itself is made by createDirectory.
        const juce::TemporaryFile folder;
        folder.getFile().createDirectory();
        const auto file = folder.getFile().getChildFile ("page.html");

        for (auto _ : state)
        {
            const auto page = WebPageBuilder::buildPage ("large.html", reader);
            benchmark::DoNotOptimize (WebPageBuilder::writePage (file, page));
        }

        // Read before the folder is deleted, since the size of a missing file is 0.
        state.counters["file_MB"] = (double) file.getSize() / (1024.0 * 1024.0);
        // The destructor of TemporaryFile does not delete a folder that still has files in it, so
        // it is emptied and removed here.
        folder.getFile().deleteRecursively();
    }
}

BENCHMARK (buildLargePage)->Unit (benchmark::kMillisecond);
BENCHMARK (buildAndWriteLargePage)->Unit (benchmark::kMillisecond);

FETCHWRIGHT_GUI_BENCHMARK_MAIN()
