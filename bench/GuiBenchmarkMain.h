#pragma once

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace juce
{
    // In the project's JUCE library (juce_patches/): runs a web view's process when this
    // program was started as one, and otherwise lets the views start theirs by exec.
    bool juce_handleWebViewProcessArguments (int argc, const char* argv[], int& exitCode);
}

/** The main of a benchmark program whose benchmarks need JUCE's message loop and GUI
    layer (components, fonts, images), in the place of BENCHMARK_MAIN(). A web view's
    process is the program again, which then runs only that. */
#define FETCHWRIGHT_GUI_BENCHMARK_MAIN()                                                      \
    int main (int argc, char** argv)                                                         \
    {                                                                                        \
        if (int webProcessResult = 0;                                                        \
            juce::juce_handleWebViewProcessArguments (argc, const_cast<const char**> (argv),  \
                                                      webProcessResult))                     \
            std::_Exit (webProcessResult);                                                   \
                                                                                             \
        const juce::ScopedJuceInitialiser_GUI gui;                                           \
        benchmark::Initialize (&argc, argv);                                                 \
                                                                                             \
        if (benchmark::ReportUnrecognizedArguments (argc, argv))                             \
            return 1;                                                                        \
                                                                                             \
        benchmark::RunSpecifiedBenchmarks();                                                 \
        benchmark::Shutdown();                                                               \
        return 0;                                                                            \
    }
