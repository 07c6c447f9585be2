// Product pictures: any bytes decode to nothing or to a picture within the size bound,
// every pixel of which can be read.

#include "FuzzSupport.h"

#include "Network/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto picture = PictureDecoder::decode (data, size);

    if (! picture.isValid())
        return 0;

    fuzz_support::require (picture.getWidth() <= PictureDecoder::maxSide && picture.getHeight() <= PictureDecoder::maxSide,
                           "a decoded picture stays within the size bound");
    fuzz_support::require (picture.isARGB(), "a decoded picture is ARGB");

    // Reads every pixel: the whole buffer is there, and premultiplied, as JUCE's drawing assumes.
    const juce::Image::BitmapData bitmap (picture, juce::Image::BitmapData::readOnly);
    juce::uint32 sum = 0;

    for (int y = 0; y < bitmap.height; ++y)
    {
        const auto* pixel = reinterpret_cast<const juce::PixelARGB*> (bitmap.getLinePointer (y));

        for (int x = 0; x < bitmap.width; ++x)
        {
            fuzz_support::require (pixel[x].getRed() <= pixel[x].getAlpha() && pixel[x].getGreen() <= pixel[x].getAlpha()
                                       && pixel[x].getBlue() <= pixel[x].getAlpha(),
                                   "decoded pixels are premultiplied");
            sum += pixel[x].getNativeARGB();
        }
    }

    volatile auto keep = sum;
    juce::ignoreUnused (keep);
    return 0;
}
