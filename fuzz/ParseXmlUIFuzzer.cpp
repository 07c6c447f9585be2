// The interface engine on arbitrary descriptions: any text builds something or nothing,
// without a crash, a hang or a leak.
//
// Covered: the XML guard, the whole parse (panels, restrictions, position expressions,
// every element type with its attributes, resources looked up by name, fonts, pictures,
// includes) and the widgets' construction, off screen. No display is needed, and none
// is used when there is one: nothing is put on screen.
//
// Not covered: web views. Each would start a web process (GTK, which needs a display, in
// a fork of this process that would report through the fuzzer's own exit hooks), so the
// engine builds each CustomWebBrowser as an inert placeholder here and no page is read;
// the web view's page builder has a target of its own (WebPageInliner). Painting and
// events are not driven either.

#include "FuzzSupport.h"

#include "PluginUI.h"

#include <juce_gui_basics/juce_gui_basics.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Started once and never shut down: JUCE's shutdown at exit would run after the
    // fuzzer has torn down what its singletons point at.
    static const bool started = (juce::initialiseJuce_GUI(), PluginUI::setWebViewsArePlaceholders (true), true);
    juce::ignoreUnused (started);

    PluginUI ui;
    ui.ParseXmlUI (fuzz_support::toText (data, size));
    return 0;
}
