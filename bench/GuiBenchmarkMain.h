#pragma once

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

/** The main of a benchmark program whose benchmarks need JUCE's message loop and GUI
    layer (components, fonts, images), in the place of BENCHMARK_MAIN(). */
#define FETCHWRIGHT_GUI_BENCHMARK_MAIN()                            \
    int main (int argc, char** argv)                               \
    {                                                              \
        const juce::ScopedJuceInitialiser_GUI gui;                 \
        benchmark::Initialize (&argc, argv);                       \
                                                                   \
        if (benchmark::ReportUnrecognizedArguments (argc, argv))   \
            return 1;                                              \
                                                                   \
        benchmark::RunSpecifiedBenchmarks();                       \
        benchmark::Shutdown();                                     \
        return 0;                                                  \
    }
