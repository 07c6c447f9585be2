// HTTP responses: any bytes a server sends as its status line, header lines and body,
// served from a loopback server to the program's own transfer, end that transfer in
// short order and are reported as libcurl frames them: one response at most, and a
// body exactly as long as the length reported with it.
//
// The input is one response, or several separated by the line "--next--"; the server
// answers each request of a transfer with the next of them (the last one again when
// they run out), so that a redirect can lead to a response of the fuzzer's too. Every
// request goes to that server, whatever host a redirect names: it is also the proxy.

#include "FuzzSupport.h"

#include "Network/HttpTransfer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    constexpr int connectTimeoutMs = 1000;
    constexpr int totalTimeoutMs = 3000;
    constexpr int readTimeoutMs = 1000;   // for the request's head, on the server's side
    constexpr size_t maxResponses = 8;
    constexpr const char* separator = "\n--next--\n";

    /** One listening socket on 127.0.0.1 and one thread that serves its connections in
        turn: a transfer makes one connection at a time. Made once per process, never
        destroyed, so that no exit handler has to stop it. */
    class ResponseServer
    {
    public:
        ResponseServer()
        {
            listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
            socklen_t length = sizeof (address);

            fuzz_support::require (listener >= 0
                                       && ::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
                                       && ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) == 0
                                       && ::listen (listener, 64) == 0,
                                   "a loopback server can listen");

            origin = "http://127.0.0.1:" + std::to_string (ntohs (address.sin_port));

            // Every address a redirect names, on any host, is asked of this server, so
            // that no input reaches out of the machine.
            for (const auto* name : { "http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy" })
                ::setenv (name, origin.c_str(), 1);

            for (const auto* name : { "no_proxy", "NO_PROXY" })
                ::unsetenv (name);

            std::thread ([this] { acceptConnections(); }).detach();
        }

        std::string getAddress() const    { return origin + "/"; }

        /** The responses for the transfer that comes next. */
        void serve (std::vector<std::string> nextResponses)
        {
            const std::lock_guard<std::mutex> l (lock);
            responses = std::move (nextResponses);
            requests = 0;
        }

        int countRequests() const
        {
            const std::lock_guard<std::mutex> l (lock);
            return requests;
        }

        /** Waits until the connection being served, if any, is done with. */
        void waitUntilIdle()
        {
            std::unique_lock<std::mutex> l (lock);
            idle.wait_for (l, std::chrono::milliseconds (2 * readTimeoutMs), [this] { return ! busy; });
        }

    private:
        void acceptConnections()
        {
            for (;;)
            {
                const auto connection = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

                if (connection < 0)
                    continue;

                {
                    const std::lock_guard<std::mutex> l (lock);
                    busy = true;
                }

                answer (connection);
                ::close (connection);

                {
                    const std::lock_guard<std::mutex> l (lock);
                    busy = false;
                }

                idle.notify_all();
            }
        }

        void answer (int connection)
        {
            std::string head;
            char buffer[4096];

            while (head.find ("\r\n\r\n") == std::string::npos && head.size() < 65536)
            {
                pollfd ready { connection, POLLIN, 0 };

                if (::poll (&ready, 1, readTimeoutMs) <= 0)
                    return;

                const auto received = ::recv (connection, buffer, sizeof (buffer), 0);

                if (received <= 0)
                    return;

                head.append (buffer, (size_t) received);
            }

            std::string response;

            {
                const std::lock_guard<std::mutex> l (lock);

                if (responses.empty() || head.find ("\r\n\r\n") == std::string::npos)
                    return;

                response = responses[std::min ((size_t) requests, responses.size() - 1)];
                ++requests;
            }

            for (size_t sent = 0; sent < response.size();)
            {
                const auto done = ::send (connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);

                if (done <= 0)
                    return;

                sent += (size_t) done;
            }

            // The end of the connection ends a body that has no other end.
            ::shutdown (connection, SHUT_WR);
        }

        int listener = -1;
        std::string origin;

        mutable std::mutex lock;
        std::condition_variable idle;
        std::vector<std::string> responses;
        int requests = 0;
        bool busy = false;
    };

    ResponseServer& server()
    {
        static auto* instance = new ResponseServer();
        return *instance;
    }

    std::vector<std::string> splitResponses (const uint8_t* data, size_t size)
    {
        const std::string input (reinterpret_cast<const char*> (data), size);
        const std::string between (separator);
        std::vector<std::string> parts;
        size_t start = 0;

        while (parts.size() + 1 < maxResponses)
        {
            const auto end = input.find (between, start);

            if (end == std::string::npos)
                break;

            parts.push_back (input.substr (start, end - start));
            start = end + between.size();
        }

        parts.push_back (input.substr (start));
        return parts;
    }

    bool isPrintableAscii (const juce::String& text)
    {
        for (auto* c = text.toRawUTF8(); *c != 0; ++c)
            if ((juce::uint8) *c < 0x20 || (juce::uint8) *c >= 0x7f)
                return false;

        return true;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& responses = server();
    responses.serve (splitResponses (data, size));

    HttpTransfer transfer (responses.getAddress(), connectTimeoutMs);
    transfer.totalTimeoutMs = totalTimeoutMs;

    int reported = 0, status = 0;
    juce::int64 announced = -1, received = 0, receivedBeforeResponse = 0;

    transfer.onResponse = [&] (int code, juce::int64 length)
    {
        ++reported;
        status = code;
        announced = length;
        return true;
    };

    transfer.onData = [&] (const char*, size_t piece)
    {
        if (reported == 0)
            receivedBeforeResponse += (juce::int64) piece;

        received += (juce::int64) piece;
        return true;
    };

    const auto outcome = transfer.perform();
    responses.waitUntilIdle();

    fuzz_support::require (outcome != HttpTransfer::Outcome::cancelled && outcome != HttpTransfer::Outcome::stopped,
                           "a transfer that nobody stops ends complete or failed");
    fuzz_support::require (reported <= 1, "a transfer reports one response at most");
    fuzz_support::require (receivedBeforeResponse == 0, "no body is handed on before its response");
    fuzz_support::require (reported == 1 || received == 0, "a body belongs to a response");
    fuzz_support::require (outcome != HttpTransfer::Outcome::complete || reported == 1, "a complete transfer had a response");
    fuzz_support::require (reported == 0 || (status >= 100 && status <= 999), "a reported status has three digits");
    fuzz_support::require (announced >= -1, "the length is -1 or a length");
    fuzz_support::require (outcome != HttpTransfer::Outcome::complete || announced < 0 || received == announced,
                           "a complete body is as long as the length reported with it");
    fuzz_support::require (responses.countRequests() <= 2 * (HttpTransfer::maxRedirects + 1),
                           "redirects are followed a bounded number of times");
    fuzz_support::require (isPrintableAscii (transfer.getErrorText()), "the error text is printable text");
    return 0;
}
