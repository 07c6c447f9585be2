#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Turns the bytes of a product picture, which come from outside, into an image.

    JUCE's own image formats are not safe on such bytes with Debian's libraries: a libpng
    error makes JUCE's handler jump into a frame that has already returned, a libjpeg
    error returns where libjpeg expects none, and JUCE's GIF reader writes past its
    buffers. So only PNG and JPEG are accepted, and each is decoded through an interface
    that reports errors instead of jumping: libpng's simplified png_image_* functions and
    libjpeg-turbo's tj* functions.

    The header is read first: a picture wider or higher than maxSide pixels is refused
    before anything is allocated for it. A damaged or cut-off picture (libjpeg-turbo's
    warnings count as errors), a GIF or any other format, and a picture larger than that
    give a null image; so does a progressive JPEG with an unreasonable number of scans.

    A CMYK (or YCCK) JPEG, which libjpeg-turbo decodes only into CMYK pixels, is turned
    into RGB by the plain formula without colour management, reading its pixels the way
    Adobe's programs write them (255 is no ink).

    The result is an ARGB software image (premultiplied, as JUCE's are): decoding runs on
    worker threads. Safe to call on any thread.
*/
class PictureDecoder final
{
public:
    PictureDecoder() = delete;

    /** The largest width and height accepted. A tile shows its picture within
        324 x 243 pixels; this leaves room for generous originals while bounding the
        decoded image at 64 MiB. */
    static constexpr int maxSide = 4096;

    /** The decoded picture, or a null image for anything refused. */
    static juce::Image decode (const void* data, size_t size);

    static juce::Image decode (const juce::MemoryBlock& data)    { return decode (data.getData(), data.getSize()); }

    /** The formats recognised by their first bytes. */
    enum class Format
    {
        unknown,
        png,
        jpeg
    };

    static Format detectFormat (const void* data, size_t size);

private:
    static juce::Image decodePng (const void* data, size_t size);
    static juce::Image decodeJpeg (const void* data, size_t size);
};
