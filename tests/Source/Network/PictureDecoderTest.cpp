/*
 * Runs PictureDecoder::decode over PNG and JPEG bytes that are whole, cut short, altered or given
 * false sizes, and checks that it returns either the right pixels or an invalid image. Whole
 * pictures come from the tile_tests helpers or from cmykJpeg(), which encodes one with
 * libjpeg-turbo; the refusal tests damage copies of such bytes. endOfPixelData() tells the PNG
 * tests up to where a cut must be refused, and largestDifference() compares a decoded picture with
 * the one JUCE reads.
 */
#include "Network/PictureDecoder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <memory>
#include <vector>

namespace
{
    /** The largest difference in any channel between two pictures of the same size. */
    int largestDifference (const juce::Image& a, const juce::Image& b)
    {
        int largest = 0;

        // The bounds come from the first picture alone, so callers check the decoded size before
        // they rely on the result.
        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                // The channel values widen to int before the subtraction, so a difference may be
                // negative until std::abs. jmax takes at most four values, hence the nested call
                // for green and blue.
                largest = juce::jmax (largest,
                                      std::abs (p.getAlpha() - q.getAlpha()),
                                      std::abs (p.getRed() - q.getRed()),
                                      juce::jmax (std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue())));
            }
        }

        return largest;
    }

    /** Where the last IDAT chunk of a PNG ends: cut anywhere before, the pixels are
        incomplete. */
    size_t endOfPixelData (const juce::MemoryBlock& png)
    {
        const auto* bytes = static_cast<const juce::uint8*> (png.getData());
        size_t end = 0;

        // Chunks start after the 8-byte PNG signature. The condition keeps the length and type
        // fields, 8 bytes together, inside the data before they are read.
        for (size_t at = 8; at + 8 <= png.getSize();)
        {
            // The length is big-endian. Widening each high byte before its shift keeps a value of
            // 0x80 or more from running into the sign bit of an int.
            const auto length = ((size_t) bytes[at] << 24) | ((size_t) bytes[at + 1] << 16) | ((size_t) bytes[at + 2] << 8) | bytes[at + 3];
            // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum. IHDR at 8 holds
            // 13 data bytes, so the next chunk starts at 8 + 12 + 13 = 33.
            const auto next = at + 12 + length;

            if (std::memcmp (bytes + at + 4, "IDAT", 4) == 0)
                end = next;

            at = next;
        }

        // Stays 0 when no IDAT chunk was found; the cut test asserts a minimum so that its loop
        // cannot pass without running.
        return end;
    }
}

namespace
{
    /** A CMYK JPEG of 16 x 16 pixels in four blocks (red, green, white and black from
        top left to bottom right), its pixels stored inverted as Adobe's programs store
        them (255 is no ink). libjpeg-turbo writes it as YCCK, the usual form. */
    juce::MemoryBlock cmykJpeg()
    {
        constexpr int side = 16;
        // Ink amounts in the order cyan, magenta, yellow, black. Red is no cyan with full magenta
        // and yellow, which the inversion below stores as 255, 0, 0, 255.
        const juce::uint8 inks[4][4] = { { 0, 255, 255, 0 }, { 255, 0, 255, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 255 } };
        std::vector<unsigned char> pixels (side * side * 4);

        // The block index is row * 2 + column: the pixel at x = 12, y = 4 gives 0 * 2 + 1 = 1, the
        // green block. Blocks of 8 x 8 match JPEG's own, so with 4:4:4 sampling no coded block
        // mixes two colours.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                for (int channel = 0; channel < 4; ++channel)
                    pixels[(size_t) ((y * side + x) * 4 + channel)] = (unsigned char) (255 - inks[(y / 8) * 2 + x / 8][channel]);

        std::unique_ptr<void, int (*) (tjhandle)> compressor (tjInitCompress(), tjDestroy);
        // A null pointer makes tjCompress2 allocate the output buffer itself, which is why tjFree
        // has to release it.
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;

        if (compressor == nullptr
            || tjCompress2 (compressor.get(), pixels.data(), side, side * 4, side, TJPF_CMYK, &jpeg, &size, TJSAMP_444, 100, 0) != 0)
            return {};

        // MemoryBlock copies the bytes, so the buffer can be freed before returning.
        juce::MemoryBlock result (jpeg, size);
        tjFree (jpeg);
        return result;
    }
}

//==============================================================================
TEST (PictureDecoder, CmykJpegDecodesToItsColours)
{
    const auto jpeg = cmykJpeg();
    // An empty block means that the encoder failed, which would otherwise look like a refusal by
    // the decoder.
    ASSERT_GT (jpeg.getSize(), 0u);

    const auto decoded = PictureDecoder::decode (jpeg);
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.getBounds(), juce::Rectangle<int> (0, 0, 16, 16));

    // Each sample lies in the middle of its block, away from the edges. Green is written out
    // because juce::Colours::green is the darker 0xff008000.
    const std::pair<juce::Point<int>, juce::Colour> samples[] = {
        { { 4, 4 }, juce::Colours::red },
        { { 12, 4 }, juce::Colour (0xff00ff00) },
        { { 4, 12 }, juce::Colours::white },
        { { 12, 12 }, juce::Colours::black },
    };

    for (const auto& [at, expected] : samples)
    {
        const auto pixel = decoded.getPixelAt (at.x, at.y);
        EXPECT_EQ (pixel.getAlpha(), 255) << at.toString();
        // JPEG coding and the way through YCCK are lossy, so a channel may be off by up to 8;
        // alpha has to be exact.
        EXPECT_NEAR (pixel.getRed(), expected.getRed(), 8) << at.toString();
        EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 8) << at.toString();
        EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 8) << at.toString();
    }

    // Damaged or cut-off CMYK pictures are refused like any other.
    EXPECT_FALSE (PictureDecoder::decode (tile_tests::firstBytes (jpeg, jpeg.getSize() / 2)).isValid());
}

// Both formats must come out as ARGB, even the JPEG, which carries no alpha. The tolerance of 1
// leaves room for rounding between two decoders but not for swapped channels or shifted rows.
TEST (PictureDecoder, GoodPngAndJpegDecodeToTheirSizeAndPixels)
{
    const auto png = tile_tests::logoPng();
    const auto jpeg = tile_tests::logoJpeg();

    for (const auto* bytes : { &png, &jpeg })
    {
        // JUCE's own decoders are safe on these trusted bytes and serve as the reference.
        const auto reference = juce::ImageFileFormat::loadFrom (bytes->getData(), bytes->getSize());
        const auto decoded = PictureDecoder::decode (*bytes);

        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ (decoded.getBounds(), juce::Rectangle<int> (0, 0, 680, 219));
        EXPECT_TRUE (decoded.isARGB());
        EXPECT_LE (largestDifference (decoded, reference), 1);
    }
}

// JUCE keeps ARGB pixels premultiplied, which costs precision at low alpha: red 192 at alpha 96 is
// stored as about 72 and reads back as about 191. The comparison is therefore near, not exact, and
// looks at the last pixel of the 5 x 3 picture.
TEST (PictureDecoder, TranslucentPngPixelsKeepTheirColourAndAlpha)
{
    const juce::Colour translucent (0x60c04080u);   // alpha 0x60
    const auto decoded = PictureDecoder::decode (tile_tests::encodePng (tile_tests::makeSolidPicture (5, 3, translucent)));

    ASSERT_EQ (decoded.getBounds(), juce::Rectangle<int> (0, 0, 5, 3));
    EXPECT_TRUE (tile_tests::isNear (decoded.getPixelAt (4, 2), translucent, 2)) << decoded.getPixelAt (4, 2).toString();
}

TEST (PictureDecoder, PngCutAnywhereBeforeTheEndOfItsPixelsIsRefused)
{
    const auto png = tile_tests::logoPng();
    const auto end = endOfPixelData (png);
    // Guarantees more than eighty cuts in the loop below and rules out the 0 that endOfPixelData()
    // gives when it finds no pixel data.
    ASSERT_GT (end, 3000u);

    // Starts with no bytes at all. The odd step moves the cuts through signature, chunk headers,
    // data and checksums without trying every length.
    for (size_t length = 0; length < end; length += 37)
        EXPECT_FALSE (PictureDecoder::decode (tile_tests::firstBytes (png, length)).isValid()) << length;

    // The closest cut: all the pixel data is there and just the last byte of its checksum is gone.
    EXPECT_FALSE (PictureDecoder::decode (tile_tests::firstBytes (png, end - 1)).isValid());
}

TEST (PictureDecoder, JpegCutAnywhereIsRefused)
{
    const auto jpeg = tile_tests::logoJpeg();

    // Unlike the PNG test this goes on to the end of the file, since a JPEG is refused even when
    // just its closing marker is missing.
    for (size_t length = 0; length < jpeg.getSize(); length += 53)
        EXPECT_FALSE (PictureDecoder::decode (tile_tests::firstBytes (jpeg, length)).isValid()) << length;

    // Only the end-of-image marker missing.
    EXPECT_FALSE (PictureDecoder::decode (tile_tests::firstBytes (jpeg, jpeg.getSize() - 2)).isValid());
}

// With IHDR at 8, its data covers bytes 16 to 28 and its checksum 29 to 32, so offset 17 falls in
// the width and 30 in the checksum. The last four bytes before endOfPixelData() are a checksum
// too, which is where the final offset lands.
TEST (PictureDecoder, DamagedPngIsRefused)
{
    const auto png = tile_tests::logoPng();

    // Any changed byte inside a chunk breaks its checksum; these hit the header, the
    // pixel data at several places and the checksums themselves.
    for (size_t offset : { (size_t) 17, (size_t) 30, (size_t) 45, (size_t) 200, png.getSize() / 2, endOfPixelData (png) - 10, endOfPixelData (png) - 2 })
        EXPECT_FALSE (PictureDecoder::decode (tile_tests::withByteFlipped (png, offset)).isValid()) << offset;
}

TEST (PictureDecoder, DamagedJpegIsRefused)
{
    const auto jpeg = tile_tests::logoJpeg();
    const auto* bytes = static_cast<const juce::uint8*> (jpeg.getData());

    // The marker bytes of every segment before the scan: a table, the frame header or
    // the scan header that is no longer one.
    std::vector<size_t> markers;

    // Starts after the two-byte start-of-image marker. The walk ends at the first byte that is not
    // 0xff, so a wrong step cannot collect offsets from arbitrary data.
    for (size_t at = 2; at + 4 < jpeg.getSize() && bytes[at] == 0xff;)
    {
        // Stores the position of the marker's code, the byte after 0xff, and does so before the
        // check for the scan so that the scan header is tested as well.
        markers.push_back (at + 1);

        // 0xda starts the scan. Compressed data without length fields follows it, so the walk
        // cannot go further.
        if (bytes[at + 1] == 0xda)
            break;

        // The stored length counts its own two bytes but not the marker's two: a segment at 2 with
        // length 16 is followed by one at 2 + 2 + 16 = 20.
        at += 2 + (size_t) ((bytes[at + 2] << 8) | bytes[at + 3]);
    }

    // Without this a walk that stopped early would leave the loop below with little or nothing to
    // check.
    ASSERT_GE (markers.size(), 4u);

    for (auto offset : markers)
    {
        if (bytes[offset] >= 0xe0 && bytes[offset] <= 0xef)
            continue;   // an application segment, which decoders skip

        EXPECT_FALSE (PictureDecoder::decode (tile_tests::withByteFlipped (jpeg, offset)).isValid()) << offset;
    }

    // An end-of-image marker in the middle of the scan data.
    juce::MemoryBlock early (jpeg);
    // 0xff 0xd9 is the end-of-image marker. It overwrites two bytes of a copy, so the file keeps
    // its length and its real closing marker.
    early[jpeg.getSize() / 2] = (char) 0xff;
    early[jpeg.getSize() / 2 + 1] = (char) 0xd9;
    EXPECT_FALSE (PictureDecoder::decode (early).isValid());
}

TEST (PictureDecoder, OnlyPngAndJpegAreAccepted)
{
    const auto colour = juce::Colour (0xff2060c0);
    const auto picture = tile_tests::makeSolidPicture (6, 4, colour);
    const auto png = tile_tests::encodePng (picture);

    juce::MemoryBlock bmp;
    {
        // The inner scope matters: the stream trims the block to the 62 bytes written when it is
        // destroyed, and until then the block may be larger.
        juce::MemoryOutputStream out (bmp, false);
        out.write ("BM", 2);
        out.writeRepeatedByte (0, 60);
    }

    // The last two entries are half a PNG signature and a whole one with no chunk after it, so a
    // right beginning alone is not enough.
    for (const auto& data : { tile_tests::encodeGif (6, 4, colour), bmp, tile_tests::asBytes ("<html>Not found</html>"),
                              juce::MemoryBlock(), tile_tests::firstBytes (png, 4), tile_tests::firstBytes (png, 8) })
        EXPECT_FALSE (PictureDecoder::decode (data).isValid()) << data.getSize();

    // A null pointer with a size other than 0 must be refused without being read.
    EXPECT_FALSE (PictureDecoder::decode (nullptr, 100).isValid());
    EXPECT_EQ (PictureDecoder::detectFormat (png.getData(), png.getSize()), PictureDecoder::Format::png);
}

//==============================================================================
struct SizeCase
{
    int width, height;
    // Whether decode must return a valid picture; the same answer is expected for PNG and JPEG.
    bool accepted;
};

class PictureDecoderSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P (PictureDecoderSizes, RealPicturesBeyondTheBoundAreRefused)
{
    const auto& c = GetParam();
    const auto picture = tile_tests::makeSolidPicture (c.width, c.height, juce::Colours::orange);

    // These files really hold the pixels they announce, so a refusal comes from the size and not
    // from missing data.
    for (const auto& data : { tile_tests::encodePng (picture), tile_tests::encodeJpeg (picture) })
    {
        const auto decoded = PictureDecoder::decode (data);
        EXPECT_EQ (decoded.isValid(), c.accepted);

        if (c.accepted)
        {
            EXPECT_EQ (decoded.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
        }
    }
}

// The bound is inclusive: maxSide decodes and maxSide + 1 does not. Each side is tried alone, with
// 2 for the other to keep the pictures small.
INSTANTIATE_TEST_SUITE_P (Bound, PictureDecoderSizes, ::testing::Values (
    SizeCase { PictureDecoder::maxSide, 2, true },
    SizeCase { 2, PictureDecoder::maxSide, true },
    SizeCase { PictureDecoder::maxSide + 1, 2, false },
    SizeCase { 2, PictureDecoder::maxSide + 1, false }));

TEST (PictureDecoder, HeadersAnnouncingHugePicturesAreRefused)
{
    const auto picture = tile_tests::makeSolidPicture (6, 4, juce::Colours::orange);
    const auto png = tile_tests::encodePng (picture);
    const auto jpeg = tile_tests::encodeJpeg (picture);

    // 20000 x 20000 would need 1.6 GB at 4 bytes a pixel, and 65535 is the most a JPEG size field
    // can hold. The last two pairs are large in one direction only.
    for (const auto& [width, height] : { std::pair<int, int> { 20000, 20000 }, { 65535, 65535 }, { 4097, 4 }, { 6, 40000 } })
    {
        EXPECT_FALSE (PictureDecoder::decode (tile_tests::withPngSize (png, (juce::uint32) width, (juce::uint32) height)).isValid()) << width;
        EXPECT_FALSE (PictureDecoder::decode (tile_tests::withJpegSize (jpeg, width, height)).isValid()) << width;
    }

    // The headers are otherwise valid: the same bytes with the real size decode.
    EXPECT_TRUE (PictureDecoder::decode (tile_tests::withPngSize (png, 6, 4)).isValid());
    // Shows that the rewriting itself does no harm, so the refusals above are due to the sizes.
    EXPECT_TRUE (PictureDecoder::decode (tile_tests::withJpegSize (jpeg, 6, 4)).isValid());
}
