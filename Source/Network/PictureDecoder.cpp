#include "PictureDecoder.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>

#if ! JUCE_LITTLE_ENDIAN
 #error "Decoded pixels are written in the byte order of JUCE's ARGB pixel on a little-endian machine"
#endif

namespace
{
    constexpr unsigned char pngSignature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    constexpr unsigned char jpegStart[] = { 0xff, 0xd8, 0xff };

    bool startsWith (const void* data, size_t size, const unsigned char* prefix, size_t prefixSize)
    {
        return data != nullptr && size >= prefixSize && std::memcmp (data, prefix, prefixSize) == 0;
    }

    bool isAcceptedSize (long long width, long long height)
    {
        return width > 0 && height > 0 && width <= PictureDecoder::maxSide && height <= PictureDecoder::maxSide;
    }

    /** Turns a line of CMYK pixels, as CMYK JPEG pictures store them (inverted: 255 is no
        ink, the way Adobe's programs write them and every viewer reads them), into
        opaque ARGB pixels in place, without colour management: each of red, green and
        blue is its colour's value scaled by the black's. */
    void cmykToArgb (juce::uint8* line, int width)
    {
        for (int x = 0; x < width; ++x)
        {
            auto* p = line + 4 * x;
            const auto c = p[0], m = p[1], y = p[2], k = p[3];
            const auto scaled = [k] (juce::uint8 v) { return (juce::uint8) ((v * k + 127) / 255); };

            reinterpret_cast<juce::PixelARGB*> (p)->setARGB (0xff, scaled (c), scaled (m), scaled (y));
        }
    }

    juce::Image makeImage (int width, int height)
    {
        // A software image: pictures are decoded and drawn on worker threads.
        return juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    }
}

PictureDecoder::Format PictureDecoder::detectFormat (const void* data, size_t size)
{
    if (startsWith (data, size, pngSignature, sizeof (pngSignature)))
        return Format::png;

    if (startsWith (data, size, jpegStart, sizeof (jpegStart)))
        return Format::jpeg;

    return Format::unknown;
}

juce::Image PictureDecoder::decode (const void* data, size_t size)
{
    switch (detectFormat (data, size))
    {
        case Format::png:      return decodePng (data, size);
        case Format::jpeg:     return decodeJpeg (data, size);
        case Format::unknown:  break;
    }

    return {};
}

juce::Image PictureDecoder::decodePng (const void* data, size_t size)
{
    // The simplified interface keeps libpng's longjmp inside libpng's own frames and
    // reports the error through its return value.
    png_image png;
    std::memset (&png, 0, sizeof (png));
    png.version = PNG_IMAGE_VERSION;

    const juce::ScopeGuard freePng { [&png] { png_image_free (&png); } };

    if (png_image_begin_read_from_memory (&png, data, size) == 0)
        return {};

    if (! isAcceptedSize (png.width, png.height))
        return {};

    png.format = PNG_FORMAT_BGRA;   // JUCE's ARGB pixel in memory on a little-endian machine

    auto image = makeImage ((int) png.width, (int) png.height);

    {
        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

        if (bitmap.pixelStride != 4
            || png_image_finish_read (&png, nullptr, bitmap.data, (png_int_32) bitmap.lineStride, nullptr) == 0)
            return {};

        // libpng gives straight alpha; JUCE's ARGB images are premultiplied.
        for (int y = 0; y < bitmap.height; ++y)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (bitmap.getLinePointer (y));

            for (int x = 0; x < bitmap.width; ++x)
                pixel[x].premultiply();
        }
    }

    return image;
}

juce::Image PictureDecoder::decodeJpeg (const void* data, size_t size)
{
    std::unique_ptr<void, int (*) (tjhandle)> decompressor (tjInitDecompress(), tjDestroy);

    if (decompressor == nullptr)
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data);
    int width = 0, height = 0, subsampling = 0, colourspace = 0;

    if (tjDecompressHeader3 (decompressor.get(), bytes, (unsigned long) size, &width, &height, &subsampling, &colourspace) != 0)
        return {};

    if (! isAcceptedSize (width, height))
        return {};

    auto image = makeImage (width, height);

    {
        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

        // A warning (premature end of data, corrupt data) fails the decode rather than
        // giving a picture filled with grey; progressive scans are limited so that a
        // small file cannot keep the worker busy for minutes.
        constexpr int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

        if (bitmap.pixelStride != 4)
            return {};

        // libjpeg-turbo gives the pixels of a CMYK picture only as CMYK, in the same
        // four bytes a pixel; they are turned into RGB in place.
        const auto isCmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;

        if (tjDecompress2 (decompressor.get(), bytes, (unsigned long) size, bitmap.data,
                           width, bitmap.lineStride, height, isCmyk ? TJPF_CMYK : TJPF_BGRA, flags) != 0)
            return {};

        if (isCmyk)
            for (int y = 0; y < bitmap.height; ++y)
                cmykToArgb (bitmap.getLinePointer (y), bitmap.width);
    }

    return image;
}
