#include "HttpTransfer.h"

#include <curl/curl.h>

#include <cstring>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
    bool isRedirectStatus (long status)
    {
        // Other 3xx statuses, such as 304, are handed to onResponse as final responses.
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    bool initialiseLibcurl()
    {
        // Thread-safe since libcurl 7.84; done once for the process and never undone,
        // because JUCE's own streams share the library.
        static const bool initialised = curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return initialised;
    }

    // What a server sends is bytes, not text: juce::String trusts that its bytes are
    // UTF-8 and walks past its end when they are not. So header lines are only looked
    // at as bytes here, and anything of the server's that becomes a String is ASCII first.

    char toLowerAscii (char c)
    {
        return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c;
    }

    bool isSpaceAscii (char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    }

    /** True when the header line is the named field as libcurl tells one: the name in
        any case and the colon right after it (no space before it, no folded line). */
    bool isField (std::string_view line, std::string_view name)
    {
        if (line.size() <= name.size() || line[name.size()] != ':')
            return false;

        for (size_t i = 0; i < name.size(); ++i)
            if (toLowerAscii (line[i]) != toLowerAscii (name[i]))
                return false;

        return true;
    }

    /** A field's value without the blanks around it. */
    std::string_view fieldValue (std::string_view line)
    {
        auto value = line.substr (line.find (':') + 1);

        while (! value.empty() && isSpaceAscii (value.front()))
            value.remove_prefix (1);

        while (! value.empty() && isSpaceAscii (value.back()))
            value.remove_suffix (1);

        return value;
    }

    /** The bytes with each one that may not stand in an address as it is (spaces,
        control characters, bytes beyond ASCII, a '%' that starts no escape, and
        "<>\"\\^`{|}") percent-encoded: always ASCII. */
    juce::String escapeBytes (const char* bytes, size_t size)
    {
        const auto isHex = [] (char c) { return juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) c) >= 0; };

        juce::MemoryOutputStream escaped (size + 16);

        for (size_t i = 0; i < size; ++i)
        {
            const auto c = (juce::uint8) bytes[i];
            const auto startsAnEscape = c == '%' && i + 2 < size && isHex (bytes[i + 1]) && isHex (bytes[i + 2]);

            if (c <= 0x20 || c >= 0x7f || (c == '%' && ! startsAnEscape) || std::strchr ("<>\"\\^`{|}", c) != nullptr)
            {
                const char hexDigits[] = "0123456789ABCDEF";
                const char encoded[] = { '%', hexDigits[c >> 4], hexDigits[c & 15] };
                escaped.write (encoded, 3);
            }
            else
            {
                escaped.writeByte ((char) c);
            }
        }

        return escaped.toUTF8();
    }

    /** libcurl's message, which can quote what a server sent, with every byte that is
        not printable ASCII shown as '?'. */
    juce::String printableText (const char* message)
    {
        std::string text (message);

        for (auto& c : text)
            if ((juce::uint8) c < 0x20 || (juce::uint8) c >= 0x7f)
                c = '?';

        return juce::String (text.c_str());
    }
}

//==============================================================================
/** What libcurl's callbacks see of one perform() call. */
struct HttpTransfer::Callbacks
{
    HttpTransfer& transfer;
    CURL* curl;

    // The response being received in the current hop.
    bool atStatusLine = true;
    bool locationSeen = false;
    bool isRedirect = false;
    bool finalSeen = false;
    bool stopped = false;
    bool unusableStatus = false;

    void startHop()
    {
        locationSeen = isRedirect = finalSeen = stopped = unusableStatus = false;
        atStatusLine = true;
    }

    static size_t header (char* buffer, size_t size, size_t count, void* userData)
    {
        auto& self = *static_cast<Callbacks*> (userData);
        const auto length = size * count;

        // Trailers of a chunked body come after the final headers and change nothing.
        if (self.finalSeen)
            return length;

        const std::string_view line (buffer, length);

        // libcurl gives each response's status line first (a 1xx one is followed by the next).
        if (self.atStatusLine)
        {
            self.atStatusLine = false;
            self.locationSeen = false;
            return length;
        }

        // The same test for the blank line that ends the headers as libcurl's.
        const auto endsTheHead = ! line.empty() && (line.front() == '\r' || line.front() == '\n');

        if (! endsTheHead)
        {
            if (isField (line, "Location"))
                self.locationSeen = self.locationSeen || ! fieldValue (line).empty();

            return length;
        }

        // The blank line that ends one response's headers.
        self.atStatusLine = true;
        long status = 0;
        curl_easy_getinfo (self.curl, CURLINFO_RESPONSE_CODE, &status);

        // libcurl reads a status line labelled "HTTP/2" on an HTTP/1 connection as any
        // int at all (negative, short, or longer digits cut to an int): no HTTP status.
        if (status < 100 || status > 999)
        {
            self.unusableStatus = true;
            return 0;
        }

        if (status >= 100 && status < 200)
            return length;

        if (isRedirectStatus (status) && self.locationSeen)
        {
            self.isRedirect = true;
            return length;
        }

        self.finalSeen = true;

        // The length libcurl frames the body by, known once the headers are in: none for
        // a chunked body or beside another transfer coding, none for a field libcurl
        // does not take as Content-Length, 0 for a status that has no body.
        curl_off_t announced = -1;

        if (curl_easy_getinfo (self.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK || announced < 0)
            announced = -1;

        if (self.transfer.onResponse != nullptr
            && ! self.transfer.onResponse ((int) status, (juce::int64) announced))
        {
            self.stopped = true;
            return 0;
        }

        return length;
    }

    static size_t write (char* data, size_t size, size_t count, void* userData)
    {
        auto& self = *static_cast<Callbacks*> (userData);
        const auto length = size * count;

        // The bodies of redirects are of no interest.
        if (! self.finalSeen)
            return length;

        if (self.transfer.onData != nullptr && ! self.transfer.onData (data, length))
        {
            self.stopped = true;
            return 0;
        }

        return length;
    }

    static int progress (void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // libcurl calls this at least about once a second, also while nothing arrives:
        // the fallback for a cancel() that found no socket to shut down.
        return static_cast<Callbacks*> (userData)->transfer.cancelled.load() ? 1 : 0;
    }

    static curl_socket_t openSocket (void* userData, curlsocktype, curl_sockaddr* address)
    {
        auto& transfer = static_cast<Callbacks*> (userData)->transfer;
        // Testing the flag and listing the socket under one lock leaves no gap: either cancel()
        // finds the new socket in the set, or this call sees the flag and opens none.
        const std::lock_guard<std::mutex> lock (transfer.socketLock);

        if (transfer.cancelled.load())
            return CURL_SOCKET_BAD;

        const auto socket = ::socket (address->family, address->socktype | SOCK_CLOEXEC, address->protocol);

        if (socket < 0)
            return CURL_SOCKET_BAD;

        transfer.openSockets.insert (socket);
        return socket;
    }

    static int closeSocket (void* userData, curl_socket_t socket)
    {
        auto& transfer = static_cast<Callbacks*> (userData)->transfer;

        // Closed under the lock, so that cancel() can never shut down a number that
        // another part of the program has been given in the meantime.
        const std::lock_guard<std::mutex> lock (transfer.socketLock);
        transfer.openSockets.erase (socket);
        return ::close (socket);
    }
};

//==============================================================================
HttpTransfer::HttpTransfer (const juce::String& addressToGet, int connectTimeout, size_t receiveBuffer)
    : address (addressToGet),
      connectTimeoutMs (juce::jmax (0, connectTimeout)),
      receiveBufferSize (juce::jlimit ((size_t) CURL_MAX_WRITE_SIZE, (size_t) CURL_MAX_READ_SIZE, receiveBuffer))
{
}

HttpTransfer::~HttpTransfer() = default;

bool HttpTransfer::isHttpAddress (const juce::String& text)
{
    return text.startsWithIgnoreCase ("http://") || text.startsWithIgnoreCase ("https://");
}

juce::String HttpTransfer::escapeAddress (const juce::String& text)
{
    return escapeBytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void HttpTransfer::cancel()
{
    const std::lock_guard<std::mutex> lock (socketLock);
    cancelled = true;

    // Wakes libcurl out of its wait on these sockets; they stay open until libcurl
    // closes them through closeSocket.
    for (auto socket : openSockets)
        ::shutdown (socket, SHUT_RDWR);
}

HttpTransfer::Outcome HttpTransfer::perform()
{
    if (! initialiseLibcurl() || ! isHttpAddress (address))
        return Outcome::failed;

    curl_slist* lines = nullptr;

    for (const auto& line : extraHeaders)
        if (line.trim().isNotEmpty())
            if (auto* appended = curl_slist_append (lines, line.trim().toRawUTF8()))
                lines = appended;

    // Everything libcurl is given is declared before the handles, so that it is still
    // there while curl_easy_cleanup closes the cached connections.
    std::unique_ptr<curl_slist, void (*) (curl_slist*)> headerList (lines, curl_slist_free_all);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Callbacks callbacks { *this, nullptr };

    // The options are set once on this handle, and each hop runs on a fresh copy of it:
    // libcurl 7.88 keeps, in a handle used again, a pointer to the last header line of
    // the transfer before, and appends a response's first line if it is a folded one to
    // that freed line.
    std::unique_ptr<CURL, void (*) (CURL*)> settings (curl_easy_init(), curl_easy_cleanup);

    if (settings == nullptr)
        return Outcome::failed;

    auto* const handle = settings.get();

    curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (handle, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt (handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt (handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);   // a proxy's CONNECT reply is not the response
    curl_easy_setopt (handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt (handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt (handle, CURLOPT_CONNECTTIMEOUT_MS, (long) connectTimeoutMs);
    curl_easy_setopt (handle, CURLOPT_BUFFERSIZE, (long) receiveBufferSize);
    curl_easy_setopt (handle, CURLOPT_USERAGENT, "Fetchwright/1.0.0");
    curl_easy_setopt (handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt (handle, CURLOPT_HEADERFUNCTION, &Callbacks::header);
    curl_easy_setopt (handle, CURLOPT_HEADERDATA, &callbacks);
    curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, &Callbacks::write);
    curl_easy_setopt (handle, CURLOPT_WRITEDATA, &callbacks);
    curl_easy_setopt (handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt (handle, CURLOPT_XFERINFOFUNCTION, &Callbacks::progress);
    curl_easy_setopt (handle, CURLOPT_XFERINFODATA, &callbacks);
    curl_easy_setopt (handle, CURLOPT_OPENSOCKETFUNCTION, &Callbacks::openSocket);
    curl_easy_setopt (handle, CURLOPT_OPENSOCKETDATA, &callbacks);
    curl_easy_setopt (handle, CURLOPT_CLOSESOCKETFUNCTION, &Callbacks::closeSocket);
    curl_easy_setopt (handle, CURLOPT_CLOSESOCKETDATA, &callbacks);

    if (headerList != nullptr)
        curl_easy_setopt (handle, CURLOPT_HTTPHEADER, headerList.get());

    auto current = address;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + totalTimeoutMs;

    for (int hop = 0;; ++hop)
    {
        std::unique_ptr<CURL, void (*) (CURL*)> curl (curl_easy_duphandle (settings.get()), curl_easy_cleanup);

        if (curl == nullptr)
            return Outcome::failed;

        auto* hopHandle = curl.get();
        callbacks.curl = hopHandle;
        callbacks.startHop();
        // libcurl refuses an address with a space or other raw bytes in it.
        curl_easy_setopt (hopHandle, CURLOPT_URL, escapeAddress (current).toRawUTF8());

        if (totalTimeoutMs > 0)
        {
            // libcurl's own limit is per perform, and each redirect hop is one.
            const auto remaining = (long) (deadline - juce::Time::getMillisecondCounterHiRes());

            if (remaining <= 0)
            {
                errorText = "Timeout was reached";
                return Outcome::failed;
            }

            curl_easy_setopt (hopHandle, CURLOPT_TIMEOUT_MS, remaining);
        }

        if (cancelled.load())
            return Outcome::cancelled;

        const auto result = curl_easy_perform (hopHandle);

        if (cancelled.load())
            return Outcome::cancelled;

        if (callbacks.unusableStatus)
        {
            errorText = "Unusable status";
            return Outcome::failed;
        }

        if (callbacks.stopped)
            return Outcome::stopped;

        if (result != CURLE_OK)
        {
            errorText = printableText (errorBuffer[0] != 0 ? errorBuffer : curl_easy_strerror (result));
            return Outcome::failed;
        }

        if (! callbacks.isRedirect)
            return callbacks.finalSeen ? Outcome::complete : Outcome::failed;

        if (hop >= maxRedirects)
        {
            errorText = "Too many redirects";
            return Outcome::failed;
        }

        char* next = nullptr;

        if (curl_easy_getinfo (hopHandle, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || next == nullptr)
        {
            errorText = "Unusable redirect";
            return Outcome::failed;
        }

        // libcurl hands an absolute Location on with the server's bytes as they came.
        current = escapeBytes (next, std::strlen (next));

        if (! isHttpAddress (current))
        {
            errorText = "Unusable redirect";
            return Outcome::failed;
        }
    }
}
