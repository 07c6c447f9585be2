// Catalogue reply to product list: the nesting guard, the parse and the list build, at
// catalogue sizes far beyond the maker's, to show that the cost grows linearly: the
// perEntry counter (time per catalogue entry) stays flat across the sizes. JUCE's own
// parse of the same text (BM_JuceParse) is the yardstick.

#include "Catalogue/CatalogueParser.h"
#include "Catalogue/ProductListBuilder.h"
#include "common/XmlInputGuard.h"

#include <benchmark/benchmark.h>

namespace
{
    // The text depends on nothing but the entry count, so one size gives the same bytes in every
    // benchmark and run. Entries come in groups of three that share a PIDN: one with CAT 1 and a
    // .pkg file, then two with CAT 4 and a .zip. Entry 4, for instance, gets PIDN 1, CAT 4,
    // version 1.4.4, 14 MB, Installer 1 and Mac false.
    juce::String makeCatalogue (int entries)
    {
        juce::MemoryOutputStream out;
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Downloads BaseURL=\"https://cdn.example.test/files/\">\n";

        for (int i = 0; i < entries; ++i)
        {
            const bool product = i % 3 == 0;
            // The conditionals need their parentheses because << binds tighter than ?:, while the
            // arithmetic does not. Names repeat after 500 entries, and the escaped ampersand gives
            // the parser an entity to decode in each one.
            out << "  <File DIDN=\"" << i << "\" PIDN=\"" << i / 3 << "\" PID=\"p" << i << "\" CAT=\"" << (product ? 1 : 4)
                << "\" ImageURL=\"img/product" << i << ".png\" FileURL=\"downloads/Product-" << i
                << (product ? ".pkg" : ".zip") << "\" VersionString=\"1." << i % 17 << "." << i % 5
                << "\" SizeString=\"" << 10 + i % 90 << " MB\" Installer=\"" << (i % 4 != 3 ? "1" : "0")
                << "\" Windows=\"" << (i % 2) << "\" Mac=\"" << (i % 5 != 4 ? "true" : "false") << "\" Linux=\""
                << (i % 7 == 0 ? "yes" : "no") << "\" Hardware=\"0\">Product " << i % 500 << " &amp; Co</File>\n";
        }

        out << "</Downloads>\n";
        return out.toString();
    }

    // The list holds 41 apps whatever the catalogue's size, so growth across the sizes comes from
    // the entries. The numbers go up in sevens, from Product-0 to Product-273.
    juce::Array<AppInfo> makeInstalledApps()
    {
        juce::Array<AppInfo> apps;

        for (int i = 0; i < 40; ++i)
            apps.add ({ "Product-" + juce::String (i * 7) + " & Co", "1." + juce::String (i % 11), "com.tarvello.p" + juce::String (i) });

        apps.add ({ "VelvetPiano", "2.0", "com.tarvello.velvet" });
        return apps;
    }

    void BM_NestingGuard (benchmark::State& state)
    {
        const auto catalogue = makeCatalogue ((int) state.range (0));

        for (auto _ : state)
            benchmark::DoNotOptimize (XmlInputGuard::isWithinDepth (catalogue, CatalogueParser::maxNestingDepth));

        // Complexity needs this N to fit the times against. The rate below is in bytes of UTF-8
        // text, so this benchmark does not go through setPerEntry.
        state.SetComplexityN (state.range (0));
        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) catalogue.getNumBytesAsUTF8());
    }

    // Call this after the timing loop, when state.iterations() is final. The two counter flags
    // together turn entries per second into seconds per entry: 10,000 entries at 20 ms an
    // iteration show as 2 microseconds.
    void setPerEntry (benchmark::State& state)
    {
        state.SetComplexityN (state.range (0));
        state.SetItemsProcessed ((int64_t) state.iterations() * state.range (0));
        state.counters["perEntry"] = benchmark::Counter ((double) state.range (0),
                                                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    void BM_JuceParse (benchmark::State& state)
    {
        const auto catalogue = makeCatalogue ((int) state.range (0));

        // The returned tree is a temporary that dies at the end of this statement, so freeing it
        // is part of the time.
        for (auto _ : state)
            benchmark::DoNotOptimize (juce::parseXML (catalogue));

        setPerEntry (state);
    }

    void BM_Parse (benchmark::State& state)
    {
        const auto catalogue = makeCatalogue ((int) state.range (0));

        for (auto _ : state)
            benchmark::DoNotOptimize (CatalogueParser::parse (catalogue).files.size());

        setPerEntry (state);
    }

    void BM_ParseAndBuild (benchmark::State& state)
    {
        const auto catalogue = makeCatalogue ((int) state.range (0));
        const auto apps = makeInstalledApps();

        for (auto _ : state)
        {
            // Both results live inside the loop body, so their destruction is timed here, unlike
            // in BM_BuildOnly.
            auto parsed = CatalogueParser::parse (catalogue);
            auto list = ProductListBuilder::build (parsed.files, apps, "product 42", true);
            benchmark::DoNotOptimize (list.mainList.size());
        }

        setPerEntry (state);
    }

    void BM_BuildOnly (benchmark::State& state)
    {
        // Parsed once and kept const: each round works on its own copy, and the source stays the
        // same for the next.
        const auto parsed = CatalogueParser::parse (makeCatalogue ((int) state.range (0)));
        const auto apps = makeInstalledApps();

        for (auto _ : state)
        {
            // The program builds from the parsed entries themselves; the copy that this
            // loop needs to start each time afresh is not the build's cost.
            state.PauseTiming();
            auto files = parsed.files;
            state.ResumeTiming();

            auto list = ProductListBuilder::build (files, apps, "product 42", true);
            benchmark::DoNotOptimize (list.mainList.size());

            state.PauseTiming();
            // Emptied while the clock is stopped; otherwise the destructors at the end of the body
            // would free the contents in timed code.
            list = {};
            files.clear();
            state.ResumeTiming();
        }

        setPerEntry (state);
    }
}

// The three sizes are each ten times the last, and oN fits one linear coefficient over them; a
// large RMS in the report means that the times do not follow a straight line.
BENCHMARK (BM_NestingGuard)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond)->Complexity (benchmark::oN);
BENCHMARK (BM_JuceParse)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond)->Complexity (benchmark::oN);
BENCHMARK (BM_Parse)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond)->Complexity (benchmark::oN);
BENCHMARK (BM_ParseAndBuild)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond)->Complexity (benchmark::oN);
BENCHMARK (BM_BuildOnly)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond)->Complexity (benchmark::oN);

BENCHMARK_MAIN();
