/*
 * Answers one HTTP request per loopback connection with a scripted reply, so that tests can meet
 * slow, cut, endless or missing answers. The accept thread gives each connection a serving thread,
 * which reads the head, copies the reply for its path, sends it and closes the socket. One mutex
 * guards the replies, the request log, the connection list and the active count, and a condition
 * variable announces changes to the log and the count. At shutdown a pipe and socket shutdowns
 * wake the sleeping threads, which are joined before the shared descriptors are closed.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
    constexpr size_t patternPeriod = 1 << 20;
    constexpr juce::int64 endlessBodyBound = 256 * 1024 * 1024;

    // Built once, on first use; the language makes that initialisation safe when several serving
    // threads arrive together. Afterwards the bytes are only read, so no lock is needed.
    const std::vector<char>& pattern()
    {
        static const std::vector<char> bytes = []
        {
            std::vector<char> b (patternPeriod);

            // Depends on the index alone, so every run gives the same bytes: index 0 gives 0 and
            // index 1 gives 239, the low byte of 2654435761 >> 11.
            for (size_t i = 0; i < patternPeriod; ++i)
                b[i] = (char) (juce::uint8) ((i * 2654435761u) >> 11);

            return b;
        }();

        return bytes;
    }

    // A status not listed still gets a well-formed line: 418 becomes "418 Status".
    juce::String reasonPhrase (int status)
    {
        switch (status)
        {
            case 200: return "OK";
            case 301: return "Moved Permanently";
            case 302: return "Found";
            case 303: return "See Other";
            case 307: return "Temporary Redirect";
            case 308: return "Permanent Redirect";
            case 400: return "Bad Request";
            case 403: return "Forbidden";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            case 503: return "Service Unavailable";
            default:  return "Status";
        }
    }

    // Returns true only when every byte was handed to the kernel. The poll has no time limit; the
    // destructor ends it by shutting the socket down, which raises the hang-up flags checked
    // below. A client that closes just its sending side counts as gone too.
    bool sendAll (int socket, const char* data, size_t size)
    {
        while (size > 0)
        {
            // Waits for room while watching for the client's end to close. A client that
            // closes with nothing unread sends no reset; with its window shut, a blocking
            // send would then wait until the kernel drops the orphan (a minute).
            pollfd fd { socket, POLLOUT | POLLRDHUP, 0 };

            if (::poll (&fd, 1, -1) < 0)
            {
                if (errno == EINTR)
                    continue;

                return false;
            }

            if ((fd.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0)
                return false;

            // MSG_DONTWAIT keeps the waiting in the poll above, where a closing client is noticed;
            // MSG_NOSIGNAL turns a broken connection into an error instead of a SIGPIPE that would
            // end the test process.
            const auto done = ::send (socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);

            if (done < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;

            if (done <= 0)
                return false;

            // A send may take only part of the data, so the rest goes round again: 3000 of 10000
            // bytes taken leaves 7000.
            data += done;
            size -= (size_t) done;
        }

        return true;
    }

    // The byte count leaves out the terminating zero, so the body and its Content-Length hold the
    // text alone.
    juce::MemoryBlock utf8 (const juce::String& text)
    {
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    /** A TCP socket bound to 127.0.0.1 on a free port; -1 on failure. */
    int bindLoopbackSocket (int& portOut)
    {
        const auto s = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

        if (s < 0)
            return -1;

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free one; getsockname then reads back which it was, in
        // network byte order. portOut is written only on success.
        address.sin_port = 0;

        socklen_t length = sizeof (address);

        if (::bind (s, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
            || ::getsockname (s, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        {
            ::close (s);
            return -1;
        }

        portOut = ntohs (address.sin_port);
        return s;
    }
}

//==============================================================================
LoopbackHttpServer::Reply LoopbackHttpServer::Reply::ok (const juce::MemoryBlock& body)
{
    Reply r;
    r.body = body;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::text (const juce::String& text, const juce::String& contentType)
{
    auto r = ok (utf8 (text));
    r.contentType = contentType;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::htmlError (int status)
{
    const auto title = juce::String (status) + " " + reasonPhrase (status);
    auto r = text ("<!DOCTYPE html>\n<html><head><title>" + title + "</title></head>"
                   "<body><h1>" + title + "</h1><p>The server could not deliver this file.</p></body></html>\n",
                   "text/html; charset=utf-8");
    // Set after the call, because text() builds a reply with the default status 200.
    r.status = status;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::delayed (int delayMs, const juce::MemoryBlock& body)
{
    auto r = ok (body);
    r.delayMs = delayMs;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::withoutLength (const juce::MemoryBlock& body)
{
    // With neither a length nor chunks, closing the connection is the client's only sign that the
    // body is complete.
    auto r = ok (body);
    r.sendLength = false;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::announcingMore (const juce::MemoryBlock& body, juce::int64 announcedLength)
{
    auto r = ok (body);
    r.announcedLength = announcedLength;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::resetAfter (const juce::MemoryBlock& body, juce::int64 bytes)
{
    auto r = ok (body);
    // The announced length stays that of the whole body: with 1000 bytes and a cut after 300, the
    // client is told 1000 and sent 300.
    r.cutAfter = bytes;
    r.cut = Cut::reset;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::stallAfter (const juce::MemoryBlock& body, juce::int64 bytes)
{
    auto r = ok (body);
    r.cutAfter = bytes;
    r.cut = Cut::stall;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::silent()
{
    Reply r;
    // A negative delay makes respond() wait for the client to leave without sending even a status
    // line.
    r.delayMs = -1;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::redirect (const juce::String& location, int status)
{
    auto r = text ("<html><body>Moved to <a href=\"" + location + "\">here</a></body></html>", "text/html");
    r.status = status;
    r.headers.add ("Location: " + location);
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::generated (juce::int64 size)
{
    Reply r;
    // The body block stays empty; sendBody() reads straight from the shared pattern, so even a
    // huge size costs no memory.
    r.generatedSize = size;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::trickle (const juce::MemoryBlock& body, size_t chunkSize, int intervalMs)
{
    auto r = ok (body);
    // The pause needs a chunk size above 0; with 0, sendBody() ignores the interval. These pieces
    // are separate sends, not HTTP chunks, and the Content-Length is still announced.
    r.chunkSize = chunkSize;
    r.chunkIntervalMs = intervalMs;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::endlessChunks (size_t chunkSize, int intervalMs)
{
    Reply r;
    r.endless = true;
    r.chunked = true;
    r.sendLength = false;
    // At least 1, since a chunk size of 0 means "no limit" to sendBody() and would also switch off
    // the pause.
    r.chunkSize = juce::jmax ((size_t) 1, chunkSize);
    r.chunkIntervalMs = intervalMs;
    return r;
}

juce::MemoryBlock LoopbackHttpServer::makeBody (size_t size)
{
    juce::MemoryBlock block (size);
    auto* bytes = static_cast<char*> (block.getData());
    const auto& source = pattern();

    // Wraps by the same rule as sendBody(), so a test can compare a generated download with
    // makeBody() of the same size: byte 1048576 equals byte 0 in both.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = source[i % patternPeriod];

    return block;
}

//==============================================================================
LoopbackHttpServer::LoopbackHttpServer()
{
    listener = bindLoopbackSocket (port);
    // Keeping the socket bound reserves the port, so no other program can begin to listen there
    // while a test expects a refusal.
    refusedSocket = bindLoopbackSocket (refusedPort);   // bound, never listening: connections are refused

    const auto pipeOk = ::pipe2 (wakePipe, O_CLOEXEC) == 0;

    // On failure no thread is started; the destructor copes with that by testing joinable() and
    // skipping descriptors that are still -1.
    if (listener < 0 || refusedSocket < 0 || ! pipeOk || ::listen (listener, 128) != 0)
    {
        jassertfalse;   // no loopback networking on this machine
        return;
    }

    acceptThread = std::thread ([this] { acceptConnections(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Set before the wake-up byte is written, so that a thread woken by it finds the flag already
    // true.
    stopping = true;

    // Nobody reads this byte, so the pipe stays readable and one write wakes the accept thread and
    // every waiting connection.
    if (wakePipe[1] >= 0)
        (void) ::write (wakePipe[1], "x", 1);

    {
        const std::lock_guard<std::mutex> l (lock);

        // Shutting down wakes threads blocked in recv() or in sendAll()'s poll, which don't watch
        // the pipe. The descriptors are left for their own threads to close; -1 marks one already
        // closed.
        for (auto& c : connections)
            if (c->socket >= 0)
                ::shutdown (c->socket, SHUT_RDWR);
    }

    // Joined before the list is taken: from here on no connection can be added, and each one in
    // the list has its thread assigned.
    if (acceptThread.joinable())
        acceptThread.join();

    std::list<std::unique_ptr<Connection>> remaining;

    {
        const std::lock_guard<std::mutex> l (lock);
        remaining.swap (connections);
    }

    // Joined without the lock, because each serving thread needs it in closeConnection() and would
    // otherwise never finish.
    for (auto& c : remaining)
        if (c->thread.joinable())
            c->thread.join();

    // Closed last, as the threads joined above were still polling the listener and the pipe.
    for (auto fd : { listener, refusedSocket, wakePipe[0], wakePipe[1] })
        if (fd >= 0)
            ::close (fd);
}

void LoopbackHttpServer::setReply (const juce::String& path, const Reply& reply)
{
    const std::lock_guard<std::mutex> l (lock);
    // Stores a copy, replacing an earlier reply for the path. Requests being answered go on with
    // the copy serve() took.
    replies[path] = reply;
}

juce::String LoopbackHttpServer::getUrl (const juce::String& pathAndQuery) const
{
    return "http://127.0.0.1:" + juce::String (port) + pathAndQuery;
}

juce::String LoopbackHttpServer::getRefusedUrl (const juce::String& pathAndQuery) const
{
    return "http://127.0.0.1:" + juce::String (refusedPort) + pathAndQuery;
}

juce::StringArray LoopbackHttpServer::getRequests() const
{
    const std::lock_guard<std::mutex> l (lock);
    return requestTargets;
}

juce::String LoopbackHttpServer::getRequestHead (int index) const
{
    const std::lock_guard<std::mutex> l (lock);
    // Heads and targets are added together under the lock, so an index from getRequests() fits
    // here. An index out of range gives an empty string.
    return requestHeads[index];
}

int LoopbackHttpServer::countRequests (const juce::String& path) const
{
    const std::lock_guard<std::mutex> l (lock);
    int count = 0;

    // Drops the query as serve() does, so "/a?x=1" and "/a?x=2" both count for "/a"; a path passed
    // in with a query matches nothing.
    for (const auto& target : requestTargets)
        if (target.upToFirstOccurrenceOf ("?", false, false) == path)
            ++count;

    return count;
}

bool LoopbackHttpServer::waitForRequests (int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> l (lock);
    // Counts all requests since construction, not since this call, and returns at once if enough
    // are there. A request is logged before its reply goes out, so true doesn't mean it has been
    // answered.
    return changed.wait_for (l, std::chrono::milliseconds (timeoutMs), [&] { return requestTargets.size() >= count; });
}

int LoopbackHttpServer::getActiveConnections() const
{
    const std::lock_guard<std::mutex> l (lock);
    return activeConnections;
}

bool LoopbackHttpServer::waitUntilIdle (int timeoutMs) const
{
    std::unique_lock<std::mutex> l (lock);
    // Also true when no client has connected yet; a test that has just started one should call
    // waitForRequests() first.
    return changed.wait_for (l, std::chrono::milliseconds (timeoutMs), [&] { return activeConnections == 0; });
}

//==============================================================================
void LoopbackHttpServer::acceptConnections()
{
    while (! stopping)
    {
        pollfd fds[2] = { { listener, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };

        // The one-second limit lets finished threads be collected even when no new client comes.
        // After an interrupting signal the revents are still 0, so the loop simply goes round.
        if (::poll (fds, 2, 1000) < 0 && errno != EINTR)
            break;

        reapFinishedConnections();

        if (stopping || (fds[1].revents & POLLIN) != 0)
            break;

        if ((fds[0].revents & POLLIN) == 0)
            continue;

        const auto socket = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

        if (socket < 0)
            continue;

        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        // The list takes over ownership below. The plain pointer stays valid, since list nodes
        // don't move and only this thread reaps them while the server runs.
        auto* c = connection.get();

        {
            const std::lock_guard<std::mutex> l (lock);
            connections.push_back (std::move (connection));
            // Counted before the serving thread starts, so its decrement in closeConnection()
            // can't come first.
            ++activeConnections;
        }

        c->thread = std::thread ([this, c] { serve (*c); });
    }
}

void LoopbackHttpServer::reapFinishedConnections()
{
    std::list<std::unique_ptr<Connection>> finished;

    {
        const std::lock_guard<std::mutex> l (lock);

        for (auto it = connections.begin(); it != connections.end();)
        {
            // The iterator steps on before its node is moved to the other list; otherwise the loop
            // would carry on through finished.
            if ((*it)->done.load())
                finished.splice (finished.end(), connections, it++);
            else
                ++it;
        }
    }

    // These threads have set done as their last act, so each join is short.
    for (auto& c : finished)
        if (c->thread.joinable())
            c->thread.join();
}

void LoopbackHttpServer::serve (Connection& connection)
{
    const auto socket = connection.socket;
    std::string head;
    char buffer[4096];
    bool reset = false;

    // Searches the whole head each time, as the blank line may be split between two reads. A
    // client that leaves early, or sends 65536 bytes without a blank line, is closed without a
    // reply or a log entry.
    while (head.find ("\r\n\r\n") == std::string::npos && head.size() < 65536)
    {
        const auto received = ::recv (socket, buffer, sizeof (buffer), 0);

        if (received < 0 && errno == EINTR)
            continue;

        if (received <= 0)
            break;

        head.append (buffer, (size_t) received);
    }

    const auto end = head.find ("\r\n\r\n");

    if (end != std::string::npos && ! stopping)
    {
        const auto headText = juce::String::fromUTF8 (head.data(), (int) end);
        const auto requestLine = headText.upToFirstOccurrenceOf ("\r\n", false, false);
        // "GET /a.bin?x=1 HTTP/1.1" gives the target "/a.bin?x=1", which is logged, and the path
        // "/a.bin", which picks the reply.
        const auto target = requestLine.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
        const auto path = target.upToFirstOccurrenceOf ("?", false, false);

        Reply reply;

        {
            const std::lock_guard<std::mutex> l (lock);
            requestTargets.add (target);
            requestHeads.add (headText);

            const auto found = replies.find (path);
            // Copied so that the lock is free during the sending, which can last as long as the
            // client likes, and setReply() can't change a reply halfway.
            reply = found != replies.end() ? found->second : Reply::htmlError (404);
        }

        changed.notify_all();

        respond (socket, reply);
        reset = reply.cutAfter >= 0 && reply.cut == Reply::Cut::reset;
    }

    closeConnection (connection, reset);
}

void LoopbackHttpServer::respond (int socket, const Reply& reply)
{
    if (reply.delayMs < 0)
    {
        waitWhileConnected (socket, -1);
        return;
    }

    // A client that leaves during the pause, or a server that is stopping, gets no head at all.
    if (reply.delayMs > 0 && ! waitWhileConnected (socket, reply.delayMs))
        return;

    const auto bodySize = reply.generatedSize >= 0 ? reply.generatedSize : (juce::int64) reply.body.getSize();

    juce::String head;
    head << "HTTP/1.1 " << reply.status << " " << reasonPhrase (reply.status) << "\r\n"
         << "Content-Type: " << reply.contentType << "\r\n";

    // Chunked framing wins over any length. Otherwise an announced length replaces the real one,
    // so 10 bytes may go out under "Content-Length: 50".
    if (reply.chunked)
        head << "Transfer-Encoding: chunked\r\n";
    else if (reply.sendLength)
        head << "Content-Length: " << (reply.announcedLength >= 0 ? reply.announcedLength : bodySize) << "\r\n";

    head << "Connection: close\r\n";

    for (const auto& line : reply.headers)
        head << line << "\r\n";

    head << "\r\n";

    if (! sendAll (socket, head.toRawUTF8(), head.getNumBytesAsUTF8()))
        return;

    if (! sendBody (socket, reply, bodySize))
        return;

    // Reached only when all the bytes before the cut were sent; the connection then stays open and
    // quiet until the client leaves or the server stops.
    if (reply.cutAfter >= 0 && reply.cut == Reply::Cut::stall)
        waitWhileConnected (socket, -1);
}

bool LoopbackHttpServer::sendBody (int socket, const Reply& reply, juce::int64 bodySize)
{
    // A cut beyond the end doesn't lengthen the body: 10 bytes with a cut after 100 still send 10.
    auto toSend = reply.cutAfter >= 0 ? juce::jmin (reply.cutAfter, bodySize) : bodySize;

    // "Endless" to any client that keeps a sane limit; the bound only keeps a client
    // without one from taking the machine's memory, and the body then breaks off.
    if (reply.endless)
        toSend = endlessBodyBound;

    const auto* bytes = static_cast<const char*> (reply.body.getData());
    const auto& generated = pattern();
    juce::int64 sent = 0;

    while (sent < toSend)
    {
        auto piece = (size_t) juce::jmin ((juce::int64) (reply.chunkSize > 0 ? reply.chunkSize : patternPeriod), toSend - sent);
        const char* from = nullptr;

        if (reply.generatedSize >= 0 || reply.endless)
        {
            const auto offset = (size_t) (sent % (juce::int64) patternPeriod);
            // Stops at the end of the pattern so the read stays inside it. With a chunk size of
            // 1000000 the second piece starts at offset 1000000 and has only 48576 bytes; the
            // third starts again at 0.
            piece = juce::jmin (piece, patternPeriod - offset);
            from = generated.data() + offset;
        }
        else
        {
            from = bytes + sent;
        }

        if (reply.chunked)
        {
            // Each chunk is preceded by its size in hexadecimal, so 65536 bytes are announced as
            // "10000".
            const auto size = juce::String::toHexString ((juce::int64) piece) + "\r\n";

            if (! sendAll (socket, size.toRawUTF8(), size.getNumBytesAsUTF8()))
                return false;
        }

        if (! sendAll (socket, from, piece) || (reply.chunked && ! sendAll (socket, "\r\n", 2)))
            return false;

        sent += (juce::int64) piece;
        // Counts body bytes only, without chunk sizes and line ends, and only once the whole piece
        // has gone out.
        bodyBytesSent += (juce::int64) piece;

        // No pause after the last piece, so the end of the body isn't held back.
        if (reply.chunkSize > 0 && reply.chunkIntervalMs > 0 && sent < toSend
            && ! waitWhileConnected (socket, reply.chunkIntervalMs))
            return false;
    }

    // The last chunk; a chunked body that is cut short never sends it.
    if (reply.chunked && reply.cutAfter < 0 && ! reply.endless)
        return sendAll (socket, "0\r\n\r\n", 5);

    return true;
}

// Returns true only when the time has run out with the client still there; false means the client
// left, the server is stopping or poll failed. Negative milliseconds set no limit, so the result
// can then only be false.
bool LoopbackHttpServer::waitWhileConnected (int socket, int milliseconds) const
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (! stopping)
    {
        auto timeout = -1;

        if (milliseconds >= 0)
        {
            // Cut to whole milliseconds, so a remainder of 0.6 counts as over and the wait may end
            // just under a millisecond early.
            timeout = (int) (deadline - juce::Time::getMillisecondCounterHiRes());

            if (timeout <= 0)
                return true;
        }

        pollfd fds[2] = { { socket, POLLIN | POLLRDHUP, 0 }, { wakePipe[0], POLLIN, 0 } };

        if (::poll (fds, 2, timeout) < 0)
        {
            if (errno == EINTR)
                continue;

            return false;
        }

        if (fds[1].revents != 0)
            return false;

        if (fds[0].revents != 0)
        {
            char scratch[1024];
            // Takes in whatever the client still sends; left unread, it would make every poll
            // return at once and the loop would spin.
            const auto received = ::recv (socket, scratch, sizeof (scratch), MSG_DONTWAIT);

            // The client has closed or reset its end: it has gone away.
            if (received == 0 || (received < 0 && errno != EAGAIN && errno != EINTR))
                return false;

            if ((fds[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0 && received <= 0)
                return false;
        }
    }

    return false;
}

void LoopbackHttpServer::closeConnection (Connection& connection, bool reset)
{
    {
        const std::lock_guard<std::mutex> l (lock);

        if (reset)
        {
            // Lingering switched on with a time of zero makes close() send a reset instead of the
            // normal end of the stream.
            linger hard { 1, 0 };
            ::setsockopt (connection.socket, SOL_SOCKET, SO_LINGER, &hard, sizeof (hard));
        }

        // Closed under the lock, so that the destructor never shuts down a reused number.
        ::close (connection.socket);
        // Tells the destructor to leave this connection alone, since its descriptor is no longer
        // ours.
        connection.socket = -1;
        --activeConnections;
    }

    changed.notify_all();
    // Comes last, because from here on the accept thread may join this thread and destroy the
    // connection.
    connection.done = true;
}
