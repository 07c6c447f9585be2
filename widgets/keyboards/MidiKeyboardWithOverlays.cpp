/*
 * Extends JUCE's keyboard in three places: pointer events, key painting and a velocity bubble.
 * Moves to a new position turn the pointer's height into a velocity and show it beside the key.
 * Presses are sorted into playing ones, which go on to JUCE and are remembered by source index,
 * and popup ones, which are held back until their release reports a note. Each key is painted in
 * layers, with its overlay above the key's body, so the order of the drawing calls matters.
 */
#include "MidiKeyboardWithOverlays.h"

#include "common/PopupClick.h"

MidiKeyboardWithOverlays::BubbleEffect::BubbleEffect()
{
    shadow.setShadowProperties (juce::DropShadow (juce::Colour (0x8C000000), 35, { 5, 5 }));
}

MidiKeyboardWithOverlays::BubbleEffect::~BubbleEffect() = default;

void MidiKeyboardWithOverlays::BubbleEffect::setComponentEffectForBubbleComponent (juce::BubbleComponent& bubbleToDecorate)
{
    // The bubble keeps only a pointer to the effect, so this object must outlive that use or the
    // effect must be taken off first, as the keyboard's destructor does.
    bubbleToDecorate.setComponentEffect (&shadow);
}

MidiKeyboardWithOverlays::MidiKeyboardWithOverlays (juce::MidiKeyboardState& stateToUse,
                                                    juce::KeyboardComponentBase::Orientation orientationToUse)
    : juce::MidiKeyboardComponent (stateToUse, orientationToUse)
{
    addChildComponent (bubble);
    bubble.setLookAndFeel (&bubbleEffect);
    // JUCE 7.0.5's bubble does not ask its look-and-feel for an effect: it is handed over here.
    bubbleEffect.setComponentEffectForBubbleComponent (bubble);
    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colours::white);
}

MidiKeyboardWithOverlays::~MidiKeyboardWithOverlays()
{
    // The effect and the look go before the bubble that uses them.
    bubble.setComponentEffect (nullptr);
    bubble.setLookAndFeel (nullptr);
}

int MidiKeyboardWithOverlays::velocityForHeight (int y, float keyHeight) noexcept
{
    // The last row is numbered one less than the height. A key 101 pixels high has rows = 100, so
    // y = 50 gives 50 * 127 / 100 = 63 and y = 100 gives 127. A height of 0, which stands for no
    // key, gives -1 and leaves by the next test.
    const auto rows = (int) (keyHeight - 1.0f);

    if (rows <= 0)
        return -1;

    // A black key whose length is not whole pixels reaches a little past 127 on its last row.
    return juce::jlimit (0, 127, (y * 127) / rows);
}

void MidiKeyboardWithOverlays::showBubble (const juce::MouseEvent& e)
{
    const auto position = e.getEventRelativeTo (this).getPosition();
    const auto note = getNoteAndVelocityAtPosition (position.toFloat(), false).note;
    // A note outside the shown range gets an empty rectangle, whose zero height makes
    // velocityForHeight return -1 and so hides the bubble.
    const auto key = note >= getRangeStart() && note <= getRangeEnd() ? getRectangleForKey (note) : juce::Rectangle<float>();
    const auto value = note >= 0 ? velocityForHeight (position.y, key.getHeight()) : -1;

    if (value < 0)
    {
        // Over a scroll button, or a key too short to tell heights apart: nothing to show.
        bubble.setVisible (false);
        return;
    }

    bubbleText = juce::String (value);

    juce::AttributedString text;
    text.append (bubbleText, juce::Font(), juce::Colours::black);

    const auto target = key.toNearestInt();
    // The last two arguments let a mouse click dismiss the bubble and keep it from deleting
    // itself, which it must not do as a member of this class.
    bubble.showAt (target, text, bubbleShowMs, true, false);
    // 7.0.5 places the bubble 15 pixels from its target; it stands 10 pixels off.
    bubble.setPosition (target, 10, 10);
}

void MidiKeyboardWithOverlays::mouseMove (const juce::MouseEvent& e)
{
    const auto position = e.getEventRelativeTo (this).getPosition();

    if (showVelocityBubble && lastMovePosition != position)
        showBubble (e);

    // Recorded even while the bubble is switched off, so switching it on over a resting pointer
    // shows nothing until the pointer moves.
    lastMovePosition = position;

    juce::MidiKeyboardComponent::mouseMove (e);
}

void MidiKeyboardWithOverlays::mouseDown (const juce::MouseEvent& e)
{
    if (PopupClick::isPopupClick (e))
        return;

    playingSources.addIfNotAlreadyThere (e.source.getIndex());
    juce::MidiKeyboardComponent::mouseDown (e);
}

void MidiKeyboardWithOverlays::mouseDrag (const juce::MouseEvent& e)
{
    // If ctrl goes down during a playing drag, the drag stops reaching JUCE, and the sounding note
    // stays as it is until mouseUp ends it.
    if (PopupClick::isPopupClick (e))
        return;

    juce::MidiKeyboardComponent::mouseDrag (e);
}

void MidiKeyboardWithOverlays::mouseUp (const juce::MouseEvent& e)
{
    const auto source = e.source.getIndex();

    // A source that started a note goes to JUCE whatever the modifiers are now. Only a popup
    // release from a source with no recorded press gets past this block to the callback.
    if (playingSources.contains (source) || ! PopupClick::isPopupClick (e))
    {
        playingSources.removeFirstMatchingValue (source);
        juce::MidiKeyboardComponent::mouseUp (e);
        return;
    }

    if (popupClickCallback == nullptr)
        return;

    popupClickCallback (getNoteAndVelocityAtPosition (e.getEventRelativeTo (this).position, false).note);
}

void MidiKeyboardWithOverlays::drawOverlay (juce::Graphics& g, int midiNoteNumber, juce::Colour defaultColour) const
{
    for (const auto& overlay : noteOverlays)
    {
        if (overlay.noteNumber == midiNoteNumber)
        {
            // The test is on the whole ARGB value: 0x00000000 selects the default, while another
            // fully transparent colour, such as 0x00FFFFFF, is used as given and paints nothing
            // visible.
            g.setColour (overlay.colour.getARGB() == 0 ? defaultColour : overlay.colour);
            g.fillRect (overlay.area);
            return;
        }
    }
}

void MidiKeyboardWithOverlays::drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                              bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    // The gradient goes under JUCE's drawing, which fills an idle key with a transparent colour
    // and adds its pressed and hover tints on top. Drawn afterwards, the gradient would cover
    // those tints.
    if (gradientKeys)
    {
        const auto base = findColour (whiteNoteColourId);
        g.setGradientFill (juce::ColourGradient (base.darker (0.4f), 0.0f, 0.0f, base, 0.0f, area.getHeight(), false));
        g.fillRect (area.reduced (2.0f));
    }

    juce::MidiKeyboardComponent::drawWhiteNote (midiNoteNumber, g, area, isDown, isOver, lineColour, textColour);

    drawOverlay (g, midiNoteNumber, whiteOverlayColour);

    if (showNoteNumbers)
    {
        g.setColour (textColour);
        // The text follows the key width up to 10 pixels: a key 10 wide gets 8, one 16 wide gets
        // 10 rather than 12.8. Trimming 16 pixels off the bottom keeps the number above JUCE's own
        // octave labels.
        g.setFont (juce::Font (juce::jmin (10.0f, getKeyWidth() * 0.8f), juce::Font::plain).withHorizontalScale (0.8f));
        g.drawText (juce::String (midiNoteNumber), area.withTrimmedLeft (1.0f).withTrimmedBottom (16.0f),
                    juce::Justification::centredBottom, false);
    }
}

void MidiKeyboardWithOverlays::drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                              bool isDown, bool isOver, juce::Colour noteFillColour)
{
    // JUCE's version fills the whole key, so the gradient style replaces it instead of drawing
    // around it.
    if (! gradientKeys)
    {
        juce::MidiKeyboardComponent::drawBlackNote (midiNoteNumber, g, area, isDown, isOver, noteFillColour);
        drawOverlay (g, midiNoteNumber, blackOverlayColour);
        return;
    }

    auto c = noteFillColour;

    if (isDown)
        c = c.overlaidWith (findColour (keyDownOverlayColourId));

    if (isOver)
        c = c.overlaidWith (findColour (mouseOverKeyOverlayColourId));

    g.setColour (c);
    g.fillRoundedRectangle (area, 4.0f);

    if (isDown)
    {
        g.setColour (noteFillColour);
        g.drawRoundedRectangle (area, 4.0f, 1.0f);
    }
    else
    {
        const auto w = area.getWidth();
        const auto h = area.getHeight();
        juce::Rectangle<float> shine;

        // The shine is centred across the key and stops an eighth short of its front end, which
        // changes side with the orientation. On a horizontal key 20 wide and 80 high it starts 3.5
        // in, is 13 wide and 70 high.
        switch (getOrientation())
        {
            case horizontalKeyboard:
                shine = { area.getX() + 0.175f * w, area.getY(), 0.65f * w, 0.875f * h };
                break;
            case verticalKeyboardFacingLeft:
                shine = { area.getX() + 0.125f * w, area.getY() + 0.175f * h, 0.875f * w, 0.65f * h };
                break;
            case verticalKeyboardFacingRight:
                shine = { area.getX(), area.getY() + 0.175f * h, 0.875f * w, 0.65f * h };
                break;
            default:
                break;
        }

        g.setGradientFill (juce::ColourGradient (c, 0.0f, 0.0f, c.brighter (0.4f), 0.0f, h, false));
        g.fillRoundedRectangle (shine, 3.0f);
    }

    drawOverlay (g, midiNoteNumber, blackOverlayColour);
}
