#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <vector>

namespace tile_tests
{
    /** A picture of one colour. */
    inline juce::Image makeSolidPicture (int width, int height, juce::Colour colour)
    {
        juce::Image picture (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
        picture.clear (picture.getBounds(), colour);
        return picture;
    }

    inline juce::MemoryBlock encode (juce::ImageFileFormat& format, const juce::Image& picture)
    {
        juce::MemoryOutputStream out;
        format.writeImageToStream (picture, out);
        return out.getMemoryBlock();
    }

    inline juce::MemoryBlock encodePng (const juce::Image& picture)
    {
        juce::PNGImageFormat format;
        return encode (format, picture);
    }

    inline juce::MemoryBlock encodeJpeg (const juce::Image& picture)
    {
        juce::JPEGImageFormat format;
        format.setQuality (1.0f);
        return encode (format, picture);
    }

    /** A GIF of one colour. JUCE cannot write GIFs, so this one is built by hand: a
        four-entry palette and LZW data that sends a clear code before every pixel,
        which keeps the codes at three bits. */
    inline juce::MemoryBlock encodeGif (int width, int height, juce::Colour colour)
    {
        std::vector<juce::uint8> bytes;
        const auto put16 = [&bytes] (int v) { bytes.push_back ((juce::uint8) (v & 0xff)); bytes.push_back ((juce::uint8) (v >> 8)); };

        for (auto c : juce::String ("GIF89a"))
            bytes.push_back ((juce::uint8) c);

        put16 (width);
        put16 (height);
        bytes.insert (bytes.end(), { 0x81, 0x00, 0x00 });

        // Palette: 0 black, 1 the colour, 2 and 3 white.
        bytes.insert (bytes.end(), { 0, 0, 0, colour.getRed(), colour.getGreen(), colour.getBlue(), 255, 255, 255, 255, 255, 255 });

        bytes.push_back (0x2c);
        put16 (0);
        put16 (0);
        put16 (width);
        put16 (height);
        bytes.push_back (0x00);

        constexpr int minimumCodeSize = 2, clearCode = 4, endCode = 5, codeBits = 3;
        bytes.push_back (minimumCodeSize);

        std::vector<juce::uint8> data;
        juce::uint32 bitBuffer = 0;
        int bitCount = 0;

        const auto putCode = [&] (int code)
        {
            bitBuffer |= (juce::uint32) code << bitCount;
            bitCount += codeBits;

            while (bitCount >= 8)
            {
                data.push_back ((juce::uint8) (bitBuffer & 0xff));
                bitBuffer >>= 8;
                bitCount -= 8;
            }
        };

        for (int i = 0; i < width * height; ++i)
        {
            putCode (clearCode);
            putCode (1);
        }

        putCode (endCode);

        if (bitCount > 0)
            data.push_back ((juce::uint8) (bitBuffer & 0xff));

        for (size_t start = 0; start < data.size(); start += 255)
        {
            const auto length = std::min<size_t> (255, data.size() - start);
            bytes.push_back ((juce::uint8) length);
            bytes.insert (bytes.end(), data.begin() + (std::ptrdiff_t) start, data.begin() + (std::ptrdiff_t) (start + length));
        }

        bytes.push_back (0x00);
        bytes.push_back (0x3b);

        return { bytes.data(), bytes.size() };
    }

    /** The program's own logo, a 680 x 219 PNG with transparency, as stored. */
    inline juce::MemoryBlock logoPng()
    {
        juce::MemoryBlock bytes;
        juce::File (FETCHWRIGHT_SOURCE_DIR "/Source/Resources/logo_Tvo_680x219.png").loadFileAsData (bytes);
        return bytes;
    }

    /** The first size bytes. */
    inline juce::MemoryBlock firstBytes (const juce::MemoryBlock& data, size_t size)
    {
        return { data.getData(), juce::jmin (size, data.getSize()) };
    }

    /** The CRC-32 that PNG chunks carry. */
    inline juce::uint32 crc32 (const juce::uint8* bytes, size_t size)
    {
        juce::uint32 crc = 0xffffffff;

        for (size_t i = 0; i < size; ++i)
        {
            crc ^= bytes[i];

            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }

        return ~crc;
    }

    inline void putBigEndian (juce::uint8* at, juce::uint32 value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            at[i] = (juce::uint8) (value >> (8 * (bytes - 1 - i)));
    }

    /** A PNG whose header claims another size (with a valid checksum), followed by the
        original's data: what a tiny file that announces a huge picture looks like. */
    inline juce::MemoryBlock withPngSize (const juce::MemoryBlock& png, juce::uint32 width, juce::uint32 height)
    {
        juce::MemoryBlock copy (png);
        auto* bytes = static_cast<juce::uint8*> (copy.getData());

        // Signature (8), IHDR length (4), "IHDR" (4), width, height, 5 more bytes, CRC.
        jassert (copy.getSize() > 33 && std::memcmp (bytes + 12, "IHDR", 4) == 0);
        putBigEndian (bytes + 16, width, 4);
        putBigEndian (bytes + 20, height, 4);
        putBigEndian (bytes + 29, crc32 (bytes + 12, 17), 4);
        return copy;
    }

    /** A JPEG whose frame header claims another size. */
    inline juce::MemoryBlock withJpegSize (const juce::MemoryBlock& jpeg, int width, int height)
    {
        juce::MemoryBlock copy (jpeg);
        auto* bytes = static_cast<juce::uint8*> (copy.getData());

        // Markers from the start of the image to the first start-of-frame (FFC0 to FFC2).
        for (size_t at = 2; at + 9 < copy.getSize();)
        {
            if (bytes[at] != 0xff)
                break;

            const auto marker = bytes[at + 1];

            if (marker >= 0xc0 && marker <= 0xc2)
            {
                putBigEndian (bytes + at + 5, (juce::uint32) height, 2);
                putBigEndian (bytes + at + 7, (juce::uint32) width, 2);
                return copy;
            }

            at += 2 + (size_t) ((bytes[at + 2] << 8) | bytes[at + 3]);
        }

        jassertfalse;
        return copy;
    }

    /** A copy with the byte at the offset inverted. */
    inline juce::MemoryBlock withByteFlipped (const juce::MemoryBlock& data, size_t offset)
    {
        juce::MemoryBlock copy (data);
        copy[offset] = (char) ~copy[offset];
        return copy;
    }

    /** The logo as a JPEG: a picture with detail, so that its scan data is not trivial. */
    inline juce::MemoryBlock logoJpeg()
    {
        const auto png = logoPng();
        const auto picture = juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());   // trusted bytes
        juce::Image opaque (juce::Image::RGB, picture.getWidth(), picture.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (opaque);
            g.fillAll (juce::Colours::white);
            g.drawImageAt (picture, 0, 0);
        }
        juce::JPEGImageFormat format;
        format.setQuality (0.9f);
        return encode (format, opaque);
    }

    inline juce::MemoryBlock asBytes (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    /** True when the colours differ by at most the tolerance in every channel. */
    inline bool isNear (juce::Colour a, juce::Colour b, int tolerance = 3)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance
            && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance
            && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }
}
