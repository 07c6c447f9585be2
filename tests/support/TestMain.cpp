#include "XErrorTolerance.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Components can be built, driven and painted into images without a window; the
    // message loop is pumped by the tests that need timers or posted messages.
    juce::ScopedJuceInitialiser_GUI gui;
    testing_support::tolerateXErrors();
    return RUN_ALL_TESTS();
}
