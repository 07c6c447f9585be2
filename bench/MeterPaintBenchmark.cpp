// Paints of the bar meters, which the engine repaints 30 times a second: a paint has to
// stay well under a millisecond, and a meter that did not change keeps its colour image.

#include "meters/TvoVuMeter2.h"
#include "meters/TvoVuMeter3.h"
#include "GuiBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // Levels that move like a signal's, so that partial segments and peaks come and go.
    float levelAt (int paint) { return 0.5f + 0.45f * std::sin ((float) paint * 0.37f); }

    void paintSegmentMeter (benchmark::State& state)
    {
        TvoVuMeter2 meter (30);
        meter.setSize (20, 200);
        meter.setSpecs (7, 2, 1);
        meter.holdPeak = true;
        meter.roundedStyle = state.range (0) != 0;

        juce::Image image (juce::Image::ARGB, 20, 200, true);
        int paint = 0;

        for (auto _ : state)
        {
            meter.level = levelAt (paint++);
            juce::Graphics g (image);
            meter.paintEntireComponent (g, false);
        }
    }

    void paintColourImageMeter (benchmark::State& state)
    {
        TvoVuMeter3 meter (30);
        meter.holdPeak = true;
        meter.orientation = (int) state.range (0);
        meter.setSize (20, 200);
        const auto* built = meter.getGradientImage().getPixelData();

        juce::Image image (juce::Image::ARGB, 20, 200, true);
        int paint = 0;

        for (auto _ : state)
        {
            meter.level = levelAt (paint++);
            juce::Graphics g (image);
            meter.paintEntireComponent (g, false);
        }

        // 1 when the paints used the image built at the resize, as they must.
        state.counters["image_kept"] = meter.getGradientImage().getPixelData() == built ? 1.0 : 0.0;
    }

    void resizeColourImageMeterToTheSameSize (benchmark::State& state)
    {
        TvoVuMeter3 meter (30);
        meter.setSize (20, 200);

        for (auto _ : state)
            meter.resized();
    }
}

BENCHMARK (paintSegmentMeter)->ArgName ("rounded")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (paintColourImageMeter)->ArgName ("orientation")->Arg (0)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (resizeColourImageMeterToTheSameSize)->Unit (benchmark::kMicrosecond);

FETCHWRIGHT_GUI_BENCHMARK_MAIN()
