// The interface engine on arbitrary descriptions: any text builds something or nothing,
// without a crash, a hang or a leak. No display is needed: nothing is put on screen.

#include "FuzzSupport.h"

#include "PluginUI.h"

#include <juce_gui_basics/juce_gui_basics.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Started once and never shut down: JUCE's shutdown at exit would run after the
    // fuzzer has torn down what its singletons point at.
    static const bool started = (juce::initialiseJuce_GUI(), true);
    juce::ignoreUnused (started);

    PluginUI ui;
    ui.ParseXmlUI (fuzz_support::toText (data, size));
    return 0;
}
