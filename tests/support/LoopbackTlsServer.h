#pragma once

#include "TestSupport.h"

#include <juce_core/juce_core.h>

/**
    An HTTPS server on 127.0.0.1 with a throwaway self-signed certificate, for tests that
    a client refuses a server it cannot verify. The certificate (for the address
    127.0.0.1) is made with the openssl command in a temporary folder, and
    "openssl s_server -www" answers "GET /" with a status page. Needs the openssl
    command (Debian package openssl); isRunning() is false without it.

    A client that trusts getCertificateFile() reaches the server, so a refusal shows that
    the certificate check, not the server, is at work.
*/
class LoopbackTlsServer final
{
public:
    LoopbackTlsServer();
    ~LoopbackTlsServer();

    /** True when the server accepts connections. */
    bool isRunning() const noexcept                  { return running; }

    /** Why the server is not running, when it is not. */
    const juce::String& getProblem() const noexcept  { return problem; }

    /** "https://127.0.0.1:<port>" followed by pathAndQuery. */
    juce::String getUrl (const juce::String& pathAndQuery) const;

    /** The server's self-signed certificate (PEM). */
    juce::File getCertificateFile() const            { return folder.getChildFile ("certificate.pem"); }

private:
    bool start();

    testing_support::TemporaryFolder folder;
    std::unique_ptr<juce::ChildProcess> process;
    int port = 0;
    bool running = false;
    juce::String problem;

    JUCE_DECLARE_NON_COPYABLE (LoopbackTlsServer)
};
