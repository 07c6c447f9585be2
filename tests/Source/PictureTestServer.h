/*
 * Answers HTTP requests from a background thread with replies that the test thread registers by
 * path. run() accepts a connection and serve() reads the request head, counts the path, copies the
 * matching reply and writes it. The lock guards the replies and the counts, the state both threads
 * use, and is released before anything is sent. A socket closes when serve() returns, except for
 * silent replies, whose sockets are kept until the server is destroyed.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace tile_tests
{
    /**
        A small HTTP/1.0 server on 127.0.0.1 with a port of its own, for picture
        downloads: each path answers with a fixed status, body and optional redirect;
        a silent path accepts the request and never answers; anything else is a 404
        with a short HTML body. One connection at a time, closed after each answer.
    */
    class PictureTestServer final : private juce::Thread
    {
    public:
        struct Reply
        {
            int status = 200;
            juce::MemoryBlock body;
            // Left empty, no Location header is sent; the status is not changed to match, so a
            // redirect needs both set.
            juce::String location;
            bool silent = false;
        };

        PictureTestServer() : juce::Thread ("picture test server")
        {
            // Port 0 lets the system choose a free one. If binding fails the thread never starts,
            // which is how isListening() can tell.
            if (listener.createListener (0, "127.0.0.1"))
                startThread();
        }

        ~PictureTestServer() override
        {
            // The thread uses the listener, so it has to end before the listener closes. Its waits
            // last 50 ms at a time, which lets it notice the request to stop.
            stopThread (5000);
            listener.close();
        }

        bool isListening() const { return isThreadRunning(); }

        // Replaces an earlier reply for the same path; requests already being answered keep the
        // copy they took.
        void setReply (const juce::String& path, Reply reply)
        {
            const juce::ScopedLock sl (lock);
            replies[path] = std::move (reply);
        }

        juce::String getUrl (const juce::String& path) const
        {
            return "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + path;
        }

        // Looks the path up with find, so asking about one never requested gives 0 and adds no
        // entry.
        int getRequestCount (const juce::String& path) const
        {
            const juce::ScopedLock sl (lock);
            const auto it = requests.find (path);
            return it == requests.end() ? 0 : it->second;
        }

        /** True once a request for the path has arrived. */
        bool waitForRequest (const juce::String& path, int timeoutMs = 5000) const
        {
            // Polls every 5 ms, about 1000 times for the default timeout. A timeout of 0 returns
            // false without looking.
            for (int waited = 0; waited < timeoutMs; waited += 5)
            {
                if (getRequestCount (path) > 0)
                    return true;

                juce::Thread::sleep (5);
            }

            return false;
        }

    private:
        void run() override
        {
            while (! threadShouldExit())
            {
                // Gives up after 50 ms without a connection so that the exit flag is checked
                // regularly.
                if (listener.waitUntilReady (true, 50) != 1)
                    continue;

                std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

                if (client != nullptr)
                    serve (std::move (client));
            }
        }

        void serve (std::unique_ptr<juce::StreamingSocket> client)
        {
            juce::String request;

            // The blank line ends the request head, which may arrive in several pieces. A request
            // body is not waited for.
            while (! request.contains ("\r\n\r\n") && ! threadShouldExit())
            {
                if (client->waitUntilReady (true, 50) != 1)
                    continue;

                char buffer[1024];
                const auto n = client->read (buffer, (int) sizeof (buffer), false);

                // The client closed the connection or reading failed: the request is dropped and
                // not counted.
                if (n <= 0)
                    return;

                request += juce::String::fromUTF8 (buffer, n);
            }

            // "GET /a.png HTTP/1.0" yields "/a.png". A query stays part of the path, so it has to
            // be registered with it.
            const auto path = request.upToFirstOccurrenceOf ("\r\n", false, false)
                                     .fromFirstOccurrenceOf (" ", false, false)
                                     .upToFirstOccurrenceOf (" ", false, false);
            // Made by copy construction: JUCE's MemoryBlock assignment of an empty block
            // hands memcpy a null pointer.
            const auto reply = [this, &path]
            {
                const juce::ScopedLock sl (lock);
                // Counted before the answer is written and for unknown paths too, so
                // waitForRequest() may return while the client is still waiting.
                ++requests[path];

                if (const auto it = replies.find (path); it != replies.end())
                    return Reply (it->second);

                // 35 is the length of the HTML text without its closing zero.
                return Reply { 404, juce::MemoryBlock ("<html><body>Not found</body></html>", 35), {}, false };
            }();

            if (reply.silent)
            {
                // Keeping the socket alive holds the connection open, so the client sees silence
                // and not a close, while the server goes on to the next one.
                silentClients.push_back (std::move (client));
                return;
            }

            juce::String head;
            head << "HTTP/1.0 " << reply.status << " Test\r\n"
                 << "Content-Length: " << (int) reply.body.getSize() << "\r\n"
                 << "Connection: close\r\n";

            if (reply.location.isNotEmpty())
                head << "Location: " << reply.location << "\r\n";

            head << "\r\n";

            client->write (head.toRawUTF8(), (int) head.getNumBytesAsUTF8());

            if (reply.body.getSize() > 0)
                client->write (reply.body.getData(), (int) reply.body.getSize());
        }

        juce::StreamingSocket listener;
        juce::CriticalSection lock;
        std::map<juce::String, Reply> replies;
        std::map<juce::String, int> requests;
        std::vector<std::unique_ptr<juce::StreamingSocket>> silentClients;

        JUCE_DECLARE_NON_COPYABLE (PictureTestServer)
    };
}
