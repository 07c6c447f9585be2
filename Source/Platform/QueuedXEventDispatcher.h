#pragma once

#include <juce_events/juce_events.h>

/**
    Hands X events that already wait in Xlib's own queue to JUCE's window event dispatch.

    JUCE 7.0.5's Linux message loop sleeps in poll() on the display connection's socket.
    Any round trip to the X server made outside that dispatch (a repaint, a pointer
    query) lets Xlib read whatever events arrived meanwhile into its queue; the socket is
    then empty, so those events wait until the next one reaches the socket. A close
    request or the pointer leaving a component could stay unhandled until the pointer
    moved again.

    While it exists, a short timer on the message thread looks at Xlib's queue without
    touching the connection and, when events are queued, runs the dispatch that JUCE
    registered for the connection. Without an X display it does nothing.
*/
class QueuedXEventDispatcher final : private juce::Timer
{
public:
    QueuedXEventDispatcher();
    ~QueuedXEventDispatcher() override;

    /** How often Xlib's queue is looked at: the longest a stranded event waits. */
    static constexpr int intervalMs = 20;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QueuedXEventDispatcher)
};
