#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>

/**
    One HTTP or HTTPS GET on libcurl's easy interface, run by perform() on the calling
    thread, that any other thread may cancel at any moment.

    Redirects (301, 302, 303, 307, 308 with a Location) are followed here rather than by
    libcurl, so that the response headers this class reports are always those of the
    final response: at most maxRedirects hops, http and https only. Certificates and
    host names are always verified. The server's header bytes are never taken as text:
    the fields are read from them as bytes, the way libcurl reads them.

    cancel() shuts the transfer's sockets down, so that a transfer blocked on a silent
    server returns at once instead of at libcurl's next progress check.
*/
class HttpTransfer final
{
public:
    /** How perform() ended. */
    enum class Outcome
    {
        complete,   ///< the final response arrived whole
        failed,     ///< no connection, TLS refused, too many redirects, the body broke off, or out of time
        stopped,    ///< onResponse or onData returned false
        cancelled   ///< cancel() was called
    };

    /** The address must be absolute; connectTimeoutMs bounds the TCP (and TLS) connect of
        each hop, 0 meaning libcurl's default; receiveBufferSize is libcurl's receive buffer,
        the largest piece onData is given. */
    HttpTransfer (const juce::String& address, int connectTimeoutMs, size_t receiveBufferSize = 64 * 1024);
    ~HttpTransfer();

    /** Called once, on perform()'s thread, when the headers of the final response are in:
        the status code and the length libcurl frames the body by (-1 when it has none:
        no Content-Length, one it does not take, or a transfer coding beside it). Returning
        false ends the transfer with Outcome::stopped before any of the body is read. */
    std::function<bool (int statusCode, juce::int64 contentLength)> onResponse;

    /** Called on perform()'s thread with each piece of the final response's body. Returning
        false ends the transfer with Outcome::stopped. */
    std::function<bool (const char* data, size_t size)> onData;

    /** Extra request header lines ("Name: value"). Set before perform(). */
    juce::StringArray extraHeaders;

    /** The bound on the whole transfer, every hop and the body included, from the start
        of perform(); 0 (the default) means none. Set before perform(). */
    int totalTimeoutMs = 0;

    /** Runs the transfer; blocks until it ends. Call it once. */
    Outcome perform();

    /** Ends a running (or not yet started) perform() as soon as possible; any thread. */
    void cancel();

    bool wasCancelled() const noexcept     { return cancelled.load(); }

    /** libcurl's error text for a failed transfer, for diagnostics. */
    juce::String getErrorText() const      { return errorText; }

    static constexpr int maxRedirects = 5;

    /** The address with every byte that may not stand in one as it is (spaces, control
        characters, bytes beyond ASCII, a '%' that starts no escape, and "<>\"\\^`{|}")
        percent-encoded; escapes already there are kept, so encoding twice changes nothing. */
    static juce::String escapeAddress (const juce::String& address);

    /** True for an address that starts with "http://" or "https://", ignoring case. */
    static bool isHttpAddress (const juce::String& address);

private:
    struct Callbacks;

    juce::String address;
    int connectTimeoutMs;
    size_t receiveBufferSize;
    juce::String errorText;

    std::atomic<bool> cancelled { false };
    std::mutex socketLock;
    std::set<int> openSockets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HttpTransfer)
};
