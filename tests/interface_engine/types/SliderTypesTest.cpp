// The value-control element types: ImgKnob, ImgSlider, Slider, CustomSlider and CustomKnob.

#include "../../widgets/PaintProbe.h"
#include "../../widgets/PeerMouse.h"
#include "ElementTypeChecks.h"
#include "sliders/TvoCustomKnob.h"
#include "sliders/TvoCustomSlider.h"

#include <cmath>
#include <limits>

using namespace elementTypes;

namespace
{
    // The result starts with a space and ends without one, so it can follow another attribute
    // directly. Anything appended after it has to bring its own space.
    juce::String place (int x, int y, int w, int h)
    {
        return " PosX=\"" + juce::String (x) + "\" PosY=\"" + juce::String (y) + "\" Width=\"" + juce::String (w)
               + "\" Height=\"" + juce::String (h) + "\"";
    }

    /** The engine hears the slider: a notifying change reaches its value callback. */
    bool reportsTo (PluginUI& ui, juce::Slider& slider, double value)
    {
        // Declared before the callback is installed, because the lambda holds it by reference.
        juce::StringArray calls;
        ui.valueCallback = [&calls] (const juce::String& code, const juce::String& id, double v)
        {
            calls.add (code + " " + id + " " + juce::String (v));
        };

        // JUCE sends nothing when the value does not change, so the caller has to pass one that
        // differs from the current value. With the knob at 2.5, 5.0 is reported; passing 2.5 again
        // would leave the list empty and give false.
        slider.setValue (value, juce::sendNotificationSync);
        // The lambda refers to the local list, so it has to be gone before this function returns.
        // A callback the caller had installed earlier is lost too.
        ui.valueCallback = nullptr;
        // Comparing whole lists demands exactly one report, so a doubled notification fails as
        // well as a missing one. The expected text uses the value read back from the slider, which
        // may have been snapped or clamped and so differ from the argument.
        return calls == juce::StringArray ("TST1 " + slider.getComponentID() + " " + juce::String (slider.getValue()));
    }

    /** The value setup every type shares. */
    void expectValueSetup (juce::Slider& slider, double minimum, double maximum, double step, double value,
                           int sensitivity)
    {
        EXPECT_DOUBLE_EQ (slider.getMinimum(), minimum);
        EXPECT_DOUBLE_EQ (slider.getMaximum(), maximum);
        // An interval of 0 is JUCE's way of saying that the value is continuous.
        EXPECT_DOUBLE_EQ (slider.getInterval(), step);
        EXPECT_DOUBLE_EQ (slider.getValue(), value);
        // Checks only that the double click is enabled. The value it returns to is left to the
        // caller.
        EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
        // JUCE's sensitivity is the number of pixels of dragging that cover the full range, so a
        // larger number means a slower control.
        EXPECT_EQ (slider.getMouseDragSensitivity(), sensitivity);
    }

    // Counts each pixel that is not fully transparent, so 0 means the component painted nothing at
    // all.
    int visiblePixels (const juce::Image& image)
    {
        return paint_probe::countPixels (image, [] (juce::Colour c) { return c.getAlpha() != 0; });
    }

    // Begins with a space and ends without one, like the text from place. The default lies on the
    // step grid, -10 + 25 * 0.5 = 2.5, so snapping leaves it unchanged and tests can expect it
    // exactly.
    const juce::String range = " Min=\"-10\" Max=\"10\" Step=\"0.5\" Default=\"2.5\"";
}

// Checks how a picture-strip knob is built from its attributes: frame layout, direction, end
// stops, value range and the cases in which no knob is made. The strip is 60 pixels wide and 64 *
// 60 = 3840 high, so the frame count decides the height of one frame.
TEST (ElementTypes, ImgKnobsShowTheirStrip)
{
    // Each case joins a name, the XML of one or more parameters and a check that receives the
    // PluginUI. The checks look their controls up by ID, so the IDs in the XML and in the check
    // have to match.
    runCases ({
        { "every attribute",
          parameter ("ID=\"knob\" Type=\"ImgKnob\" Label=\"Drive\" Title=\"Drive amount\"" + range + " "
                     + juce::String (plainShadow) + place (10, 20, 64, 32),
                     "<ImgKnob KnobImage=\"strip64_60x60.png\" Action=\"Reversed\" Frames=\"64\" Disabled=\"true\" "
                     "Endless=\"yes\" MobileStyle=\"1\"/>"),
          [] (PluginUI& ui)
          {
              auto* knob = find<ImgRotaryKnob> (ui, "knob");
              // A failed ASSERT returns from the enclosing lambda, which keeps the lines below
              // from using a null pointer.
              ASSERT_NE (knob, nullptr);
              EXPECT_TRUE (ui.imgKnobs.contains (knob));
              EXPECT_EQ (knob->getName(), "Drive");
              EXPECT_EQ (knob->getTitle(), "Drive amount");
              EXPECT_EQ (knob->getBounds(), rect (10, 20, 64, 32));
              EXPECT_EQ (knob->numFrames, 64);
              // The frame height comes from the strip and the count: 3840 / 64 = 60. The
              // component's own height of 32 plays no part.
              EXPECT_EQ (knob->frameHeight, 60);
              EXPECT_TRUE (knob->reversed);
              EXPECT_FALSE (knob->isEnabled());
              // Endless is the opposite of JUCE's stopAtEnd, so "yes" has to turn the flag off.
              EXPECT_FALSE (knob->getRotaryParameters().stopAtEnd);
              EXPECT_TRUE (knob->dragDirectionLock);
              expectValueSetup (*knob, -10.0, 10.0, 0.5, 2.5, 128);
              EXPECT_DOUBLE_EQ (knob->getDoubleClickReturnValue(), 2.5);
              // The knob is disabled here and still reports: JUCE's disabled state blocks the
              // mouse, not setValue.
              EXPECT_TRUE (reportsTo (ui, *knob, 5.0));
              // No caption and no separate shadow.
              EXPECT_TRUE (ui.labels.isEmpty());
              // The XML does give a shadow and a Label, so the empty lists show that this type
              // makes neither component from them, not that the attributes were absent.
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
          } },

        { "defaults",
          parameter ("ID=\"knob\" Type=\"ImgKnob\"" + place (0, 0, 300, 40),
                     "<ImgKnob KnobImage=\"strip64_60x60.png\" Action=\"reversed\"/>"),
          [] (PluginUI& ui)
          {
              auto* knob = find<ImgRotaryKnob> (ui, "knob");
              ASSERT_NE (knob, nullptr);
              EXPECT_EQ (knob->numFrames, 1);
              // The Action here is written "reversed" and has no effect, while "Reversed" in the
              // case above does. The value is matched with its case.
              EXPECT_FALSE (knob->reversed);
              EXPECT_TRUE (knob->isEnabled());
              EXPECT_TRUE (knob->getRotaryParameters().stopAtEnd);
              EXPECT_FALSE (knob->dragDirectionLock);
              expectValueSetup (*knob, 0.0, 1.0, 0.0, 0.0, 300);
          } },

        { "pictures that are not there build nothing",
          parameter ("ID=\"none\" Type=\"ImgKnob\"", "<ImgKnob/>")
            + parameter ("ID=\"unknown\" Type=\"ImgKnob\"", "<ImgKnob KnobImage=\"no_such_strip.png\" Frames=\"4\"/>")
            + parameter ("ID=\"no_element\" Type=\"ImgKnob\""),
          [] (PluginUI& ui)
          {
              // Three ways to have no picture: the KnobImage attribute is absent, its name is
              // unknown, or the whole ImgKnob element is absent. None of them may leave a knob in
              // the list.
              EXPECT_TRUE (ui.imgKnobs.isEmpty());
              EXPECT_EQ (ui.getChildComponentByID ("unknown"), nullptr);
          } },

        { "a frame count of 0 or less is one frame",
          parameter ("ID=\"zero\" Type=\"ImgKnob\" Default=\"1\"", "<ImgKnob KnobImage=\"strip64_60x60.png\" Frames=\"0\"/>")
            + parameter ("ID=\"negative\" Type=\"ImgKnob\" Default=\"1\"", "<ImgKnob KnobImage=\"strip64_60x60.png\" Frames=\"-7\"/>"),
          [] (PluginUI& ui)
          {
              // Both knobs have Default 1, the top of their range, so a frame index worked out
              // from the raw count of 0 or -7 would show up as a wrong picture.
              for (auto* knob : ui.imgKnobs)
              {
                  EXPECT_EQ (knob->numFrames, 1);
                  // With one frame, the whole strip of 3840 pixels counts as that frame.
                  EXPECT_EQ (knob->frameHeight, 64 * 60);
                  // Frame 0 of the strip, opaque: red 0, green 255, blue 0x40.
                  EXPECT_TRUE (paint_probe::pixelIs (paint_probe::paint (*knob), 5, 5, juce::Colour (0xFF00FF40), 0));
              }

              // Without this count the loop above would also pass on an empty list.
              EXPECT_EQ (ui.imgKnobs.size(), 2);
          } },
    });
}

// Checks a fader drawn from a thumb picture and an optional track picture. The thumb travels the
// slider's height less its own height, never less than 0, and its shadow is painted by the slider
// itself instead of by a separate shadow component.
TEST (ElementTypes, ImgSlidersMoveTheirThumbOverTheirTrack)
{
    runCases ({
        { "every attribute",
          parameter ("ID=\"fader\" Type=\"ImgSlider\" Label=\"Level\" Min=\"0\" Max=\"127\" Default=\"127\" Shadow=\"0x40000000,6,2,3\""
                     + place (30, 40, 20, 100),
                     "<ImgSlider SliderImage=\"sliders_thumb_20x10.png\" SliderBackground=\"sliders_background_20x100.png\" MobileStyle=\"true\"/>"),
          [] (PluginUI& ui)
          {
              auto* slider = find<ImgVerticalSlider> (ui, "fader");
              ASSERT_NE (slider, nullptr);
              EXPECT_TRUE (ui.imgSliders.contains (slider));
              EXPECT_EQ (slider->getName(), "Level");
              // There is no Title attribute, so the title falls back to the Label.
              EXPECT_EQ (slider->getTitle(), "Level");
              EXPECT_EQ (slider->getBounds(), rect (30, 40, 20, 100));
              EXPECT_TRUE (slider->dragDirectionLock);
              EXPECT_EQ (slider->thumbImage.getBounds(), rect (0, 0, 20, 10));
              EXPECT_TRUE (slider->backgroundImage.isValid());
              // Travel is slider height less thumb height: 100 - 10 = 90.
              EXPECT_EQ (slider->thumbTravel, 90);
              // The value setup's sensitivity replaces the one of the travel.
              expectValueSetup (*slider, 0.0, 127.0, 0.0, 127.0, 100);
              // This leaves the value at 20, which is why it is put back to 127 before the slider
              // is painted below.
              EXPECT_TRUE (reportsTo (ui, *slider, 20.0));

              // The thumb's own shadow, opaque; no shadow component.
              EXPECT_TRUE (slider->thumbShadowEnabled);
              // The attribute's colour is 0x40000000. Its alpha is raised to 0xFF when it is
              // stored.
              EXPECT_EQ (slider->thumbShadow.colour.getARGB(), 0xFF000000u);
              EXPECT_EQ (slider->thumbShadow.radius, 6);
              // The attribute reads colour, radius, x offset, y offset. The vertical offset of 3
              // is checked in its own field, apart from the x offset in thumbShadow.
              EXPECT_EQ (slider->thumbShadowBaseY, 3);
              EXPECT_EQ (slider->thumbShadow.offset.x, 2);
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
              EXPECT_TRUE (ui.labels.isEmpty());

              // At the maximum the thumb is at the top, over the track.
              slider->setValue (127.0, juce::dontSendNotification);
              const auto image = paint_probe::paint (*slider);
              // Rows 0 and 9 are the first and last of the ten thumb rows, so together they fix
              // its position at the very top. Row 60 lies well below it and shows the track.
              EXPECT_TRUE (paint_probe::pixelIs (image, 10, 0, juce::Colour (0xFF2060E0)));
              EXPECT_TRUE (paint_probe::pixelIs (image, 10, 9, juce::Colour (0xFF2060E0)));
              EXPECT_TRUE (paint_probe::pixelIs (image, 10, 60, juce::Colour (0xFF30C030)));
          } },

        { "defaults, and a track that is not there",
          parameter ("ID=\"fader\" Type=\"ImgSlider\"" + place (0, 0, 20, 400),
                     "<ImgSlider SliderImage=\"sliders_thumb_20x10.png\" SliderBackground=\"no_such_track.png\"/>"),
          [] (PluginUI& ui)
          {
              auto* slider = find<ImgVerticalSlider> (ui, "fader");
              ASSERT_NE (slider, nullptr);
              EXPECT_FALSE (slider->dragDirectionLock);
              // An unknown track picture does not prevent the slider, whereas an unknown thumb
              // picture does, as the last case of this test shows.
              EXPECT_FALSE (slider->backgroundImage.isValid());
              EXPECT_FALSE (slider->thumbShadowEnabled);
              // 400 - 10 = 390.
              EXPECT_EQ (slider->thumbTravel, 390);
              expectValueSetup (*slider, 0.0, 1.0, 0.0, 0.0, 128);
          } },

        { "a thumb taller than its slider, and a slider of no size",
          parameter ("ID=\"short\" Type=\"ImgSlider\"" + place (0, 0, 20, 6), "<ImgSlider SliderImage=\"sliders_thumb_20x10.png\"/>")
            + parameter ("ID=\"empty\" Type=\"ImgSlider\"" + place (0, 0, 0, 0), "<ImgSlider SliderImage=\"sliders_thumb_20x10.png\"/>"),
          [] (PluginUI& ui)
          {
              auto* shortSlider = find<ImgVerticalSlider> (ui, "short");
              ASSERT_NE (shortSlider, nullptr);
              // 6 - 10 would be -4. The travel stops at 0, so the thumb cannot move upwards out of
              // the slider as the value falls.
              EXPECT_EQ (shortSlider->thumbTravel, 0);
              EXPECT_EQ (shortSlider->getMouseDragSensitivity(), 20);

              // With no travel both ends of the range have to draw the thumb in the same place,
              // starting at row 0.
              for (const auto value : { 0.0, 1.0 })
              {
                  shortSlider->setValue (value, juce::dontSendNotification);
                  EXPECT_TRUE (paint_probe::pixelIs (paint_probe::paint (*shortSlider), 10, 0, juce::Colour (0xFF2060E0)));
              }

              auto* empty = find<ImgVerticalSlider> (ui, "empty");
              ASSERT_NE (empty, nullptr);
              EXPECT_EQ (empty->thumbTravel, 0);
              EXPECT_EQ (empty->getMouseDragSensitivity(), 1);   // JUCE divides by it
          } },

        { "pictures that are not there build nothing",
          parameter ("ID=\"none\" Type=\"ImgSlider\"", "<ImgSlider SliderBackground=\"sliders_background_20x100.png\"/>")
            + parameter ("ID=\"unknown\" Type=\"ImgSlider\"", "<ImgSlider SliderImage=\"no_such_thumb.png\"/>"),
          [] (PluginUI& ui) { EXPECT_TRUE (ui.imgSliders.isEmpty()); } },
    });
}

// Paints the same slider with a translucent and an opaque shadow colour and demands identical
// pictures, so the colour's alpha cannot influence what is drawn.
TEST (ElementTypes, ImgSliderShadowIsOpaqueWhateverItsColour)
{
    // Builds a fresh PluginUI for each colour, so the two pictures share no state. A slider that
    // was not built gives an invalid image instead of a crash.
    const auto paintWithShadow = [] (const juce::String& colour)
    {
        PluginUI ui;
        ui.ParseXmlUI (fixtures::product (fixtures::panel (parameter (
            "ID=\"fader\" Type=\"ImgSlider\" Default=\"0.5\" Shadow=\"" + colour + ",6,2,3\"" + place (0, 0, 40, 100),
            "<ImgSlider SliderImage=\"sliders_thumb_20x10.png\"/>"))));
        auto* slider = find<ImgVerticalSlider> (ui, "fader");
        return slider != nullptr ? paint_probe::paint (*slider) : juce::Image();
    };

    // With a default of 0.5 the thumb sits at half of its travel: (100 - 10) * 0.5 = 45, covering
    // rows 45 to 54. The slider is 40 wide and the thumb 20, which leaves room on the right for
    // the shadow to be seen.
    const auto translucent = paintWithShadow ("0x40000000");
    const auto opaque = paintWithShadow ("0xFF000000");
    ASSERT_TRUE (translucent.isValid());

    // The thumb sits at y 45; its blurred shadow shows beyond its right edge, as dark as
    // an opaque shadow's.
    EXPECT_GT (translucent.getPixelAt (21, 52).getAlpha(), 30);

    // ASSERT stops at the first differing pixel and names it, where EXPECT could print up to 4000
    // failures.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (translucent.getPixelAt (x, y), opaque.getPixelAt (x, y)) << x << ", " << y;
}

// Checks the plain JUCE slider and the caption label that comes with it. In a horizontal slider
// the caption takes its width out of the parameter's Width, while a vertical one keeps its full
// bounds. Orientation picks the style, the place of the caption and whether there is a text box.
TEST (ElementTypes, SlidersAreJuceSlidersWithTheirCaption)
{
    runCases ({
        { "horizontal with the caption on its left",
          parameter ("ID=\"gain\" Type=\"Slider\" Label=\"Gain\" LabelColor=\"0xFF102030\" Step=\"0\"" + place (10, 20, 300, 40),
                     "<Slider TextBoxReadOnly=\"true\" TextBoxWidth=\"60\" SkewFactor=\"0.5\"/>"),
          [] (PluginUI& ui)
          {
              auto* slider = find<juce::Slider> (ui, "gain");
              ASSERT_NE (slider, nullptr);
              EXPECT_TRUE (ui.sliders.contains (slider));
              EXPECT_EQ (slider->getName(), "Gain");
              EXPECT_EQ (slider->getSliderStyle(), juce::Slider::LinearHorizontal);
              // Width covers the caption's 200 pixels and the slider.
              EXPECT_EQ (slider->getBounds(), rect (210, 20, 100, 40));
              EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::TextBoxRight);
              // The text box width is taken from its attribute, while its height follows the
              // slider's 40 pixels.
              EXPECT_EQ (slider->getTextBoxWidth(), 60);
              EXPECT_EQ (slider->getTextBoxHeight(), 40);
              EXPECT_FALSE (slider->isTextBoxEditable());
              // A continuous slider shows three decimals. With a real step the count follows from
              // the step, as the next case shows for 0.5.
              EXPECT_EQ (slider->getNumDecimalPlacesToDisplay(), 3);
              EXPECT_DOUBLE_EQ (slider->getSkewFactor(), 0.5);
              EXPECT_FALSE (slider->isSymmetricSkew());
              // This type shares the look and feel owned by the PluginUI. A change made to that
              // object would reach each control that uses it.
              EXPECT_EQ (&slider->getLookAndFeel(), &ui.lookAndFeel);
              EXPECT_EQ (slider->findColour (juce::Slider::thumbColourId).getARGB(), 0xFFFFFFFFu);
              EXPECT_EQ (slider->findColour (juce::Slider::textBoxOutlineColourId).getARGB(), 0x00000000u);
              EXPECT_EQ (slider->findColour (juce::Slider::trackColourId).getARGB(), 0xFF555555u);
              EXPECT_EQ (slider->findColour (juce::Slider::backgroundColourId).getARGB(), 0xFF555555u);
              // The sensitivity of 300 equals the parameter's Width, not the 100 pixels left for
              // the slider after the caption.
              expectValueSetup (*slider, 0.0, 1.0, 0.0, 0.0, 300);
              EXPECT_TRUE (reportsTo (ui, *slider, 0.25));

              // A caption is found under "label_for_" followed by the ID of its control.
              auto* caption = ui.getLabel ("label_for_gain");
              ASSERT_NE (caption, nullptr);
              EXPECT_EQ (caption->getText(), "Gain");
              EXPECT_EQ (caption->getAttachedComponent(), slider);
              EXPECT_TRUE (caption->isAttachedOnLeft());
              // The caption ends where the slider begins, at 10 + 200 = 210, and the next check
              // keeps it from starting left of PosX.
              EXPECT_EQ (caption->getRight(), 210);
              EXPECT_GE (caption->getX(), 10);
              EXPECT_EQ (caption->findColour (juce::Label::textColourId).getARGB(), 0xFF102030u);
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
          } },

        { "caption above, keeping the same bounds; a step keeps JUCE's decimals",
          parameter ("ID=\"gain\" Type=\"Slider\" Step=\"0.5\" Max=\"10\"" + place (10, 100, 300, 40),
                     "<Slider ShowLabel=\"Top\" LabelWidth=\"100\"/>"),
          [] (PluginUI& ui)
          {
              auto* slider = find<juce::Slider> (ui, "gain");
              ASSERT_NE (slider, nullptr);
              // ShowLabel moves the caption but does not give its width back: the slider starts at
              // 10 + 100 = 110 and is 300 - 100 = 200 wide.
              EXPECT_EQ (slider->getBounds(), rect (110, 100, 200, 40));
              EXPECT_EQ (slider->getTextBoxWidth(), 50);
              EXPECT_TRUE (slider->isTextBoxEditable());
              // A step of 0.5 needs one decimal.
              EXPECT_EQ (slider->getNumDecimalPlacesToDisplay(), 1);

              // Always a caption, even for an empty Label.
              auto* caption = ui.getLabel ("label_for_gain");
              ASSERT_NE (caption, nullptr);
              EXPECT_EQ (caption->getText(), "");
              EXPECT_FALSE (caption->isAttachedOnLeft());
              // PosY is 100 in this case, so there is room above the slider for the caption.
              EXPECT_LE (caption->getBottom(), slider->getY());
          } },

        { "vertical, lower-case vertical and IncDec",
          parameter ("ID=\"v\" Type=\"Slider\" Label=\"V\"" + place (10, 100, 30, 200), "<Slider Orientation=\"Vertical\"/>")
            + parameter ("ID=\"lower\" Type=\"Slider\"" + place (300, 100, 300, 40), "<slider Orientation=\"vertical\"/>")
            + parameter ("ID=\"steps\" Type=\"Slider\" Step=\"1\" Max=\"10\"" + place (300, 200, 300, 40), "<Slider Orientation=\"IncDec\"/>"),
          [] (PluginUI& ui)
          {
              auto* vertical = find<juce::Slider> (ui, "v");
              ASSERT_NE (vertical, nullptr);
              EXPECT_EQ (vertical->getSliderStyle(), juce::Slider::LinearVertical);
              // No width is taken for the caption here: the bounds are those of the parameter, and
              // the caption goes above without ShowLabel being given.
              EXPECT_EQ (vertical->getBounds(), rect (10, 100, 30, 200));
              EXPECT_EQ (vertical->getTextBoxPosition(), juce::Slider::NoTextBox);
              EXPECT_EQ (vertical->getMouseDragSensitivity(), 200);
              auto* caption = ui.getLabel ("label_for_v");
              ASSERT_NE (caption, nullptr);
              EXPECT_FALSE (caption->isAttachedOnLeft());
              EXPECT_LE (caption->getBottom(), 100);

              auto* lower = find<juce::Slider> (ui, "lower");
              ASSERT_NE (lower, nullptr);
              // The lower-case spelling gives the default, a horizontal slider with the caption's
              // 200 pixels taken off: x is 300 + 200 = 500 and the width 300 - 200 = 100.
              EXPECT_EQ (lower->getSliderStyle(), juce::Slider::LinearHorizontal);
              EXPECT_EQ (lower->getBounds(), rect (500, 100, 100, 40));

              auto* steps = find<juce::Slider> (ui, "steps");
              ASSERT_NE (steps, nullptr);
              EXPECT_EQ (steps->getSliderStyle(), juce::Slider::IncDecButtons);
              EXPECT_EQ (steps->getTextBoxPosition(), juce::Slider::TextBoxRight);
          } },

        { "a skew of 0 or less is 1",
          parameter ("ID=\"zero\" Type=\"Slider\"", "<Slider SkewFactor=\"0\"/>")
            + parameter ("ID=\"negative\" Type=\"Slider\"", "<Slider SkewFactor=\"-2\"/>")
            + parameter ("ID=\"huge\" Type=\"Slider\"", "<Slider SkewFactor=\"1e999\"/>"),
          [] (PluginUI& ui)
          {
              // Stops the check if a slider is missing, since the loop below would pass over the
              // gap unnoticed.
              ASSERT_EQ (ui.sliders.size(), 3);

              for (auto* slider : ui.sliders)
              {
                  // JUCE maps a proportion to a value by raising it to the power 1 / skew, so a
                  // skew of 0 would make 0 / 0 out of proportion 1. The third slider covers a
                  // number too large for a double, which also has to end as 1.
                  EXPECT_DOUBLE_EQ (slider->getSkewFactor(), 1.0) << slider->getComponentID();

                  // The range is 0 to 1 and the skew 1, so each proportion has to come back
                  // unchanged as the value.
                  for (const auto proportion : { 0.0, 0.5, 1.0 })
                      EXPECT_DOUBLE_EQ (slider->proportionOfLengthToValue (proportion), proportion);

                  EXPECT_DOUBLE_EQ (slider->valueToProportionOfLength (1.0), 1.0);
              }
          } },
    });
}

// Checks the custom-drawn slider: its colour, corner size, caption and shadow. Unlike the plain
// Slider it gives up no width to a caption, and it gets a caption only when a Label is given.
TEST (ElementTypes, CustomSlidersTakeTheirColourCaptionAndShadow)
{
    runCases ({
        { "every attribute",
          parameter ("ID=\"cs\" Type=\"CustomSlider\" Label=\"Mix\"" + range + " " + juce::String (plainShadow) + place (10, 50, 300, 40),
                     "<CustomSlider Color=\"0xFF80A0C0\" LabelPosition=\"Left\" MobileStyle=\"true\" CornerSize=\"3.5\"/>"),
          [] (PluginUI& ui)
          {
              auto* slider = find<TvoCustomSlider> (ui, "cs");
              ASSERT_NE (slider, nullptr);
              EXPECT_TRUE (ui.sliders.contains (slider));
              EXPECT_EQ (slider->getName(), "Mix");
              // The caption is on the left here, yet the slider keeps its full 300 pixels and its
              // own PosX.
              EXPECT_EQ (slider->getBounds(), rect (10, 50, 300, 40));
              EXPECT_EQ (slider->colour.getARGB(), 0xFF80A0C0u);
              EXPECT_FLOAT_EQ (slider->cornerSize, 3.5f);
              EXPECT_TRUE (slider->dragDirectionLock);
              expectValueSetup (*slider, -10.0, 10.0, 0.5, 2.5, 300);
              EXPECT_TRUE (reportsTo (ui, *slider, -3.0));

              auto* caption = ui.getLabel ("label_for_cs");
              ASSERT_NE (caption, nullptr);
              EXPECT_TRUE (caption->isAttachedOnLeft());

              auto* shadow = shadowOf (ui, *slider);
              ASSERT_NE (shadow, nullptr);
              // The shape is given in the slider's own coordinates, so it starts at 0, 0 and not
              // at the slider's position of 10, 50.
              EXPECT_EQ (shadow->getShape().getBounds(), juce::Rectangle<float> (0, 0, 300, 40));
          } },

        { "defaults",
          parameter ("ID=\"cs\" Type=\"CustomSlider\"" + place (0, 0, 64, 32), "<CustomSlider/>"),
          [] (PluginUI& ui)
          {
              auto* slider = find<TvoCustomSlider> (ui, "cs");
              ASSERT_NE (slider, nullptr);
              // Without a Color attribute the stored colour is fully transparent.
              EXPECT_EQ (slider->colour.getARGB(), 0x00000000u);
              EXPECT_FLOAT_EQ (slider->cornerSize, 6.0f);
              EXPECT_FALSE (slider->dragDirectionLock);
              expectValueSetup (*slider, 0.0, 1.0, 0.0, 0.0, 128);
              // No Label, no caption. The plain Slider makes one even for an empty Label.
              EXPECT_EQ (ui.getLabel ("label_for_cs"), nullptr);
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
          } },

        { "caption above by default",
          parameter ("ID=\"cs\" Type=\"CustomSlider\" Label=\"Mix\"" + place (10, 100, 200, 20), "<CustomSlider/>"),
          [] (PluginUI& ui)
          {
              auto* caption = ui.getLabel ("label_for_cs");
              ASSERT_NE (caption, nullptr);
              EXPECT_FALSE (caption->isAttachedOnLeft());
          } },
    });
}

// Checks the custom-drawn knob, whose colours are stored in a look and feel of its own instead of
// on the component. The radius reduction shrinks both the painted knob and the shape of its
// shadow.
TEST (ElementTypes, CustomKnobsColourTheirOwnLookAndFeel)
{
    runCases ({
        { "every attribute",
          parameter ("ID=\"ck\" Type=\"CustomKnob\" Label=\"Gain\"" + range + " " + juce::String (plainShadow) + place (100, 100, 60, 80),
                     "<CustomKnob BackgroundColor=\"0xFF112233\" OutlineColor=\"0xFF445566\" NotchColor=\"0xFF778899\" "
                     "ShowTextBox=\"true\" InnerLabel=\"dB\" RadiusReduction=\"6\" MobileStyle=\"true\"/>"),
          [] (PluginUI& ui)
          {
              auto* knob = find<TvoCustomKnob> (ui, "ck");
              ASSERT_NE (knob, nullptr);
              EXPECT_TRUE (ui.sliders.contains (knob));
              EXPECT_EQ (knob->getName(), "Gain");
              EXPECT_EQ (knob->getBounds(), rect (100, 100, 60, 80));
              EXPECT_TRUE (knob->dragDirectionLock);
              EXPECT_FLOAT_EQ (knob->radiusReduction, 6.0f);
              EXPECT_EQ (knob->innerLabel, "dB");
              EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::TextBoxBelow);
              // The text box takes the full width of 60 and a height of 20 out of the knob's 80.
              EXPECT_EQ (knob->getTextBoxWidth(), 60);
              EXPECT_EQ (knob->getTextBoxHeight(), 20);
              EXPECT_TRUE (knob->isTextBoxEditable());
              expectValueSetup (*knob, -10.0, 10.0, 0.5, 2.5, 128);
              EXPECT_TRUE (reportsTo (ui, *knob, 7.5));

              auto& lookAndFeel = knob->getOwnLookAndFeel();
              EXPECT_EQ (lookAndFeel.findColour (juce::Slider::backgroundColourId).getARGB(), 0xFF112233u);
              EXPECT_EQ (lookAndFeel.findColour (juce::Slider::textBoxOutlineColourId).getARGB(), 0xFF445566u);
              EXPECT_EQ (lookAndFeel.findColour (juce::Slider::thumbColourId).getARGB(), 0xFF778899u);
              // JUCE looks for a colour on the component before it asks the look and feel, so a
              // colour set here would hide the one checked above. The qualified name makes sure
              // that juce::Component's own function is called.
              EXPECT_FALSE (knob->juce::Component::isColourSpecified (juce::Slider::backgroundColourId));

              auto* caption = ui.getLabel ("label_for_ck");
              ASSERT_NE (caption, nullptr);
              EXPECT_EQ (caption->getText(), "Gain");
              EXPECT_EQ (caption->getJustificationType(), juce::Justification (juce::Justification::centred));
              EXPECT_FALSE (caption->isAttachedOnLeft());

              // Worked out for 60 by 80: the centre is (30, 40) and the radius 24, so the box
              // starts at 30 - 24 = 6 and 40 - 24 = 16 and is 48 wide. The text box does not shift
              // the circle.
              auto* shadow = shadowOf (ui, *knob);
              ASSERT_NE (shadow, nullptr);
              // The knob's circle, centred in the whole component: radius 30 - 6.
              EXPECT_EQ (shadow->getShape().getBounds(), juce::Rectangle<float> (6, 16, 48, 48));
          } },

        { "defaults",
          parameter ("ID=\"ck\" Type=\"CustomKnob\"" + place (0, 0, 64, 32), "<CustomKnob/>"),
          [] (PluginUI& ui)
          {
              auto* knob = find<TvoCustomKnob> (ui, "ck");
              ASSERT_NE (knob, nullptr);
              EXPECT_FALSE (knob->dragDirectionLock);
              // The default reduction gives a knob 60 pixels wide a radius of 30 - 4 = 26, the
              // figure the pointer check in the range test relies on.
              EXPECT_FLOAT_EQ (knob->radiusReduction, 4.0f);
              EXPECT_EQ (knob->innerLabel, "");
              EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox);
              expectValueSetup (*knob, 0.0, 1.0, 0.0, 0.0, 128);
              EXPECT_EQ (knob->getOwnLookAndFeel().findColour (juce::Slider::backgroundColourId).getARGB(), 0xFF404040u);
              EXPECT_EQ (knob->getOwnLookAndFeel().findColour (juce::Slider::textBoxOutlineColourId).getARGB(), 0xFF606060u);
              EXPECT_EQ (knob->getOwnLookAndFeel().findColour (juce::Slider::thumbColourId).getARGB(), 0xFFABAB2Au);
              EXPECT_EQ (ui.getLabel ("label_for_ck"), nullptr);
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
          } },

        { "caption on the left, and a reduction larger than the knob",
          parameter ("ID=\"ck\" Type=\"CustomKnob\" Label=\"Pan\" " + juce::String (plainShadow) + place (200, 100, 60, 60),
                     "<CustomKnob LabelPosition=\"Left\" RadiusReduction=\"45\"/>"),
          [] (PluginUI& ui)
          {
              auto* knob = find<TvoCustomKnob> (ui, "ck");
              ASSERT_NE (knob, nullptr);
              EXPECT_TRUE (ui.getLabel ("label_for_ck")->isAttachedOnLeft());
              // The radius would be 30 - 45 = -15. The knob then has to paint nothing and give an
              // empty shape, even though a shadow is asked for.
              EXPECT_EQ (visiblePixels (paint_probe::paint (*knob)), 0);
              EXPECT_TRUE (knob->getKnobShape().isEmpty());
          } },
    });
}

// Runs each of the five types through each of the three ranges, fifteen combinations in all, and
// checks value, conversions, updates and painting.
TEST (ElementTypes, RangesThatHoldNoSpanKeepTheirMinimum)
{
    // Min not below Max: the range holds only Min; a negative step is continuous. No
    // value, proportion, frame or position drawn may come out as not a number.
    const struct { const char* type; const char* element; int width, height; } types[] =
    {
        { "ImgKnob", "<ImgKnob KnobImage=\"strip64_60x60.png\" Frames=\"64\"/>", 60, 60 },
        { "ImgSlider", "<ImgSlider SliderImage=\"sliders_thumb_20x10.png\"/>", 20, 100 },
        { "Slider", "<Slider/>", 400, 30 },
        { "CustomSlider", "<CustomSlider Color=\"0xFFA0A0A0\"/>", 200, 20 },
        { "CustomKnob", "<CustomKnob/>", 60, 60 },
    };

    // The two numbers are the expected minimum and value. In the second row the default of 2 is
    // not kept: the value becomes the minimum, 5. In the third the limits are too large for a
    // double and end at 1e15.
    const struct { const char* range; double minimum, value; } ranges[] =
    {
        { "Min=\"5\" Max=\"5\" Default=\"5\"", 5.0, 5.0 },
        { "Min=\"5\" Max=\"-5\" Default=\"2\"", 5.0, 5.0 },
        { "Min=\"1e999\" Max=\"1e999\" Default=\"1\"", 1.0e15, 1.0e15 },
    };

    for (const auto& t : types)
    {
        for (const auto& r : ranges)
        {
            SCOPED_TRACE (juce::String (t.type) + " " + r.range);
            // A new PluginUI for each combination, because they all use the same ID "c".
            PluginUI ui;
            int reports = 0;
            // Installed before the XML is parsed, so a report sent while the control is being
            // built would be counted too.
            ui.valueCallback = [&reports] (const juce::String&, const juce::String&, double) { ++reports; };
            ui.ParseXmlUI (fixtures::product (fixtures::panel (parameter (
                "ID=\"c\" Type=\"" + juce::String (t.type) + "\" " + r.range + " Step=\"-1\"" + place (0, 0, t.width, t.height),
                t.element))));

            auto* slider = find<juce::Slider> (ui, "c");
            ASSERT_NE (slider, nullptr);
            EXPECT_DOUBLE_EQ (slider->getMinimum(), r.minimum);
            EXPECT_DOUBLE_EQ (slider->getValue(), r.value);
            EXPECT_DOUBLE_EQ (slider->getInterval(), 0.0);
            // Minimum and maximum leave no span to divide by, so a plain (value - min) / (max -
            // min) would be 0 / 0 here.
            EXPECT_DOUBLE_EQ (slider->valueToProportionOfLength (slider->getValue()), 0.0);
            // Even the far end of the control maps to the minimum.
            EXPECT_DOUBLE_EQ (slider->proportionOfLengthToValue (1.0), r.minimum);

            // Nothing moves it off its one value.
            ui.Update ("c", r.minimum + 3.0, juce::sendNotificationSync);
            // The update asked for 3 more than the minimum. At 1e15 a double can still tell such
            // numbers apart, so the request really differs from the current value in the third row
            // too.
            EXPECT_DOUBLE_EQ (slider->getValue(), r.value);
            // A request that is held at the value already set is no change, so nothing may be
            // reported.
            EXPECT_EQ (reports, 0);

            // It is drawn at its minimum.
            const auto image = paint_probe::paint (*slider);

            // The branches pick a pixel check for each custom-painted type. A plain juce::Slider
            // matches none of them, so for that type the test goes no further than painting it.
            if (auto* knob = dynamic_cast<ImgRotaryKnob*> (slider))
            {
                EXPECT_EQ (knob->currentFrame, 0);
                EXPECT_TRUE (paint_probe::pixelIs (image, 5, 5, juce::Colour (0xFF00FF40), 0)) << "frame 0 of the strip";
            }
            else if (auto* fader = dynamic_cast<ImgVerticalSlider*> (slider))
            {
                // The thumb is at the bottom of its travel, 100 - 10 = 90, and covers rows 90 to
                // 99. The pixel read below, in row 95, is therefore inside it.
                EXPECT_EQ (fader->getThumbY (fader->getValue()), 90);
                EXPECT_TRUE (paint_probe::pixelIs (image, 10, 95, juce::Colour (0xFF2060E0)));
            }
            else if (dynamic_cast<TvoCustomSlider*> (slider) != nullptr)
            {
                // At the minimum the slider's colour is found at its left end, and by x = 40 the
                // dark background has taken over.
                EXPECT_TRUE (paint_probe::pixelIs (image, 3, 10, juce::Colour (0xFFA0A0A0)));
                EXPECT_TRUE (paint_probe::pixelIs (image, 40, 10, juce::Colour (0xFF282828)));
            }
            else if (dynamic_cast<TvoCustomKnob*> (slider) != nullptr)
            {
                // The pointer at 216 degrees, radius 26 around (30, 30).
                EXPECT_TRUE (paint_probe::pixelIs (image, 17, 47, juce::Colour (0xFFABAB2A), 4));
            }
        }
    }
}

// Three controls of different types share one ID, so a single Update has to reach all three, while
// a fourth with another ID has to stay as it is.
TEST (ElementTypes, UpdateSetsEveryValueControlInListOrder)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::product (fixtures::panel (
        parameter ("ID=\"shared\" Type=\"Slider\" Max=\"10\"", "<Slider/>")
        + parameter ("ID=\"shared\" Type=\"ImgKnob\" Max=\"10\"", "<ImgKnob KnobImage=\"strip64_60x60.png\" Frames=\"64\"/>")
        + parameter ("ID=\"shared\" Type=\"ImgSlider\" Max=\"10\"", "<ImgSlider SliderImage=\"sliders_thumb_20x10.png\"/>")
        + parameter ("ID=\"other\" Type=\"CustomKnob\" Max=\"10\"", "<CustomKnob/>"))));

    ASSERT_EQ (ui.imgKnobs.size(), 1);
    ASSERT_EQ (ui.imgSliders.size(), 1);
    // This list holds both the plain Slider and the CustomKnob, in the order of the XML: index 0
    // is "shared" and index 1 is "other".
    ASSERT_EQ (ui.sliders.size(), 2);

    juce::StringArray calls;
    ui.valueCallback = [&calls] (const juce::String&, const juce::String& id, double value)
    {
        calls.add (id + " " + juce::String (value));
    };

    ui.Update ("shared", 4.0, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (ui.imgKnobs[0]->getValue(), 4.0);
    EXPECT_DOUBLE_EQ (ui.imgSliders[0]->getValue(), 4.0);
    EXPECT_DOUBLE_EQ (ui.sliders[0]->getValue(), 4.0);
    EXPECT_DOUBLE_EQ (ui.sliders[1]->getValue(), 0.0);
    // All three values changed, but dontSendNotification keeps the callback silent.
    EXPECT_TRUE (calls.isEmpty());

    // Notifying: the knobs' list first, then the picture sliders, then the others, each
    // reported as it is set.
    struct Order final : juce::Slider::Listener
    {
        // Keeps a reference to the list that the value callback also writes to, so both kinds of
        // report end up in one sequence.
        Order (juce::StringArray& seenToUse, juce::String nameToUse) : seen (seenToUse), name (std::move (nameToUse)) {}
        void sliderValueChanged (juce::Slider*) override { seen.add (name); }
        juce::StringArray& seen;
        juce::String name;
    };

    Order knob (calls, "knob"), picture (calls, "picture slider"), plain (calls, "slider");
    ui.imgKnobs[0]->addListener (&knob);
    ui.imgSliders[0]->addListener (&picture);
    ui.sliders[0]->addListener (&plain);

    ui.Update ("shared", 6.0, juce::sendNotificationSync);
    // Three controls, each giving one callback entry and one listener entry.
    EXPECT_EQ (calls.size(), 6) << calls.joinIntoString (", ");
    // Takes out all three callback entries, which are equal and so say nothing about order. The
    // listener names that remain show it.
    calls.removeString ("shared 6");
    EXPECT_EQ (calls, juce::StringArray ({ "knob", "picture slider", "slider" }));

    // The listeners are locals declared after ui and are destroyed before it, so they are taken
    // off while both sides still exist.
    ui.imgKnobs[0]->removeListener (&knob);
    ui.imgSliders[0]->removeListener (&picture);
    ui.sliders[0]->removeListener (&plain);

    // A value that is not a number leaves them where they are.
    calls.clear();
    ui.Update ("shared", std::nan (""), juce::sendNotificationSync);
    // Comparisons with a NaN are false, so an ordinary clamp to the range can let it through. The
    // knob in the other list is given one as well.
    ui.Update ("other", std::numeric_limits<double>::quiet_NaN(), juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (ui.imgKnobs[0]->getValue(), 6.0);
    EXPECT_DOUBLE_EQ (ui.imgSliders[0]->getValue(), 6.0);
    EXPECT_DOUBLE_EQ (ui.sliders[0]->getValue(), 6.0);
    EXPECT_DOUBLE_EQ (ui.sliders[1]->getValue(), 0.0);
    // An ignored value may not be reported either.
    EXPECT_TRUE (calls.isEmpty());
}

namespace
{
    // Base for tests that need a real window. A skip raised in SetUp keeps the test body from
    // running, so no window is opened where there is no display.
    class SliderTypesInWindow : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";
        }
    };
}

// Double-clicks each type with the mouse in a real window and expects it to return to its default
// and to report that value.
TEST_F (SliderTypesInWindow, DoubleClickReturnsEveryTypeToItsDefault)
{
    PluginUI ui;
    juce::StringArray calls;
    ui.valueCallback = [&calls] (const juce::String& code, const juce::String& id, double value)
    {
        calls.add (code + " " + id + " " + juce::String (value));
    };

    ui.setTopLeftPosition (10, 10);
    // The window has to exist before PeerMouse is created, since the mouse events go through the
    // component's native peer.
    ui.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    ui.setVisible (true);
    ui.ParseXmlUI (fixtures::product (fixtures::panel (
        parameter ("ID=\"knob\" Type=\"ImgKnob\" Max=\"10\" Default=\"3\"" + place (10, 10, 60, 60),
                   "<ImgKnob KnobImage=\"strip64_60x60.png\" Frames=\"64\"/>")
        + parameter ("ID=\"fader\" Type=\"ImgSlider\" Max=\"10\" Default=\"3\"" + place (100, 10, 20, 100),
                     "<ImgSlider SliderImage=\"sliders_thumb_20x10.png\"/>")
        + parameter ("ID=\"slider\" Type=\"Slider\" Max=\"10\" Default=\"3\"" + place (10, 150, 400, 30), "<Slider/>")
        + parameter ("ID=\"custom\" Type=\"CustomSlider\" Max=\"10\" Default=\"3\"" + place (10, 200, 200, 20), "<CustomSlider/>")
        + parameter ("ID=\"dial\" Type=\"CustomKnob\" Max=\"10\" Default=\"3\"" + place (200, 10, 60, 60), "<CustomKnob/>")),
        "Name=\"Test\" Code=\"TST1\" Width=\"500\" Height=\"300\""));
    // Gives the tab bar no room in the small test window.
    ui.tabbedComponent->setTabBarDepth (0);

    // Building the controls set each of them to its default of 3, and none of that may be
    // reported.
    EXPECT_TRUE (calls.isEmpty());
    PeerMouse mouse (ui);

    for (const auto* id : { "knob", "fader", "slider", "custom", "dial" })
    {
        SCOPED_TRACE (id);
        auto* slider = dynamic_cast<juce::Slider*> (ui.getChildComponentByID (id));
        ASSERT_NE (slider, nullptr);
        // Moves the control away from its default silently. Left at 3, the double click would
        // change nothing and so report nothing.
        slider->setValue (8.0, juce::dontSendNotification);
        // Drops the reports of the previous control, so the checks below see only this one's.
        calls.clear();

        // Both clicks use the same point, because JUCE counts a second press as a double click
        // only when it is close to the first in place and time.
        const auto where = mouse.centreOf (*slider);
        mouse.move (where);
        mouse.down (where);
        mouse.up (where);
        mouse.down (where);
        mouse.up (where);
        mouse.wait (1000);

        // Polls for the report instead of assuming that it is there as soon as the last event has
        // been sent.
        EXPECT_TRUE (testing_support::pumpUntil ([&] { return calls.contains ("TST1 " + juce::String (id) + " 3"); }));
        EXPECT_DOUBLE_EQ (slider->getValue(), 3.0);
        // The clicks may report other values first, for instance when a press moves a slider to
        // the pointer. What counts is that the default is the last one.
        EXPECT_EQ (calls[calls.size() - 1], "TST1 " + juce::String (id) + " 3");
    }

    ui.removeFromDesktop();
}
