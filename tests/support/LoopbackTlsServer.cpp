#include "LoopbackTlsServer.h"

namespace
{
    int findFreeLoopbackPort()
    {
        juce::StreamingSocket probe;

        if (! probe.bindToPort (0, "127.0.0.1"))
            return 0;

        return probe.getBoundPort();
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
                                                      "-addext", "subjectAltName=IP:127.0.0.1" }, 0)
                   && make.waitForProcessToFinish (20000)
                   && make.getExitCode() == 0;

    // A port found free may be taken before s_server binds it; a few tries settle that.
    for (int attempt = 0; made && ! running && attempt < 5; ++attempt)
        running = start();
}

LoopbackTlsServer::~LoopbackTlsServer()
{
    if (process != nullptr && process->isRunning())
    {
        process->kill();
        process->waitForProcessToFinish (5000);
    }
}

bool LoopbackTlsServer::start()
{
    port = findFreeLoopbackPort();

    if (port == 0)
        return false;

    process = std::make_unique<juce::ChildProcess>();

    if (! process->start (juce::StringArray { "openssl", "s_server", "-quiet", "-www",
                                              "-accept", "127.0.0.1:" + juce::String (port),
                                              "-cert", getCertificateFile().getFullPathName(),
                                              "-key", folder.getChildFile ("key.pem").getFullPathName() }, 0))
        return false;

    for (int i = 0; i < 100; ++i)
    {
        if (accepts (port))
            return true;

        if (! process->isRunning())
            return false;

        juce::Thread::sleep (50);
    }

    process->kill();
    return false;
}

juce::String LoopbackTlsServer::getUrl (const juce::String& pathAndQuery) const
{
    return "https://127.0.0.1:" + juce::String (port) + pathAndQuery;
}
