#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

/**
    Hands X events that already wait in Xlib's own queue to JUCE's window event dispatch.

    JUCE 7.0.5's Linux message loop sleeps in poll() on the display connection's socket.
    Any round trip to the X server made outside that dispatch (a repaint, a pointer
    query) lets Xlib read whatever events arrived meanwhile into its queue; the socket is
    then empty, so those events wait until the next one reaches the socket. A close
    request or the pointer leaving a component could stay unhandled until the pointer
    moved again.

    Xlib calls an "after function" at the end of each of its requests, the only moments
    at which events can be read into its queue without being dispatched. While this
    object exists, that function looks at the queue's length (no request, no round trip)
    and, when events wait, posts one message that runs the dispatch JUCE registered for
    the connection. An idle program is woken by nothing. Without an X display it does
    nothing.
*/
class QueuedXEventDispatcher final
{
public:
    QueuedXEventDispatcher();
    ~QueuedXEventDispatcher();

    /** Runs JUCE's dispatch for the connection if Xlib holds events; on the message thread. */
    void dispatchQueuedEvents();

private:
    struct Hook;

    std::unique_ptr<Hook> hook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QueuedXEventDispatcher)
};
