#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/**
    Fetches one http or https address as text on a thread of its own and hands the
    outcome to callback on the message thread:

    - the whole body, when the reply has status 200 and arrives complete;
    - "Error " followed by the status, for any other status;
    - "Error TIMEOUT" at the second tick of a one-second timer when nothing has been
      delivered by then. Nothing else comes from an address that does not start with
      "http", a server that cannot be reached, or a body that breaks off.

    A reply that arrives after "Error TIMEOUT" is still delivered, so the callback can
    be called twice. The request starts in the constructor.

    What is read is bounded in size and in time: a body longer than maxBodyBytes is not
    read on (nothing is delivered for it), and the whole request is cut off readLimitMs
    after the start, so that neither an endless body nor a trickling one can keep the
    thread reading or the memory growing.

    Destroying the worker drops whatever it has not yet delivered: the callback is never
    called afterwards. The request is cancelled and given at most 100 ms to end; a thread
    still inside it then finishes on its own, holding only its own share of the request,
    and its result goes nowhere. Create and destroy the worker on the message thread.
*/
class AsyncHttpStringGet final : private juce::ActionBroadcaster,
                                 private juce::ActionListener,
                                 private juce::Timer
{
public:
    /** Starts fetching url. The system always gives up after two seconds, whatever
        timeoutSeconds says. The defaults of the bounds are the catalogue's. */
    AsyncHttpStringGet (const juce::String& url, std::function<void (const juce::String&)> callback, int timeoutSeconds,
                        size_t maxBodyBytes = catalogueBodyLimit, int readLimitMs = lateReplyLimitMs);

    ~AsyncHttpStringGet() override;

    /** Receives the outcome on the message thread. */
    std::function<void (const juce::String&)> callback;

    /** The address being fetched. */
    const juce::String& getUrl() const noexcept      { return url; }

    /** True while the request's thread has not ended yet. */
    bool isRequestRunning() const;

    /** The connection time-out of the request and the number of timer ticks before
        "Error TIMEOUT". */
    static constexpr int giveUpSeconds = 2;

    /** The largest catalogue read. */
    static constexpr size_t catalogueBodyLimit = 4 * 1024 * 1024;

    /** The largest download counter reply read; the reply is never looked at. */
    static constexpr size_t counterBodyLimit = 4 * 1024;

    /** How long a reply may take in all, so that one arriving after "Error TIMEOUT" can
        still be delivered: 30 s from the start. */
    static constexpr int lateReplyLimitMs = 30000;

private:
    struct Request;

    void actionListenerCallback (const juce::String& message) override;
    void timerCallback() override;

    juce::String url;
    int timeoutSeconds = giveUpSeconds;
    int tickCount = 0;
    std::shared_ptr<Request> request;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncHttpStringGet)
};
