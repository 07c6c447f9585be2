#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

namespace testing_support
{
    /**
        JUCE installs an X error handler that ignores errors only inside a standalone
        application. A test binary is none, so Xlib's default handler would end the
        process whenever a window of another test process vanishes while JUCE asks
        about it (focus and stacking queries walk other clients' windows), which
        happens when window tests run side by side on one display. This installs the
        same ignoring handler. Does nothing without a display. Call after JUCE's GUI
        layer has been initialised.
    */
    inline void tolerateXErrors()
    {
        [[maybe_unused]] static const bool installed = []
        {
            if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
                return false;

            juce::Desktop::getInstance().getDisplays(); // makes JUCE load and open Xlib

            auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);

            if (xlib == nullptr)
                return false;

            using Handler = int (*) (void*, void*);
            using Setter = Handler (*) (Handler);

            if (auto* symbol = dlsym (xlib, "XSetErrorHandler"))
                reinterpret_cast<Setter> (symbol) ([] (void*, void*) { return 0; });

            dlclose (xlib);
            return true;
        }();
    }
}
