#include "Network/HttpTransfer.h"

#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

using Reply = LoopbackHttpServer::Reply;
using Outcome = HttpTransfer::Outcome;

namespace
{
    juce::MemoryBlock bytesOf (const std::string& text)
    {
        return juce::MemoryBlock (text.data(), text.size());
    }

    /** Keeps what is written to std::cerr while it lives, and passes it on afterwards.
        JUCE's debug build reports a broken precondition there and carries on (a String
        made of bytes that are not UTF-8 is one), so such a report can fail a test even
        in a build without the sanitizers. */
    class CerrCapture
    {
    public:
        CerrCapture() : previous (std::cerr.rdbuf (captured.rdbuf())) {}

        ~CerrCapture()
        {
            std::cerr.rdbuf (previous);
            std::cerr << captured.str();
        }

        std::string text() const    { return captured.str(); }

    private:
        std::ostringstream captured;
        std::streambuf* previous;
    };

    /** What one transfer reported. */
    struct Received
    {
        Outcome outcome = Outcome::failed;
        int responses = 0;
        int status = 0;
        juce::int64 announced = -2;
        std::string body;
        std::string juceReports;
    };

    Received fetch (const juce::String& address)
    {
        HttpTransfer transfer (address, 5000);
        transfer.totalTimeoutMs = 20000;

        Received r;
        transfer.onResponse = [&r] (int status, juce::int64 length)
        {
            ++r.responses;
            r.status = status;
            r.announced = length;
            return true;
        };
        transfer.onData = [&r] (const char* data, size_t size)
        {
            r.body.append (data, size);
            return true;
        };

        CerrCapture capture;
        r.outcome = transfer.perform();
        r.juceReports = capture.text();
        return r;
    }

    const char* nameOf (Outcome outcome)
    {
        switch (outcome)
        {
            case Outcome::complete:  return "complete";
            case Outcome::failed:    return "failed";
            case Outcome::stopped:   return "stopped";
            case Outcome::cancelled: return "cancelled";
        }

        return "?";
    }

    struct ResponseCase
    {
        const char* name;
        std::string head;        // status line, header lines and the blank line, byte for byte
        std::string body;        // sent after the head, unframed; then the connection closes
        Outcome outcome;
        int status;              // reported to onResponse; 0: onResponse is never called
        juce::int64 announced;   // the length reported with it
        std::string received;    // the body handed to onData
    };

    const std::string fifty (50, 'x');

    std::vector<ResponseCase> responseCases()
    {
        return {
            // Bytes that are not UTF-8, in every place a server can put them.
            { "NonUtf8HeaderName", "HTTP/1.1 200 OK\r\n\xF4:\r\nContent-Length: 5\r\n\r\n", "hello", Outcome::complete, 200, 5, "hello" },
            { "NonUtf8NameWithoutEndOfHead", "HTTP/1.0 200\r\n\xF4:\r\n", "", Outcome::failed, 0, -2, "" },
            { "NonUtf8Values", "HTTP/1.1 200 OK\r\nX-A: \xC0\x80\r\nX-B: \xED\xA0\x80 \xF8\x88\x80\x80\x80\r\n\x80\xBF: \xBF\r\n"
                               "Content-Type: text/\xE2\r\nLocation: \xFF\xF4\r\nContent-Length: 5\r\n\r\n",
              "hello", Outcome::complete, 200, 5, "hello" },
            { "NonUtf8StatusLine", "HTTP/1.1 200 \xF4\xE2\x82\r\nContent-Length: 5\r\n\r\n", "hello", Outcome::complete, 200, 5, "hello" },
            { "NonUtf8RedirectHead", "HTTP/1.1 404 \xC3\r\n\xF0\x9F: \xF4\r\nLocation: /\xF4\r\nContent-Length: 0\r\n\r\n", "", Outcome::complete, 404, 0, "" },

            // libcurl takes any number after "HTTP/2", even on an HTTP/1 connection, and cuts it to an int.
            { "StatusOfElevenDigits", "HTTP/2 26666666666\r\nContent-Length: 2\r\n\r\n", "ok", Outcome::failed, 0, -2, "" },
            { "NegativeStatus", "HTTP/2 -200\r\nContent-Length: 2\r\n\r\n", "ok", Outcome::failed, 0, -2, "" },
            { "StatusOfTwoDigits", "HTTP/2 42\r\nContent-Length: 2\r\n\r\n", "ok", Outcome::failed, 0, -2, "" },

            // The length is the one libcurl frames the body by.
            { "Length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", "hello", Outcome::complete, 200, 5, "hello" },
            { "LengthInLowerCaseWithTabs", "HTTP/1.1 200 OK\r\ncontent-length:\t5\t\r\n\r\n", "hello", Outcome::complete, 200, 5, "hello" },
            { "NoLength", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", fifty, Outcome::complete, 200, -1, fifty },
            { "ShorterThanAnnounced", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", fifty, Outcome::failed, 200, 100, fifty },
            { "LengthWithSpaceBeforeColon", "HTTP/1.1 200 OK\r\nContent-Length : 100\r\n\r\n", fifty, Outcome::complete, 200, -1, fifty },
            { "LengthOnAFoldedLine", "HTTP/1.1 200 OK\r\nX-A: a\r\n Content-Length: 100\r\n\r\n", fifty, Outcome::complete, 200, -1, fifty },
            { "LengthBesideIdentityTransferEncoding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nContent-Length: 100\r\n\r\n",
              fifty, Outcome::complete, 200, -1, fifty },
            { "LengthBesideUnknownTransferEncoding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: x-unknown\r\nContent-Length: 100\r\n\r\n",
              "", Outcome::complete, 200, -1, "" },
            { "LengthBesideChunked", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nTransfer-Encoding: chunked\r\n\r\n",
              "5\r\nhello\r\n0\r\n\r\n", Outcome::complete, 200, -1, "hello" },
            { "LengthOfAnEmptyStatus", "HTTP/1.1 204 No Content\r\nContent-Length: 100\r\n\r\n", "", Outcome::complete, 204, 0, "" },

            // A Location is one where libcurl sees one.
            { "LocationWithSpaceBeforeColon", "HTTP/1.1 302 Found\r\nLocation : /elsewhere\r\nContent-Length: 0\r\n\r\n",
              "", Outcome::complete, 302, 0, "" },
        };
    }

    void PrintTo (const ResponseCase& c, std::ostream* os) { *os << c.name; }

    class ServerResponse : public ::testing::TestWithParam<ResponseCase> {};
}

TEST_P (ServerResponse, IsReportedAsLibcurlFramesIt)
{
    const auto& c = GetParam();
    LoopbackHttpServer server;
    server.setReply ("/r", Reply::raw (bytesOf (c.head), bytesOf (c.body)));
    server.setReply ("/elsewhere", Reply::text ("moved"));

    const auto r = fetch (server.getUrl ("/r"));

    EXPECT_STREQ (nameOf (r.outcome), nameOf (c.outcome));
    EXPECT_EQ (r.responses, c.status != 0 ? 1 : 0);
    EXPECT_EQ (r.status, c.status);
    EXPECT_EQ (r.announced, c.announced);
    EXPECT_EQ (r.body, c.received);
    EXPECT_EQ (server.getRequests(), juce::StringArray { "/r" });
    EXPECT_EQ (r.juceReports.find ("JUCE Assertion"), std::string::npos) << r.juceReports;
}

INSTANTIATE_TEST_SUITE_P (Cases, ServerResponse, ::testing::ValuesIn (responseCases()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (HttpTransfer, FollowsARedirectToAnAddressOfAnyBytesWithThoseBytesEscaped)
{
    LoopbackHttpServer server;
    const std::string tail (3000, 'a');

    // An overlong NUL and bytes that begin no character, in an absolute address (libcurl
    // hands those on as they came) and in a relative one.
    server.setReply ("/first", Reply::raw (bytesOf ("HTTP/1.1 302 Found\r\nLocation: " + server.getUrl ("/second").toStdString()
                                                    + "\xC0\x80\xF4" + tail + "\r\nContent-Length: 0\r\n\r\n")));
    server.setReply ("/second%C0%80%F4" + tail, Reply::raw (bytesOf ("HTTP/1.1 301 Moved\r\nLocation: /third\xFF\xC0\x80\r\n\r\n")));
    server.setReply ("/third%ff%c0%80", Reply::text ("arrived"));   // libcurl escapes a relative one itself

    const auto r = fetch (server.getUrl ("/first"));

    EXPECT_STREQ (nameOf (r.outcome), "complete");
    EXPECT_EQ (r.status, 200);
    EXPECT_EQ (r.body, "arrived");
    EXPECT_EQ (server.getRequests().size(), 3);
    EXPECT_EQ (r.juceReports.find ("JUCE Assertion"), std::string::npos) << r.juceReports;
}

TEST (HttpTransfer, RefusesAFoldedFirstHeaderLineAfterARedirect)
{
    LoopbackHttpServer server;
    server.setReply ("/first", Reply::raw (bytesOf ("HTTP/1.1 302 Found\r\nLocation: /second\r\nX-Last: of the first\r\nContent-Length: 0\r\n\r\n")));
    server.setReply ("/second", Reply::raw (bytesOf ("HTTP/1.1 200 OK\r\n folded: onto nothing\r\nContent-Length: 2\r\n\r\n"), bytesOf ("ok")));
    server.setReply ("/third", Reply::raw (bytesOf ("HTTP/1.1 200 OK\r\nX-Before: a\r\n folded: onto X-Before\r\nContent-Length: 2\r\n\r\n"), bytesOf ("ok")));

    const auto refused = fetch (server.getUrl ("/first"));
    EXPECT_STREQ (nameOf (refused.outcome), "failed");
    EXPECT_EQ (refused.responses, 0);
    EXPECT_EQ (server.getRequests(), (juce::StringArray { "/first", "/second" }));

    // A folded line after a header line is that header's.
    server.setReply ("/second", Reply::redirect ("/third"));
    const auto folded = fetch (server.getUrl ("/first"));
    EXPECT_STREQ (nameOf (folded.outcome), "complete");
    EXPECT_EQ (folded.status, 200);
    EXPECT_EQ (folded.body, "ok");
}
