// Position and size expressions: any text evaluates, in bounds, without overflow.

#include "FuzzSupport.h"

#include "description/PositionExpression.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // One byte is needed for the selector and at least one for the text.
    if (size < 2)
        return 0;

    // The first byte picks the engine's size and the previous bounds, the rest is the text.
    const auto selector = data[0];
    const auto text = fuzz_support::toText (data + 1, size - 1);
    // Each of the selector's five low bits switches one number here or in the next statement.
    // Selector 5, binary 00101, gives an engine 1024 wide and 3 high and a previous x at the
    // negative bound, with y 20 and width 30.
    const juce::Rectangle<int> engine (0, 0, (selector & 1) ? 1024 : 0, (selector & 2) ? 768 : 3);
    const PositionExpression::Bounds last { (selector & 4) ? -PositionExpression::maximumCoordinate : 10,
                                            (selector & 8) ? PositionExpression::maximumCoordinate : 20,
                                            (selector & 16) ? PositionExpression::maximumCoordinate : 30,
                                            40 };

    for (int axis = 0; axis < 2; ++axis)
    {
        const auto position = PositionExpression::evaluatePosition (axis, text, engine, last);
        const auto extent = PositionExpression::evaluateSize (axis, text, engine, last);

        // Widened to 64 bits before abs, because the absolute value of the smallest int does not
        // fit in an int.
        fuzz_support::require (std::abs ((juce::int64) position) <= PositionExpression::maximumCoordinate,
                               "a position stays within the coordinate bound");
        fuzz_support::require (std::abs ((juce::int64) extent) <= PositionExpression::maximumCoordinate,
                               "a size stays within the coordinate bound");
    }

    return 0;
}
