// The interface engine on arbitrary descriptions: any text builds something or nothing,
// without a crash, a hang or a leak. No display is needed: nothing is put on screen.

#include "FuzzSupport.h"

#include "PluginUI.h"

#include <juce_gui_basics/juce_gui_basics.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::ScopedJuceInitialiser_GUI gui;

    PluginUI ui;
    ui.ParseXmlUI (fuzz_support::toText (data, size));
    return 0;
}
