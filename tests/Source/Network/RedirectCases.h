#pragma once

#include "LoopbackHttpServer.h"
#include "Network/HttpTransfer.h"

#include <ostream>
#include <vector>

/** Redirect chains and loops for the tests of every client that follows redirects. */
namespace redirect_cases
{
    struct RedirectCase
    {
        const char* name;
        int hops;        ///< redirects before the file; 0: a loop that never reaches it
        int loopLength;  ///< for a loop: how many addresses go round
        bool absolute;   ///< Location as a whole address rather than a path

        bool reachesTheFile() const   { return hops > 0 && hops <= HttpTransfer::maxRedirects; }

        /** The requests the server may see in all: the whole chain, or the limit's hops
            and the first request. */
        int expectedRequests() const  { return reachesTheFile() ? hops + 1 : HttpTransfer::maxRedirects + 1; }
    };

    inline void PrintTo (const RedirectCase& c, std::ostream* os) { *os << c.name; }

    inline constexpr const char* filePath = "/file";

    /** Sets the server up for the case (the file, when reached, is makeBody (1000) at
        filePath) and returns the first address. */
    inline juce::String prepare (LoopbackHttpServer& server, const RedirectCase& c)
    {
        using Reply = LoopbackHttpServer::Reply;

        const auto location = [&] (int step)
        {
            const auto path = "/r" + juce::String (step);
            return c.absolute ? server.getUrl (path) : path;
        };

        const int statuses[] = { 301, 302, 303, 307, 308 };

        if (c.hops > 0)
        {
            for (int step = 0; step < c.hops; ++step)
                server.setReply ("/r" + juce::String (step),
                                 Reply::redirect (step + 1 < c.hops ? location (step + 1) : juce::String (filePath),
                                                  statuses[step % 5]));

            server.setReply (filePath, Reply::ok (LoopbackHttpServer::makeBody (1000)));
        }
        else
        {
            for (int step = 0; step < c.loopLength; ++step)
                server.setReply ("/r" + juce::String (step),
                                 Reply::redirect (location ((step + 1) % c.loopLength), statuses[step % 5]));
        }

        return server.getUrl ("/r0");
    }

    inline std::vector<RedirectCase> all()
    {
        return {
            { "SelfLoop", 0, 1, false },
            { "TwoAddressLoop", 0, 2, false },
            { "LoopOfWholeAddresses", 0, 3, true },
            { "OneHopTooMany", HttpTransfer::maxRedirects + 1, 0, false },
            { "AsManyHopsAsAllowed", HttpTransfer::maxRedirects, 0, true },
        };
    }
}
