#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

/**
    A real HTTP/1.1 server on 127.0.0.1 for tests and benchmarks, with a scripted reply
    per path. It listens on a free port from construction to destruction; every
    connection is served on a thread of its own, one request per connection
    ("Connection: close").

    @code
    LoopbackHttpServer server;
    server.setReply ("/catalogue.xml", LoopbackHttpServer::Reply::text ("<Downloads/>"));
    server.setReply ("/gone.zip", LoopbackHttpServer::Reply::htmlError (404));
    server.setReply ("/slow", LoopbackHttpServer::Reply::delayed (2500, LoopbackHttpServer::makeBody (100)));
    server.setReply ("/endless", LoopbackHttpServer::Reply::endlessChunks (65536));
    server.setReply ("/odd", LoopbackHttpServer::Reply::raw (head, body));   // any bytes as status line and headers

    fetch (server.getUrl ("/catalogue.xml?x=1"));   // "http://127.0.0.1:<port>/catalogue.xml?x=1"
    EXPECT_TRUE (server.waitForRequests (1));
    EXPECT_EQ (server.countRequests ("/catalogue.xml"), 1);
    fetch (server.getRefusedUrl ("/x"));            // a port on which nothing listens
    @endcode

    Paths are matched without their query; an unknown path gets 404 with an HTML page.
    A reply can be changed at any time; it applies to the requests that arrive after.
    Destroying the server ends every connection at once (silent and stalled ones too).
*/
class LoopbackHttpServer final
{
public:
    /** What the server does with a request. Build one with the static helpers, then
        adjust the fields if needed. */
    struct Reply
    {
        enum class Cut
        {
            close,   ///< the connection is closed normally after cutAfter body bytes
            reset,   ///< the connection is reset (TCP RST) after cutAfter body bytes
            stall    ///< nothing more is sent after cutAfter body bytes, until the client leaves
        };

        int status = 200;
        juce::MemoryBlock body;
        juce::int64 generatedSize = -1;   ///< >= 0: the body is this many makeBody() bytes, made while sending
        juce::String contentType = "application/octet-stream";
        juce::StringArray headers;        ///< extra header lines, "Name: value"
        bool sendLength = true;           ///< false: no Content-Length; the body ends with the connection
        juce::int64 announcedLength = -1; ///< >= 0: the Content-Length sent, whatever the body's real size
        int delayMs = 0;                  ///< wait before the status line; negative: never answer
        juce::int64 cutAfter = -1;        ///< >= 0: only this many body bytes are sent, then the cut
        Cut cut = Cut::close;
        size_t chunkSize = 0;             ///< > 0: the body goes out in pieces of this size ...
        int chunkIntervalMs = 0;          ///< ... with this pause between them
        bool chunked = false;             ///< the body goes out with "Transfer-Encoding: chunked", no Content-Length
        bool endless = false;             ///< the body is makeBody() bytes that never end, until the client leaves
                                          ///< (or, for a client without limits, break off after 256 MiB)
        juce::MemoryBlock rawHead;        ///< not empty: sent byte for byte in place of the status line and the
                                          ///< headers made from the fields above (the blank line is its own)

        /** 200 with the given body and its length. */
        static Reply ok (const juce::MemoryBlock& body);
        /** 200 with a text body (UTF-8). */
        static Reply text (const juce::String& text, const juce::String& contentType = "text/plain; charset=utf-8");
        /** The given status (404, 500, ...) with a small HTML page as its body. */
        static Reply htmlError (int status);
        /** 200 with the body, after a pause before the status line. */
        static Reply delayed (int delayMs, const juce::MemoryBlock& body);
        /** 200 with the body and no Content-Length; the end of the connection ends the body. */
        static Reply withoutLength (const juce::MemoryBlock& body);
        /** 200 announcing announcedLength bytes but sending only the body, then closing. */
        static Reply announcingMore (const juce::MemoryBlock& body, juce::int64 announcedLength);
        /** 200 announcing the whole body, resetting the connection after the first bytes. */
        static Reply resetAfter (const juce::MemoryBlock& body, juce::int64 bytes);
        /** 200 announcing the whole body, sending only the first bytes, then nothing more. */
        static Reply stallAfter (const juce::MemoryBlock& body, juce::int64 bytes);
        /** Accepts the connection, reads the request and never answers. */
        static Reply silent();
        /** A redirect to location (an absolute address or a path on this server). */
        static Reply redirect (const juce::String& location, int status = 302);
        /** 200 with a body of size makeBody() bytes generated on the fly (no memory held). */
        static Reply generated (juce::int64 size);
        /** 200 with the body sent in pieces, with a pause between them. */
        static Reply trickle (const juce::MemoryBlock& body, size_t chunkSize, int intervalMs);
        /** The head's bytes exactly as given (status line, header lines and the blank line,
            any bytes at all), then the body's bytes unframed, then the connection closes. */
        static Reply raw (const juce::MemoryBlock& head, const juce::MemoryBlock& body = {});
        /** 200 with a chunked body that never ends: pieces of chunkSize bytes, with a pause
            of intervalMs between them (0: as fast as the client reads). */
        static Reply endlessChunks (size_t chunkSize, int intervalMs = 0);
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    /** Sets the reply for a path ("/file.bin"; no query). */
    void setReply (const juce::String& path, const Reply& reply);

    int getPort() const noexcept                     { return port; }

    /** "http://127.0.0.1:<port>" followed by pathAndQuery. */
    juce::String getUrl (const juce::String& pathAndQuery) const;

    /** An address on 127.0.0.1 whose port is held closed while the server lives, so that
        connecting to it is refused. */
    juce::String getRefusedUrl (const juce::String& pathAndQuery) const;

    /** The request targets (path and query) in order of arrival. */
    juce::StringArray getRequests() const;

    /** The whole head (request line and headers) of the request with this index. */
    juce::String getRequestHead (int index) const;

    /** The number of requests for a path (matched without the query). */
    int countRequests (const juce::String& path) const;

    /** Waits until at least count requests have arrived in all. */
    bool waitForRequests (int count, int timeoutMs = 5000) const;

    /** The number of connections being served right now. */
    int getActiveConnections() const;

    /** Waits until no connection is being served, i.e. every client has been answered
        or has gone away. */
    bool waitUntilIdle (int timeoutMs = 5000) const;

    /** The body bytes sent so far, over all connections. */
    juce::int64 getBodyBytesSent() const noexcept    { return bodyBytesSent.load(); }

    /** Deterministic bytes: the first size bytes of the pattern that generated() sends. */
    static juce::MemoryBlock makeBody (size_t size);

private:
    struct Connection
    {
        int socket = -1;
        std::thread thread;
        std::atomic<bool> done { false };
    };

    void acceptConnections();
    void serve (Connection& connection);
    void respond (int socket, const Reply& reply);
    bool sendBody (int socket, const Reply& reply, juce::int64 bodySize);
    bool waitWhileConnected (int socket, int milliseconds) const;
    void closeConnection (Connection& connection, bool reset);
    void reapFinishedConnections();

    int listener = -1, refusedSocket = -1;
    int port = 0, refusedPort = 0;
    int wakePipe[2] = { -1, -1 };
    std::atomic<bool> stopping { false };
    std::atomic<juce::int64> bodyBytesSent { 0 };
    std::thread acceptThread;

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::map<juce::String, Reply> replies;
    juce::StringArray requestTargets, requestHeads;
    std::list<std::unique_ptr<Connection>> connections;
    int activeConnections = 0;

    JUCE_DECLARE_NON_COPYABLE (LoopbackHttpServer)
};
