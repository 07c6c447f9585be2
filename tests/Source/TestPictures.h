#pragma once

#include <juce_graphics/juce_graphics.h>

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
