/*
 * Runs openssl child processes to provide a TLS server on loopback for the lifetime of one object.
 * The constructor first creates the key and certificate, then calls start() up to five times; each
 * try picks a port, launches the server and polls it by connecting. Failures are not thrown but
 * end up in running and problem. The port of the last try stays in port, from which getUrl()
 * builds its address.
 */
#include "LoopbackTlsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
    // Binding to port 0, the value left by the empty initialiser, makes the kernel choose an
    // unused port, which getsockname() then writes into address. Returns 0 on failure, which
    // start() turns into a failed try.
    int findFreeLoopbackPort()
    {
        const auto probe = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

        if (probe < 0)
            return 0;

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t length = sizeof (address);

        const auto bound = ::bind (probe, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
                        && ::getsockname (probe, reinterpret_cast<sockaddr*> (&address), &length) == 0;
        ::close (probe);
        return bound ? ntohs (address.sin_port) : 0;
    }

    bool accepts (int port)
    {
        juce::StreamingSocket socket;
        return socket.connect ("127.0.0.1", port, 200);
    }
}

LoopbackTlsServer::LoopbackTlsServer()
{
    juce::ChildProcess make;
    const auto made = make.start (juce::StringArray { "openssl", "req", "-x509", "-newkey", "ec",
                                                      "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                                      "-keyout", folder.getChildFile ("key.pem").getFullPathName(),
                                                      "-out", getCertificateFile().getFullPathName(),
                                                      "-days", "2", "-subj", "/CN=127.0.0.1",
                                                      "-addext", "subjectAltName=IP:127.0.0.1" })
                   && make.waitForProcessToFinish (20000)
                   && make.getExitCode() == 0;

    if (! made)
        problem = "openssl req failed: " + make.readAllProcessOutput();

    // A port found free may be taken before s_server binds it; a few tries settle that.
    for (int attempt = 0; made && ! running && attempt < 5; ++attempt)
        running = start();

    // A more specific message already stored by start() is kept.
    if (made && ! running && problem.isEmpty())
        problem = "openssl s_server did not start";
}

LoopbackTlsServer::~LoopbackTlsServer()
{
    if (process != nullptr && process->isRunning())
    {
        // This runs before the members are destroyed, so the server is killed before the folder
        // holding its key and certificate is deleted.
        process->kill();
        process->waitForProcessToFinish (5000);
    }
}

bool LoopbackTlsServer::start()
{
    port = findFreeLoopbackPort();

    if (port <= 0)
        return false;

    process = std::make_unique<juce::ChildProcess>();

    if (! process->start (juce::StringArray { "openssl", "s_server", "-quiet", "-www",
                                              "-accept", "127.0.0.1:" + juce::String (port),
                                              "-cert", getCertificateFile().getFullPathName(),
                                              "-key", folder.getChildFile ("key.pem").getFullPathName() },
                          juce::ChildProcess::wantStdErr))
        return false;

    // The server needs time to begin listening: 100 rounds with 50 ms pauses allow it at least
    // five seconds.
    for (int i = 0; i < 100; ++i)
    {
        if (accepts (port))
            return true;

        // A process that has exited, for instance because its port was taken, will not answer any
        // more, so polling ends early and its error output becomes the problem text.
        if (! process->isRunning())
        {
            problem = "openssl s_server on port " + juce::String (port) + ": " + process->readAllProcessOutput();
            return false;
        }

        juce::Thread::sleep (50);
    }

    process->kill();
    return false;
}

juce::String LoopbackTlsServer::getUrl (const juce::String& pathAndQuery) const
{
    return "https://127.0.0.1:" + juce::String (port) + pathAndQuery;
}
