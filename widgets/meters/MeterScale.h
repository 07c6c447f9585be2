#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/**
    The arithmetic the meters share: film-strip frames for a value, and bar levels for a
    gain or a linear value. Every result lies inside its range whatever arrives, because
    the engine hands the application's values over unchanged (NaN and infinities too).
*/
struct MeterScale final
{
    MeterScale() = delete;

    /** The frame of a strip of numFrames frames that shows a proportion: the whole-number
        part of (numFrames - 1) * proportion, held to 0 ... numFrames - 1. NaN gives frame 0. */
    static int frameForValue (float proportion, int numFrames) noexcept
    {
        const auto lastFrame = juce::jmax (0, numFrames - 1);
        const auto position = (float) lastFrame * proportion;

        // Compared before converting: a float beyond int's range has no int value.
        if (! (position > 0.0f))
            return 0;

        if (position >= (float) lastFrame)
            return lastFrame;

        return (int) position;
    }

    /** The decibel range a bar meter maps onto 0 ... 1. A range with no width (or one
        that is not finite) has nothing to map onto, so the meter's own start range stands
        in for it. */
    struct Range
    {
        float start, end;
    };

    static Range usableRange (float dbMin, float dbMax, Range fallback) noexcept
    {
        if (! std::isfinite (dbMin) || ! std::isfinite (dbMax) || dbMin == dbMax)
            return fallback;

        return { dbMin, dbMax };
    }

    /** Where a decibel figure lies in the range: 0 at its start, 1 at its end. */
    static float proportionOf (float db, Range range) noexcept
    {
        return (db - range.start) / (range.end - range.start);
    }

    /** The displayed level for a value: with linearScale the value itself, otherwise the
        value as a gain (1 is 0 dB) placed in the decibel range; held to 0 ... 1. */
    static float levelForValue (float value, bool linearScale, Range range) noexcept
    {
        auto level = 0.0f;

        if (linearScale)
        {
            level = value;
        }
        else
        {
            const auto low = juce::jmin (range.start, range.end);
            const auto high = juce::jmax (range.start, range.end);

            // Silence (and anything that is not a positive gain) sits at the low end.
            const auto db = juce::jlimit (low, high, juce::Decibels::gainToDecibels (value, low));
            level = proportionOf (db, range);
        }

        return levelInRange (level);
    }

    /** A level held to 0 ... 1, NaN taken as 0. */
    static float levelInRange (float level) noexcept
    {
        if (std::isnan (level))
            return 0.0f;

        return juce::jlimit (0.0f, 1.0f, level);
    }
};
