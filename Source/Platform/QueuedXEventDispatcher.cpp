// Xlib's declarations and JUCE's X11 window system are only visible with this set; it is
// kept to this one file so that X11's macros (None, Bool, Status, ...) stay out of the rest.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "QueuedXEventDispatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's own hook for running the callback registered for a descriptor, which plug-in
// hosts use; the program's loop has no other way in.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace
{
    ::Display* getOpenDisplay()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr && windowSystem->isX11Available() ? windowSystem->getDisplay() : nullptr;
    }
}

QueuedXEventDispatcher::QueuedXEventDispatcher()
{
    if (getOpenDisplay() != nullptr)
        startTimer (intervalMs);
}

QueuedXEventDispatcher::~QueuedXEventDispatcher()
{
    stopTimer();
}

void QueuedXEventDispatcher::timerCallback()
{
    auto* display = getOpenDisplay();

    if (display == nullptr)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    int connection = -1;

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        // QueuedAlready only counts what Xlib holds: no flush, no read, no round trip.
        if (x11->xEventsQueued (display, QueuedAlready) <= 0)
            return;

        connection = x11->xConnectionNumber (display);
    }

    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
}
