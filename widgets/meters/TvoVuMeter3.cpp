/*
 * Draws a level bar by painting a ready-made picture of the full bar and covering the unlit part
 * with the background colour. resized() takes a snapshot of everything the picture depends on and
 * marks the picture out of date if it changed; the next getGradientImage(), which paint() calls
 * first, rebuilds it from that snapshot. A change to colours, band levels, range or gradients
 * therefore shows after resized() has run, while paint() reads the orientation and level directly.
 * The held peak is raised, drawn and expired inside paint(), so its hold is counted in paints.
 */
#include "TvoVuMeter3.h"

#include "MeterScale.h"

#include <cmath>
#include <cstring>

TvoVuMeter3::TvoVuMeter3 (int rate)
    : refreshRate (rate)
{
}

bool TvoVuMeter3::ImageSource::operator== (const ImageSource& other) const noexcept
{
    // Exact comparisons on purpose: any change at all is a reason to rebuild.
    const auto same = [] (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; };

    // Comparing bits makes a NaN equal to itself, so a NaN range does not force a rebuild at every
    // resized().
    return width == other.width && height == other.height && orientation == other.orientation
        && same (dbMin, other.dbMin) && same (dbMax, other.dbMax)
        && same (redLevel, other.redLevel) && same (yellowLevel, other.yellowLevel)
        && red == other.red && yellow == other.yellow && green == other.green
        && gradients == other.gradients;
}

TvoVuMeter3::ImageSource TvoVuMeter3::currentImageSource() const noexcept
{
    ImageSource source;
    source.width = getWidth();
    source.height = getHeight();
    source.orientation = orientation;
    source.dbMin = dbMin;
    source.dbMax = dbMax;
    source.redLevel = redLevel;
    source.yellowLevel = yellowLevel;
    source.red = redColour;
    source.yellow = yellowColour;
    source.green = greenColour;
    source.gradients = drawGradients;
    return source;
}

void TvoVuMeter3::setValue (float value)
{
    // Reads the range as it is now, whereas the bands use the snapshot: after a change to dbMin or
    // dbMax, resized() has to run for the two to agree.
    const auto range = MeterScale::usableRange (dbMin, dbMax, { startDbMin, startDbMax });
    level = MeterScale::levelForValue (value, linearScale, range);
    repaint();
}

void TvoVuMeter3::resized()
{
    const auto source = currentImageSource();

    if (hasImageSource && source == imageSource)
        return;

    imageSource = source;
    hasImageSource = true;
    imageOutOfDate = true;
}

const juce::Image& TvoVuMeter3::getGradientImage() const
{
    if (imageOutOfDate)
    {
        imageOutOfDate = false;
        buildImage (imageSource);
    }

    return gradientImage;
}

void TvoVuMeter3::buildImage (const ImageSource& source) const
{
    if (source.width <= 0 || source.height <= 0)
    {
        // An invalid image makes drawImage() draw nothing and imageColourAt() return a transparent
        // colour.
        gradientImage = {};
        return;
    }

    gradientImage = juce::Image (juce::Image::ARGB,
                                 juce::jmin (source.width, maximumImageSide),
                                 juce::jmin (source.height, maximumImageSide),
                                 true);

    const auto range = MeterScale::usableRange (source.dbMin, source.dbMax, { startDbMin, startDbMax });

    // Where a band begins along the bar. An edge far outside the range is drawn one bar
    // length away at most, which looks the same and keeps coordinates small.
    const auto along = [range] (float db)
    {
        // In a range of -60 to 0 dB, -6 gives 0.9, and 600 gives 11, which is cut to 2.
        const auto proportion = MeterScale::proportionOf (db, range);
        return std::isnan (proportion) ? 0.0f : juce::jlimit (-1.0f, 2.0f, proportion);
    };

    const auto w = (float) gradientImage.getWidth();
    const auto h = (float) gradientImage.getHeight();
    juce::Rectangle<float> red, yellow, green;

    if (source.orientation == 0 || source.orientation == 2)
    {
        // Bands are measured down from the top: with h = 100, red from -6 dB and yellow from -18
        // dB in a -60 to 0 range, red takes rows 0 to 10, yellow 10 to 30 and green the rest.
        // Green's height runs past the image and is clipped.
        const auto yRed = h - h * along (source.redLevel);
        const auto yYellow = h - h * along (source.yellowLevel);
        red = { 0.0f, 0.0f, w, yRed };
        yellow = { 0.0f, yRed, w, yYellow - yRed };
        green = { 0.0f, yYellow, w, h };
    }
    else if (source.orientation == 1 || source.orientation == 3)
    {
        // These bands overlap from the left edge, so what stays visible depends on the fill order
        // below: with w = 200 and the same levels, green hides yellow up to 140 and yellow hides
        // red up to 180.
        red = { 0.0f, 0.0f, w, h };
        yellow = { 0.0f, 0.0f, w * along (source.redLevel), h };
        green = { 0.0f, 0.0f, w * along (source.yellowLevel), h };
    }
    else
    {
        return;
    }

    juce::Graphics g (gradientImage);

    const auto fillBand = [&g, &source] (juce::Rectangle<float> band, juce::Colour colour, juce::Colour towards)
    {
        if (band.isEmpty())
            return;

        if (source.gradients)
            g.setGradientFill (juce::ColourGradient (colour, band.getX(), band.getY(),
                                                     colour.interpolatedWith (towards, 0.35f), band.getWidth(), band.getHeight(),
                                                     false));
        else
            g.setColour (colour);

        g.fillRect (band);
    };

    fillBand (red, source.red, source.green);
    fillBand (yellow, source.yellow, source.red);
    fillBand (green, source.green, source.yellow);
}

juce::Colour TvoVuMeter3::imageColourAt (float x, float y) const
{
    if (! gradientImage.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return {};

    // The image may be smaller than the component (see maximumImageSide).
    const auto toImage = [] (float position, int componentSize, int imageSize)
    {
        // Widened to 64 bits so that the product does not overflow int; position 100 in a
        // component of 400 with an image of 200 gives pixel 50.
        const auto pixel = (juce::int64) position * imageSize / componentSize;
        return (int) juce::jlimit ((juce::int64) 0, (juce::int64) imageSize - 1, pixel);
    };

    return gradientImage.getPixelAt (toImage (x, getWidth(), gradientImage.getWidth()),
                                     toImage (y, getHeight(), gradientImage.getHeight()));
}

void TvoVuMeter3::drawImage (juce::Graphics& g, bool turned) const
{
    if (! gradientImage.isValid())
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto stretched = gradientImage.getWidth() != getWidth() || gradientImage.getHeight() != getHeight();

    if (! turned && ! stretched)
    {
        g.drawImageAt (gradientImage, 0, 0);
        return;
    }

    auto transform = juce::AffineTransform::scale (w / (float) gradientImage.getWidth(), h / (float) gradientImage.getHeight());

    // A half turn about the centre, written exactly so that pixels land on pixels.
    if (turned)
        transform = transform.followedBy (juce::AffineTransform (-1.0f, 0.0f, w, 0.0f, -1.0f, h));

    g.drawImageTransformed (gradientImage, transform);
}

void TvoVuMeter3::paint (juce::Graphics& g)
{
    // Brings the image up to date for drawImage and imageColourAt.
    getGradientImage();

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // The level is public and may hold anything; it is drawn within 0 ... 1.
    const auto lit = MeterScale::levelInRange (level);

    // Set first, so that its alpha also applies to the image.
    g.setColour (backgroundColour);

    // The bar grows up, right, down and left for 0 to 3. Each of these covers the unlit part: for
    // 0 with h = 100 and lit = 0.25, rows 0 to 75.
    switch (orientation)
    {
        case 0:
            drawImage (g, false);
            g.fillRect (0.0f, 0.0f, w, h * (1.0f - lit));
            break;
        case 1:
            drawImage (g, false);
            g.fillRect (lit * w, 0.0f, w, h);
            break;
        case 2:
            drawImage (g, true);
            g.fillRect (0.0f, lit * h, w, h);
            break;
        case 3:
            drawImage (g, true);
            g.fillRect (0.0f, 0.0f, w * (1.0f - lit), h);
            break;
        default:
            break;
    }

    if (holdPeak)
    {
        if (lit > peakLevel)
        {
            holdCounter = 0;
            peakLevel = lit;
            const auto t = peakLineThickness;

            // The line lies inside the lit part, one pixel from its edge, in the image's colour there.
            switch (orientation)
            {
                case 0:
                    peakPosition = h - lit * h + 1.0f;
                    peakColour = imageColourAt (0.0f, std::trunc (peakPosition));
                    break;
                case 1:
                    // With w = 200, lit = 0.5 and thickness 2 the line starts at 97 and ends at
                    // 99, one pixel short of the edge.
                    peakPosition = lit * w - t - 1.0f;
                    peakColour = imageColourAt (std::trunc (peakPosition), 0.0f);
                    break;
                case 2:
                    peakPosition = lit * h - t - 1.0f;
                    // The picture is drawn half turned here, so the colour is looked up at the
                    // mirrored row.
                    peakColour = imageColourAt (0.0f, std::trunc (h - peakPosition));
                    break;
                case 3:
                    peakPosition = w - lit * w + 1.0f;
                    peakColour = imageColourAt (std::trunc (w - peakPosition), 0.0f);
                    break;
                default:
                    break;
            }
        }

        // 0 stands for no peak. In orientations 1 and 2 a level too small to hold the line gives a
        // position of 0 or less, so no line is drawn.
        if (peakPosition > 0.0f)
        {
            g.setColour (peakColour.withAlpha (1.0f));

            if (orientation == 0 || orientation == 2)
                g.fillRect (0.0f, peakPosition, w, peakLineThickness);
            else if (orientation == 1 || orientation == 3)
                g.fillRect (peakPosition, 0.0f, peakLineThickness, h);
        }

        // Counted after drawing: with holdTime 30 a peak shows in the paint that raised it and the
        // 30 after, unless a higher level restarts the count.
        if (holdCounter++ >= holdTime)
        {
            holdCounter = 0;
            peakLevel = 0.0f;
            peakPosition = 0.0f;
        }
    }

    if (drawOutline)
    {
        // Opaque even when the background colour is translucent.
        g.setColour (backgroundColour.brighter (0.4f).withAlpha (1.0f));
        g.drawRect (0.0f, 0.0f, w, h, 1.0f);
    }
}
