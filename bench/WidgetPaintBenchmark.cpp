// Paints of the widgets whose cost follows a value from the description: a drop shadow's
// blur radius, a square button's icon size and an LED's width; and of the knobs, which
// repaint at every step of a drag.

#include "buttons/TvoSquareButton2.h"
#include "frames/TvoDropShadower.h"
#include "sliders/ImgRotaryKnob.h"
#include "sliders/TvoCustomKnob.h"
#include "switches/TvoRealisticLED.h"
#include "ResourceTable.h"
#include "GuiBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    void paintDropShadow (benchmark::State& state)
    {
        // Declared before the shadower, so that both components outlive it: locals are destroyed
        // in reverse order.
        juce::Component parent, target;
        parent.setBounds (0, 0, 800, 600);
        parent.setVisible (true);
        parent.addAndMakeVisible (target);
        // Leaves 300 pixels free at the left and right and 250 above and below, so a shadow of
        // radius 320 reaches past the parent's edges.
        target.setBounds (300, 250, 200, 100);

        TvoDropShadower shadower (target, juce::Colour (0x80000000), (int) state.range (0), { 2, 2 }, {});
        juce::Image image (juce::Image::ARGB, 800, 600, true);

        for (auto _ : state)
        {
            // Constructed inside the loop, so its set-up is part of the time. The image is not
            // cleared in between, and later paints blend over earlier ones.
            juce::Graphics g (image);
            parent.paintEntireComponent (g, false);
        }

        // Reports the radius the shadower holds, for comparison with the one requested in the
        // argument.
        state.counters["radius_drawn"] = (double) shadower.getShadow().radius;
    }

    void paintSquareButtonIcon (benchmark::State& state)
    {
        TvoSquareButton2 button ("icon", true);
        button.setSize (200, 100);
        button.image = juce::Image (juce::Image::ARGB, 64, 64, true);
        // The new image is fully transparent, so it is filled to give the icon opaque pixels.
        button.image.clear (button.image.getBounds(), juce::Colours::orange);
        // The source stays 64 x 64 and the button 200 x 100 while the requested icon size varies,
        // so an icon of 1000 is far larger than the button itself.
        button.imageWidth = button.imageHeight = (int) state.range (0);

        juce::Image image (juce::Image::ARGB, 200, 100, true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            button.paintEntireComponent (g, false);
        }
    }

    /** One paint of a 1024 x 768 interface holding a lit LED of the given width, centred
        on it: the glow's blur is the cost that follows the width. */
    void paintWideLED (benchmark::State& state)
    {
        juce::Component parent;
        parent.setBounds (0, 0, 1024, 768);
        parent.setVisible (true);

        TvoRealisticLED led;
        led.level = 1.0f;
        parent.addAndMakeVisible (led);
        const auto width = (int) state.range (0);
        // Width 40 gives the corner (492, 364). Width 20000 gives (-9488, -9616), so the LED then
        // covers the whole interface and extends far beyond it.
        led.setBounds (512 - width / 2, 384 - width / 2, width, width);

        juce::Image image (juce::Image::ARGB, 1024, 768, true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            parent.paintEntireComponent (g, false);
        }

        state.counters["glow_radius"] = (double) led.getGlowRadius();
    }

    /** Paints a 60 x 60 control once per iteration, its value stepping through 0 ... 1. */
    void paintThroughItsRange (benchmark::State& state, juce::Slider& control)
    {
        juce::Image image (juce::Image::ARGB, 60, 60, true);
        double value = 0.0;

        for (auto _ : state)
        {
            // The first paint shows 0.01, and the value returns to 0 once it has reached 1.
            // Changing it before each paint keeps the control from being drawn twice running at
            // the same value.
            value = value >= 1.0 ? 0.0 : value + 0.01;
            // No listeners are notified, so the loop times the value change and the paint without
            // any callbacks.
            control.setValue (value, juce::dontSendNotification);
            juce::Graphics g (image);
            control.paintEntireComponent (g, false);
        }
    }

    void paintCustomKnob (benchmark::State& state)
    {
        TvoCustomKnob knob (4.0f, false);
        knob.setSize (60, 60);
        // Has to match the sweep in paintThroughItsRange: over a range of 0 to 10, for example,
        // values up to 1 would turn the knob through only a tenth of its travel.
        knob.setRange (0.0, 1.0);
        knob.innerLabel = "dB";
        paintThroughItsRange (state, knob);
    }

    void paintImgRotaryKnob (benchmark::State& state)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource ("strip64_60x60_png", size);
        // The strip is decoded here, ahead of the timed loop, so the figures cover painting alone.
        ImgRotaryKnob knob (juce::ImageCache::getFromMemory (data, size), 64, false, false);
        knob.setSize (60, 60);
        paintThroughItsRange (state, knob);

        state.counters["frames"] = (double) knob.numFrames;
    }
}

// Each Arg makes a separate run and arrives as state.range (0).
BENCHMARK (paintDropShadow)->Arg (5)->Arg (10)->Arg (TvoDropShadower::maximumRadius)->Arg (320)->Unit (benchmark::kMillisecond);
BENCHMARK (paintSquareButtonIcon)->Arg (32)->Arg (1000)->Arg (TvoSquareButton2::maximumImageSize)->Unit (benchmark::kMicrosecond);
BENCHMARK (paintWideLED)->Arg (40)->Arg (128)->Arg (800)->Arg (1600)->Arg (20000)->Unit (benchmark::kMillisecond);
BENCHMARK (paintCustomKnob)->Unit (benchmark::kMicrosecond);
BENCHMARK (paintImgRotaryKnob)->Unit (benchmark::kMicrosecond);

FETCHWRIGHT_GUI_BENCHMARK_MAIN()
