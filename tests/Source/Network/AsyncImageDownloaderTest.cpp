/*
 * Runs AsyncImageDownloader against local HTTP servers and checks what reaches its callback and
 * the tile grid. Two outcomes are kept apart: once a response has come, the callback runs one time
 * on the worker, with a null image if the body is unusable; a refused address, no response or a
 * destroyed worker gives no call. The early tests collect the result in a Delivery, the grid tests
 * pass ProductTilePlacer's callback instead. Each fixture shares one static server per suite.
 * Whatever a callback refers to is declared before the downloader, so that it outlives the worker.
 */
#include "LoopbackHttpServer.h"
#include "Network/AsyncImageDownloader.h"
#include "PictureTestServer.h"
#include "Screens/ProductTilePlacer.h"
#include "Screens/ProductTileRenderer.h"
#include "SyntheticMouseEvent.h"
#include "TestPictures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <mutex>

namespace
{
    using tile_tests::PictureTestServer;

    // Opaque, so a drawn picture can be told from the transparent parts of a tile by its alpha
    // alone.
    const juce::Colour pictureColour { 0xFF2060C0 };

    /** What the callback saw. */
    struct Delivery
    {
        // Guards the fields below, which the worker writes and the test reads.
        std::mutex mutex;
        int calls = 0;
        // Stays null both when no call came and when a null picture was delivered, so tests read
        // it together with calls.
        juce::Image image;
        bool onMessageThread = false;
        // A juce::Thread is recorded rather than an id, so that it can be compared with the
        // downloader's own address. It is null on a thread that JUCE did not start.
        juce::Thread* thread = nullptr;

        // The returned function holds a plain pointer to this Delivery, so the Delivery must not
        // move or go away while a worker can still call it.
        AsyncImageDownloader::Callback callback()
        {
            return [this] (const juce::Image& picture)
            {
                const std::lock_guard<std::mutex> lock (mutex);
                ++calls;
                image = picture;
                onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
                thread = juce::Thread::getCurrentThread();
            };
        }
    };

    /** A port on 127.0.0.1 that nothing listens on. */
    int findClosedPort()
    {
        // Listening on port 0 makes the system choose a free port. The number has to be read
        // before close(), because the socket has no bound port afterwards.
        juce::StreamingSocket socket;
        socket.createListener (0, "127.0.0.1");
        const auto port = socket.getBoundPort();
        socket.close();
        return port;
    }

    // Fixture for single replies and for tiles. GoogleTest runs the set-up once per suite, so the
    // parameterised PictureDelivery suite and the plain tests each get a server of their own
    // through the same static pointer.
    class PictureDownload : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            server = std::make_unique<PictureTestServer>();

            const auto picture = tile_tests::makeSolidPicture (6, 4, pictureColour);
            const auto png = tile_tests::encodePng (picture);

            // The third value is filled in only for the 302 reply, where it is the address to go
            // to; the last is true only for the path that gets no answer.
            server->setReply ("/picture.png", { 200, png, {}, false });
            server->setReply ("/picture.jpg", { 200, tile_tests::encodeJpeg (picture), {}, false });
            server->setReply ("/picture.gif", { 200, tile_tests::encodeGif (6, 4, pictureColour), {}, false });
            // The body is a picture that decodes under /picture.png, so a null result here can
            // only come from the status.
            server->setReply ("/error-page-with-picture.png", { 404, png, {}, false });
            server->setReply ("/server-error", { 500, tile_tests::asBytes ("<html>Internal error</html>"), {}, false });
            server->setReply ("/text.txt", { 200, tile_tests::asBytes ("This is no picture at all."), {}, false });
            // A PNG signature is eight bytes long, so four bytes end before the format can even be
            // recognised in full.
            server->setReply ("/four-bytes", { 200, juce::MemoryBlock (png.getData(), 4), {}, false });
            server->setReply ("/empty", { 200, {}, {}, false });
            server->setReply ("/moved", { 302, {}, server->getUrl ("/picture.png"), false });
            server->setReply ("/silent", { 200, {}, {}, true });
        }

        // Ends the server with its suite instead of leaving it to static destruction, when other
        // globals may already be gone.
        static void TearDownTestSuite() { server.reset(); }

        static std::unique_ptr<PictureTestServer> server;
    };

    std::unique_ptr<PictureTestServer> PictureDownload::server;
}

//==============================================================================
struct DeliveryCase
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in the list.
    const char* label;
    const char* path;
    bool decoded;
    // Largest accepted colour difference, read only when decoded is true. JPEG is lossy and is
    // given 8 instead of 2.
    int tolerance = 2;
};

class PictureDelivery : public PictureDownload,
                        public ::testing::WithParamInterface<DeliveryCase> {};

// Covers replies that do arrive, good or bad: the number of calls is one in each case and only the
// validity of the image differs.
TEST_P (PictureDelivery, CallsBackOnTheWorkerWithTheDecodedPictureOrANullOne)
{
    const auto& c = GetParam();
    ASSERT_TRUE (server->isListening());

    Delivery delivery;
    const auto url = server->getUrl (c.path);
    AsyncImageDownloader downloader (url, delivery.callback());
    EXPECT_EQ (downloader.getThreadName(), "AsyncImageDownloader___" + url);

    // Waits without asking the thread to stop, so the worker has to finish the download and leave
    // by itself. After this no further call can change the count.
    ASSERT_TRUE (downloader.waitForThreadToExit (10000));

    const std::lock_guard<std::mutex> lock (delivery.mutex);
    ASSERT_EQ (delivery.calls, 1);
    EXPECT_FALSE (delivery.onMessageThread);
    EXPECT_EQ (delivery.thread, &downloader);
    EXPECT_EQ (delivery.image.isValid(), c.decoded);
    // Images compare equal when they share the same pixel data, so this checks that the callback
    // got the very picture the downloader keeps, not one that looks alike. Two null images are
    // equal too, which covers the failing cases.
    EXPECT_EQ (downloader.image, delivery.image);

    if (c.decoded)
    {
        EXPECT_EQ (delivery.image.getBounds(), juce::Rectangle<int> (0, 0, 6, 4));
        EXPECT_TRUE (tile_tests::isNear (delivery.image.getPixelAt (2, 2), pictureColour, c.tolerance))
            << delivery.image.getPixelAt (2, 2).toString();
    }
}

// No reply is set for /missing; it stands for the server's own answer to an unknown path. The 302
// case decodes because the redirect is followed to /picture.png.
INSTANTIATE_TEST_SUITE_P (Replies, PictureDelivery, ::testing::Values (
    DeliveryCase { "png", "/picture.png", true },
    DeliveryCase { "jpeg", "/picture.jpg", true, 8 },
    DeliveryCase { "gifIsRefused", "/picture.gif", false },
    DeliveryCase { "redirect", "/moved", true },
    DeliveryCase { "errorStatusWithPictureBody", "/error-page-with-picture.png", false },
    DeliveryCase { "errorPage", "/missing", false },
    DeliveryCase { "serverError", "/server-error", false },
    DeliveryCase { "noPicture", "/text.txt", false },
    DeliveryCase { "fourBytes", "/four-bytes", false },
    DeliveryCase { "emptyBody", "/empty", false }),
    [] (const auto& p) { return std::string (p.param.label); });

TEST_F (PictureDownload, SchemeIsComparedIgnoringCase)
{
    Delivery delivery;
    AsyncImageDownloader downloader ("HTTP" + server->getUrl ("/picture.png").substring (4), delivery.callback());
    ASSERT_TRUE (downloader.waitForThreadToExit (10000));

    const std::lock_guard<std::mutex> lock (delivery.mutex);
    ASSERT_EQ (delivery.calls, 1);
    EXPECT_TRUE (delivery.image.isValid());
}

// A refused address ends the worker without any call, unlike an error reply, which calls back with
// a null image.
TEST_F (PictureDownload, AddressesThatAreNotHttpAreNeverFetched)
{
    testing_support::TemporaryFolder folder;
    const auto localPicture = folder.getChildFile ("picture.png");
    const auto png = tile_tests::encodePng (tile_tests::makeSolidPicture (6, 4, pictureColour));
    // The file holds a real picture, so if its file address were read, a valid image would show up
    // in the checks below.
    ASSERT_TRUE (localPicture.replaceWithData (png.getData(), png.getSize()));

    const auto port = juce::String (juce::URL (server->getUrl ("/")).getPort());

    // The ftp, bare and space-led addresses all name the test server's real port, so a request
    // sent there would reach a listener rather than fail for lack of one.
    for (const auto& url : { juce::String(),
                             juce::URL (localPicture).toString (false),
                             "ftp://127.0.0.1:" + port + "/picture.png",
                             "127.0.0.1:" + port + "/never.png",
                             " http://127.0.0.1:" + port + "/never.png" })
    {
        // Made anew for each address, so a call caused by one cannot be counted against the next.
        Delivery delivery;
        AsyncImageDownloader downloader (url, delivery.callback());
        ASSERT_TRUE (downloader.waitForThreadToExit (5000)) << url;

        const std::lock_guard<std::mutex> lock (delivery.mutex);
        EXPECT_EQ (delivery.calls, 0) << url;
        EXPECT_FALSE (downloader.image.isValid()) << url;
    }

    // Only the last two addresses use /never.png, a path no other test asks for, so its count must
    // be exactly zero. The ftp address names /picture.png, which other tests fetch, and rests on
    // the missing callback.
    EXPECT_EQ (server->getRequestCount ("/never.png"), 0);
}

// Without a connection there is no response to judge, so the callback is skipped altogether
// instead of getting a null image.
TEST_F (PictureDownload, UnreachableServerCallsNothing)
{
    Delivery delivery;
    AsyncImageDownloader downloader ("http://127.0.0.1:" + juce::String (findClosedPort()) + "/picture.png", delivery.callback());
    ASSERT_TRUE (downloader.waitForThreadToExit (10000));

    const std::lock_guard<std::mutex> lock (delivery.mutex);
    EXPECT_EQ (delivery.calls, 0);
}

TEST_F (PictureDownload, DestroyingAWorkerWhoseServerNeverAnswersCancelsItsRequest)
{
    Delivery delivery;
    auto downloader = std::make_unique<AsyncImageDownloader> (server->getUrl ("/silent"), delivery.callback());
    // Makes sure the request is under way before the worker is destroyed. Otherwise the thread
    // could be stopped before it connects, and the cancelling of a pending request would go
    // untested.
    ASSERT_TRUE (server->waitForRequest ("/silent"));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    downloader.reset();
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    // The time is only noted in the test report; no limit is checked, so a slow machine cannot
    // fail the test here.
    RecordProperty ("stopMilliseconds", juce::String (elapsed, 0).toStdString());

    const std::lock_guard<std::mutex> lock (delivery.mutex);
    EXPECT_EQ (delivery.calls, 0);
}

//==============================================================================
namespace
{
    // Members are destroyed in reverse order, so the tiles go first, while their parent component
    // still exists. The height starts at 0 so that placing a tile has to make the grid grow.
    struct TileGrid
    {
        TileGrid() { grid.setBounds (0, 0, 1004, 0); }

        juce::Component grid;
        juce::OwnedArray<ClickableImage> tiles;
    };

    // Fields not set here keep their defaults. With these values "Velvet" gets the caption "Velvet
    // v.1.4 - 9 MB" and a second line "(NOT INSTALLED)".
    FileListStruct makeEntry (int index, int gridPosition, const juce::String& name)
    {
        FileListStruct entry;
        entry.index = index;
        entry.gridPosition = gridPosition;
        entry.name = name;
        entry.VersionString = "1.4";
        entry.SizeString = "9 MB";
        entry.Installer = true;
        return entry;
    }
}

TEST_F (PictureDownload, DeliveredPictureBecomesAPlacedTile)
{
    TileGrid g;
    const auto entry = makeEntry (12, 4, "Velvet");
    std::vector<std::pair<juce::String, juce::String>> clicks;

    AsyncImageDownloader downloader (server->getUrl ("/picture.png"),
                                     ProductTilePlacer::makeTileCallback (entry, g.tiles, &g.grid,
                                         [&clicks] (const juce::String& id, const juce::String& caption) { clicks.emplace_back (id, caption); }));

    // Runs the message loop while waiting, because the worker needs the message-manager lock to
    // place its tile. Blocking in waitForThreadToExit instead would keep that lock from it.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return g.tiles.size() == 1; }, 10000));
    auto* tile = g.tiles[0];
    EXPECT_EQ (tile->getParentComponent(), &g.grid);
    EXPECT_EQ (tile->getComponentID(), "12");
    // Position 4, counted from 0, is the middle column of the second row, although this is the
    // only tile: the place comes from the entry, not from the number of tiles. The bottom edge is
    // 318 + 298 = 616, and 10 more give the grid height of 626.
    EXPECT_EQ (tile->getBounds(), juce::Rectangle<int> (334, 318, 324, 298));
    EXPECT_EQ (g.grid.getHeight(), 626);

    // The 6 x 4 picture fills the width; the caption is in red for a product not installed.
    const auto image = tile->createComponentSnapshot (tile->getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 324, 298));
    EXPECT_TRUE (tile_tests::isNear (image.getPixelAt (162, 121), pictureColour));
    // A 3:2 picture at most 324 wide is at most 216 high, so it leaves a strip above it that must
    // stay transparent.
    EXPECT_EQ (image.getPixelAt (162, 10).getAlpha(), 0);

    bool redCaption = false;

    // Glyph shapes and smoothing depend on the font, so the caption area is searched for one
    // clearly red pixel instead of testing a fixed spot.
    for (int y = 250; y < 298 && ! redCaption; ++y)
        for (int x = 3; x < 321 && ! redCaption; ++x)
            if (const auto c = image.getPixelAt (x, y); c.getRed() > 200 && c.getGreen() < 110 && c.getBlue() < 110)
                redCaption = true;

    EXPECT_TRUE (redCaption);

    // The handler is called directly, so the click has been recorded by the time this returns and
    // no message loop is needed.
    tile->mouseUp (testing_support::makeMouseEvent (*tile));
    ASSERT_EQ (clicks.size(), 1u);
    EXPECT_EQ (clicks[0].first, "12");
    EXPECT_EQ (clicks[0].second, "Velvet v.1.4 - 9 MB\n(NOT INSTALLED)");
}

// The null image still produces a tile: the picture area stays transparent, while the panel near
// the bottom is drawn. The null click handler is fine here because the tile is not clicked.
TEST_F (PictureDownload, ErrorPageGivesATileWithoutAPicture)
{
    TileGrid g;
    AsyncImageDownloader downloader (server->getUrl ("/missing"),
                                     ProductTilePlacer::makeTileCallback (makeEntry (3, 0, "Velvet"), g.tiles, &g.grid, nullptr));

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return g.tiles.size() == 1; }, 10000));
    const auto image = g.tiles[0]->createComponentSnapshot (g.tiles[0]->getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (162, 121).getAlpha(), 0);
    EXPECT_TRUE (tile_tests::isNear (image.getPixelAt (6, 290), juce::Colour (ProductTileRenderer::panelColour)));
}

TEST_F (PictureDownload, ManyWorkersPlaceTheirTilesTogether)
{
    // Names in scripts whose glyphs no other test has drawn yet, so that the workers'
    // first use of them overlaps.
    const juce::StringArray names { juce::String (juce::CharPointer_UTF8 ("\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1")),
                                    juce::String (juce::CharPointer_UTF8 ("\xd0\x96\xd1\x83\xd0\xba")),
                                    juce::String (juce::CharPointer_UTF8 ("\xce\x94\xce\xad\xce\xbb\xcf\x84\xce\xb1")),
                                    juce::String (juce::CharPointer_UTF8 ("\xd0\xaf\xd1\x89\xd0\xb8\xd0\xba")),
                                    juce::String (juce::CharPointer_UTF8 ("\xce\xa8\xce\xb9")),
                                    juce::String (juce::CharPointer_UTF8 ("\xd0\xa4\xd1\x8d\xd0\xb9")) };
    TileGrid g;
    juce::OwnedArray<AsyncImageDownloader> downloaders;

    // Even numbers fetch a PNG and odd ones a GIF, which is refused, so tiles with and without a
    // picture are placed side by side. Worker 3, for example, gets id 103, position 3 and the GIF.
    for (int i = 0; i < names.size(); ++i)
        downloaders.add (std::make_unique<AsyncImageDownloader> (server->getUrl (i % 2 == 0 ? "/picture.png" : "/picture.gif"),
                                                                 ProductTilePlacer::makeTileCallback (makeEntry (100 + i, i, names[i]),
                                                                                                      g.tiles, &g.grid, nullptr)));

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return g.tiles.size() == names.size(); }, 10000));

    for (auto* tile : g.tiles)
    {
        // Tiles are stored in the order the workers finish, so the position is taken back from the
        // id: "103" gives 3.
        const auto position = tile->getComponentID().getIntValue() - 100;
        EXPECT_EQ (tile->getBounds(), ProductTilePlacer::getTileBounds (position));
    }

    // Positions 0 to 5 fill two rows, so the height equals that of the single tile at position 4,
    // whichever worker came last.
    EXPECT_EQ (g.grid.getHeight(), 626);
    EXPECT_EQ (g.grid.getNumChildComponents(), names.size());
}

TEST_F (PictureDownload, WorkerDestroyedWhileTheMessageThreadIsBusyLeavesTheGridUntouched)
{
    TileGrid g;
    // A height other than 0 lets the later check notice even a change of the grid's size.
    g.grid.setBounds (0, 0, 1004, 40);
    // Set on the worker and polled by the test without a lock, hence atomic.
    std::atomic<bool> rendering { false };

    auto tileCallback = ProductTilePlacer::makeTileCallback (makeEntry (5, 2, "Velvet"), g.tiles, &g.grid, nullptr);
    auto downloader = std::make_unique<AsyncImageDownloader> (server->getUrl ("/picture.png"),
        [&rendering, tileCallback] (const juce::Image& picture) mutable
        {
            rendering = true;
            tileCallback (picture);
        });

    // From here on the message loop is not run: the worker gets as far as waiting for
    // the message-manager lock.
    const auto end = juce::Time::getMillisecondCounter() + 10000;

    while (! rendering && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (1);

    ASSERT_TRUE (rendering.load());
    // The flag is set before the tile callback starts, so this gives the worker time to draw and
    // reach the lock. It cannot get further while this thread keeps the message loop still.
    juce::Thread::sleep (100);
    EXPECT_TRUE (downloader->isThreadRunning()) << "the worker should be waiting for the lock";

    // This runs on the message thread, whose lock the worker is waiting for, so that wait has to
    // end without the lock being granted.
    downloader.reset();
    EXPECT_TRUE (g.tiles.isEmpty());
    EXPECT_EQ (g.grid.getNumChildComponents(), 0);
    EXPECT_EQ (g.grid.getBounds(), juce::Rectangle<int> (0, 0, 1004, 40));

    // Runs whatever may have been queued for the message thread, so that a late placement would
    // show up in the checks below.
    testing_support::pump (200);
    EXPECT_TRUE (g.tiles.isEmpty());
    EXPECT_EQ (g.grid.getNumChildComponents(), 0);
}

//==============================================================================
namespace
{
    /** The picture bodies whose fetch or decode must end in a tile without a picture,
        served by the loopback server. */
    class PictureBodies : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            server = std::make_unique<LoopbackHttpServer>();

            const auto png = tile_tests::logoPng();
            const auto jpeg = tile_tests::logoJpeg();
            const auto small = tile_tests::encodePng (tile_tests::makeSolidPicture (6, 4, pictureColour));

            using Reply = LoopbackHttpServer::Reply;

            // Served whole, each with its own length: the pictures themselves are cut.
            for (const auto length : { 100, 1000, 3000 })
                server->setReply ("/cut-" + juce::String (length) + ".png", Reply::ok (tile_tests::firstBytes (png, (size_t) length)));

            server->setReply ("/cut-near-end.png", Reply::ok (tile_tests::firstBytes (png, png.getSize() - 200)));
            server->setReply ("/cut-300.jpg", Reply::ok (tile_tests::firstBytes (jpeg, 300)));
            server->setReply ("/cut-half.jpg", Reply::ok (tile_tests::firstBytes (jpeg, jpeg.getSize() / 2)));
            // A JPEG closes with a two-byte end marker, so only that marker is missing and the
            // image data itself is complete.
            server->setReply ("/cut-end-marker.jpg", Reply::ok (tile_tests::firstBytes (jpeg, jpeg.getSize() - 2)));
            server->setReply ("/logo.png", Reply::ok (png));
            server->setReply ("/logo.jpg", Reply::ok (jpeg));

            // PNG chunks carry checksums, so a changed byte in the middle can be detected even
            // where the data would still unpack.
            server->setReply ("/damaged.png", Reply::ok (tile_tests::withByteFlipped (png, png.getSize() / 2)));
            // A JPEG opens with FF D8 FF, so offset 3 is the code that tells which segment comes
            // first.
            server->setReply ("/damaged.jpg", Reply::ok (tile_tests::withByteFlipped (jpeg, 3)));
            server->setReply ("/picture.gif", Reply::ok (tile_tests::encodeGif (6, 4, pictureColour)));
            // The headers claim far more than the few bytes hold: 20000 x 20000 is 400 million
            // pixels, about 1.6 GB at four bytes each. 65535 x 65535 is about 4.3 billion pixels,
            // beyond a signed 32-bit count.
            server->setReply ("/huge.png", Reply::ok (tile_tests::withPngSize (small, 20000, 20000)));
            server->setReply ("/widest.png", Reply::ok (tile_tests::withPngSize (small, 65535, 65535)));
            server->setReply ("/huge.jpg", Reply::ok (tile_tests::withJpegSize (tile_tests::encodeJpeg (tile_tests::makeSolidPicture (6, 4, pictureColour)), 20000, 20000)));

            // Bodies that do not arrive whole, each of a picture that would decode.
            server->setReply ("/dropped.png", Reply::announcingMore (tile_tests::firstBytes (png, png.getSize() - 200), (juce::int64) png.getSize()));
            server->setReply ("/reset.png", Reply::resetAfter (png, 3000));
            server->setReply ("/not-found.png", [&png] { auto r = Reply::ok (png); r.status = 404; return r; }());
            server->setReply ("/server-error.png", [&png] { auto r = Reply::ok (png); r.status = 503; return r; }());

            // Bodies beyond the byte cap: announced, and without an end.
            server->setReply ("/announced-too-long.png", Reply::generated (64 * 1024 * 1024));
            server->setReply ("/endless", Reply::endlessChunks (16 * 1024));
            // With no length announced and no end in reach, only counting the bytes received can
            // stop this transfer; there is no header to refuse it by.
            server->setReply ("/endless-without-length", [] { auto r = Reply::generated (std::numeric_limits<juce::int64>::max()); r.sendLength = false; return r; }());
        }

        static void TearDownTestSuite() { server.reset(); }

        static std::unique_ptr<LoopbackHttpServer> server;
    };

    std::unique_ptr<LoopbackHttpServer> PictureBodies::server;
}

class RefusedPicture : public PictureBodies,
                       public ::testing::WithParamInterface<const char*> {};

// The response has begun in each of these cases, so a single call with a null image is expected,
// whether the status, the transfer, the size or the decoding fails.
TEST_P (RefusedPicture, GivesATileWithoutAPicture)
{
    Delivery delivery;
    AsyncImageDownloader downloader (server->getUrl (GetParam()), delivery.callback());
    ASSERT_TRUE (downloader.waitForThreadToExit (20000));

    const std::lock_guard<std::mutex> lock (delivery.mutex);
    ASSERT_EQ (delivery.calls, 1);
    EXPECT_FALSE (delivery.image.isValid());
    EXPECT_FALSE (downloader.image.isValid());
}

// Test names allow no dashes or dots, so the slash is dropped and both become underscores:
// "/cut-100.png" is listed as cut_100_png.
INSTANTIATE_TEST_SUITE_P (Bodies, RefusedPicture, ::testing::Values (
    "/cut-100.png", "/cut-1000.png", "/cut-3000.png", "/cut-near-end.png",
    "/cut-300.jpg", "/cut-half.jpg", "/cut-end-marker.jpg",
    "/damaged.png", "/damaged.jpg", "/picture.gif",
    "/huge.png", "/widest.png", "/huge.jpg",
    "/dropped.png", "/reset.png", "/not-found.png", "/server-error.png",
    "/announced-too-long.png", "/endless", "/endless-without-length"),
    [] (const auto& p) { return juce::String (p.param).substring (1).replaceCharacters ("-.", "__").toStdString(); });

TEST_F (PictureBodies, WholePngAndJpegDecodeToTheirSizeAndPixels)
{
    for (const auto* path : { "/logo.png", "/logo.jpg" })
    {
        Delivery delivery;
        AsyncImageDownloader downloader (server->getUrl (path), delivery.callback());
        ASSERT_TRUE (downloader.waitForThreadToExit (10000)) << path;

        const std::lock_guard<std::mutex> lock (delivery.mutex);
        ASSERT_EQ (delivery.calls, 1) << path;
        // Asserted before any pixel is read: at 680 x 219 the point (679, 218) used below is the
        // last pixel of the last row.
        ASSERT_EQ (delivery.image.getBounds(), juce::Rectangle<int> (0, 0, 680, 219)) << path;

        // Against JUCE's own decoder on the same trusted bytes.
        const auto bytes = juce::String (path).endsWith ("png") ? tile_tests::logoPng() : tile_tests::logoJpeg();
        const auto reference = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());

        // Takes two opposite corners and three inner points, so a shifted, flipped or half-filled
        // picture is likely to differ somewhere. A difference of 1 is allowed for rounding.
        for (const auto& [x, y] : { std::pair<int, int> { 0, 0 }, { 340, 110 }, { 100, 150 }, { 679, 218 }, { 500, 60 } })
            EXPECT_TRUE (tile_tests::isNear (delivery.image.getPixelAt (x, y), reference.getPixelAt (x, y), 1))
                << path << " at " << x << ", " << y << ": " << delivery.image.getPixelAt (x, y).toString();
    }
}

TEST_F (PictureBodies, BodyStillArrivingAtTheTimeOutGivesATileWithoutAPicture)
{
    using Reply = LoopbackHttpServer::Reply;
    const auto png = tile_tests::logoPng();

    // A whole picture that takes far longer than the time-out, and one that stops coming.
    server->setReply ("/slow.png", Reply::trickle (png, 64, 50));
    server->setReply ("/stalled.png", Reply::stallAfter (png, 1000));

    AsyncImageDownloader::Limits limits;
    // The limit has to cover the whole transfer. /slow.png keeps delivering data, so a time-out
    // that began again with every piece received would let it finish and decode.
    limits.timeoutMs = 400;

    for (const auto* path : { "/slow.png", "/stalled.png" })
    {
        Delivery delivery;
        AsyncImageDownloader downloader (server->getUrl (path), delivery.callback(), limits);
        ASSERT_TRUE (downloader.waitForThreadToExit (10000)) << path;

        const std::lock_guard<std::mutex> lock (delivery.mutex);
        ASSERT_EQ (delivery.calls, 1) << path;
        EXPECT_FALSE (delivery.image.isValid()) << path;
    }

    // Checks from the server's side that the workers which gave up have also let go of their
    // connections.
    EXPECT_TRUE (server->waitUntilIdle());
}

// Differs from a body that is cut off by the time-out: here not even a response has come, so the
// callback is not called at all.
TEST_F (PictureBodies, NoResponseByTheTimeOutCallsNothing)
{
    server->setReply ("/never", LoopbackHttpServer::Reply::silent());

    AsyncImageDownloader::Limits limits;
    limits.timeoutMs = 300;

    Delivery delivery;
    AsyncImageDownloader downloader (server->getUrl ("/never"), delivery.callback(), limits);
    ASSERT_TRUE (downloader.waitForThreadToExit (10000));

    const std::lock_guard<std::mutex> lock (delivery.mutex);
    EXPECT_EQ (delivery.calls, 0);
}

TEST_F (PictureBodies, DestroyingAWorkerMidBodyEndsItsTransfer)
{
    for (const auto* path : { "/endless", "/slow-endless" })
    {
        server->setReply ("/slow-endless", LoopbackHttpServer::Reply::trickle (LoopbackHttpServer::makeBody (1 << 20), 16, 20));
        // The count of active connections covers the whole server, so earlier ones must be gone
        // before a count of 1 can be taken to mean this worker's.
        ASSERT_TRUE (server->waitUntilIdle());

        Delivery delivery;
        auto downloader = std::make_unique<AsyncImageDownloader> (server->getUrl (path), delivery.callback());
        ASSERT_TRUE (testing_support::waitWithoutPumping ([&] { return server->getActiveConnections() == 1; }, 5000)) << path;

        downloader.reset();

        // The connection is gone without waiting for a time-out.
        EXPECT_TRUE (server->waitUntilIdle (2000)) << path;

        const std::lock_guard<std::mutex> lock (delivery.mutex);
        // A worker that is destroyed stays silent even with its connection already open, whereas
        // one that times out in the body reports a null image.
        EXPECT_EQ (delivery.calls, 0) << path;
    }
}
