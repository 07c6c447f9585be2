#include "XErrorTolerance.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace juce
{
    // In the project's JUCE library (juce_patches/): runs a web view's process when this
    // program was started as one, and otherwise lets the views start theirs by exec.
    bool juce_handleWebViewProcessArguments (int argc, const char* argv[], int& exitCode);
}

int main (int argc, char** argv)
{
    // A web view's process is this program again. It ends without exit handlers: the leak
    // reports of GTK and WebKit are not the tests'.
    if (int webProcessResult = 0; juce::juce_handleWebViewProcessArguments (argc, const_cast<const char**> (argv), webProcessResult))
        std::_Exit (webProcessResult);

    ::testing::InitGoogleTest (&argc, argv);

    // Components can be built, driven and painted into images without a window; the
    // message loop is pumped by the tests that need timers or posted messages.
    juce::ScopedJuceInitialiser_GUI gui;
    testing_support::tolerateXErrors();
    return RUN_ALL_TESTS();
}
