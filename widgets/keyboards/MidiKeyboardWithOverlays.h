#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <optional>

/**
    JUCE's on-screen MIDI keyboard with keys drawn in gradients, coloured overlays over
    chosen keys, the note number on every white key, a bubble showing the velocity the
    pointer's height on a key stands for, and popup clicks (right button or ctrl) that
    play nothing and hand the note under the pointer to a callback.

    Key layout, scrolling, computer-keyboard notes and the notes played through the
    juce::MidiKeyboardState are JUCE's. The members below are set by the owner directly
    and take effect at the next paint or mouse move.
*/
class MidiKeyboardWithOverlays : public juce::MidiKeyboardComponent
{
public:
    /** A rectangle painted over one key. */
    struct NoteOverlay
    {
        /** The MIDI note (0 to 127) whose key gets the overlay; other numbers match no key. */
        int noteNumber = 0;

        /** Where to paint, in the keyboard's own coordinates; not clipped to the key. */
        juce::Rectangle<float> area;

        /** The fill; 0 (transparent black) stands for the default colour of the key's
            kind, whiteOverlayColour or blackOverlayColour. */
        juce::Colour colour;
    };

    /** The bubble's look: JUCE's, with a drop shadow of its own. */
    class BubbleEffect : public juce::LookAndFeel_V4
    {
    public:
        BubbleEffect();
        ~BubbleEffect() override;

        /** Gives the bubble this look's shadow as its component effect. */
        void setComponentEffectForBubbleComponent (juce::BubbleComponent& bubbleToDecorate);

    private:
        juce::DropShadowEffect shadow;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BubbleEffect)
    };

    /** The keyboard plays into state, which must outlive it. The keyboard is always laid
        out horizontally; orientation is taken as JUCE takes it. */
    MidiKeyboardWithOverlays (juce::MidiKeyboardState& state, juce::KeyboardComponentBase::Orientation orientation);

    ~MidiKeyboardWithOverlays() override;

    /** Run on the release of a popup click with the note under the pointer, or -1 over a
        scroll button or no key. */
    std::function<void (int note)> popupClickCallback;

    /** Keys drawn with gradients and rounded black keys; JUCE's flat keys otherwise. */
    bool gradientKeys = true;

    /** Overlays painted over keys; for a note listed twice only the first is painted. */
    juce::Array<NoteOverlay> noteOverlays;

    /** Default overlay colours for white and black keys. */
    juce::Colour whiteOverlayColour { 0x80FF0000 };
    juce::Colour blackOverlayColour { 0x80FFFF00 };

    /** Writes the MIDI note number on every white key. */
    bool showNoteNumbers = false;

    /** Shows the velocity bubble while the pointer moves over the keys. */
    bool showVelocityBubble = false;

    /** The velocity bubble, a hidden child until a mouse move shows it. */
    juce::BubbleMessageComponent bubble;

    /** The bubble's look-and-feel. */
    BubbleEffect bubbleEffect;

    /** How long the bubble stays after the last move. */
    static constexpr int bubbleShowMs = 1000;

    /** The velocity, 0 to 127, that the height y stands for on a key keyHeight pixels
        high: 0 on its top row, 127 on its last. -1 for a key shorter than 2 pixels,
        which has no rows to tell apart. */
    static int velocityForHeight (int y, float keyHeight) noexcept;

    /** The text the bubble shows or last showed. */
    const juce::String& getBubbleText() const noexcept { return bubbleText; }

    /** @internal */
    void mouseMove (const juce::MouseEvent&) override;
    /** @internal */
    void mouseDown (const juce::MouseEvent&) override;
    /** @internal */
    void mouseDrag (const juce::MouseEvent&) override;
    /** @internal */
    void mouseUp (const juce::MouseEvent&) override;
    /** @internal */
    void drawWhiteNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour) override;
    /** @internal */
    void drawBlackNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour noteFillColour) override;

private:
    void showBubble (const juce::MouseEvent&);
    void drawOverlay (juce::Graphics&, int midiNoteNumber, juce::Colour defaultColour) const;

    juce::String bubbleText;

    // JUCE sends a move to the pointer's last place whenever a component appears or goes,
    // the bubble's own fade included; only a move to a new place shows the bubble again,
    // or a pointer resting on a key would keep it for ever.
    std::optional<juce::Point<int>> lastMovePosition;

    // Pointers (by source index) whose press played a note: their release ends it even if
    // ctrl is held by then, so that no note is left sounding.
    juce::Array<int> playingSources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiKeyboardWithOverlays)
};
