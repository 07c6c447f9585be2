// The button element types: what each builds from its attributes, with caption labels
// and shadows.

#include "../../widgets/PaintProbe.h"
#include "ElementTypeChecks.h"

#include <cmath>
#include <limits>

using namespace elementTypes;

// Builds button widgets from short XML descriptions and compares the resulting objects with what
// the attributes asked for. In the three tests most descriptions go through runCases, which parses
// each into a fresh PluginUI, hands it to the check and then expects that building reported no
// value. The checks fetch a widget by ID and type, then read its state, its caption and the shadow
// lying behind it. The last test also runs a loop of its own that presses momentary buttons and
// pumps messages until their flash has faded, so it depends on real timer ticks.
TEST (ElementTypes, PictureButtonsTakeTheirPictureAndAttributes)
{
    // Each check is a lambda returning void, so a failed ASSERT inside it leaves that lambda only:
    // runCases still tests the report count and goes on with the next case.
    runCases ({
        { "single picture button",
          parameter ("ID=\"btn_Logo\" Type=\"SingleImgButton\" Label=\"Logo\" HelpText=\"Opens the site\" Shadow=\"0xFF000000,4,1,1\" "
                     "PosX=\"5\" PosY=\"5\" Width=\"186\" Height=\"60\"",
                     "<SingleImgButton ButtonImage=\"logo_Tvo_680x219.png\" Opacity=\"0.5\" Mouse=\"false\"/>"),
          [] (PluginUI& ui)
          {
              // The lookup gives null both for a missing ID and for a widget of another class, so
              // the ASSERT below covers the two failures before the pointer is used.
              auto* button = find<SingleFrameImgButton> (ui, "btn_Logo");
              ASSERT_NE (button, nullptr);
              EXPECT_TRUE (ui.singleImgButtons.contains (button));
              EXPECT_EQ (button->image.getWidth(), 680);
              EXPECT_EQ (button->image.getHeight(), 219);
              // A component keeps its alpha in 8 bits, so 0.5 cannot come back exactly: 0.5 x 255
              // is 127.5, and either neighbour, 127 or 128, is about 0.002 away. One step of 1/255
              // (about 0.0039) is therefore enough tolerance.
              EXPECT_NEAR (button->getAlpha(), 0.5f, 1.0f / 255.0f);
              EXPECT_TRUE (hasPointingHand (*button));
              EXPECT_TRUE (ignoresClicks (*button));
              // Label and HelpText go to different places: Label becomes the component's name,
              // HelpText its title. The film-strip case below has no HelpText, and there the title
              // falls back to Label.
              EXPECT_EQ (button->getName(), "Logo");
              EXPECT_EQ (button->getTitle(), "Opens the site");
              EXPECT_EQ (button->getBounds(), rect (5, 5, 186, 60));
              EXPECT_TRUE (button->isVisible());
              EXPECT_TRUE ((bool) button->onClick);
              // The description asks for both a Label and a Shadow, so these two lines pin that
              // this type ignores such requests, rather than that nothing was requested.
              EXPECT_EQ (ui.getLabel ("label_for_btn_Logo"), nullptr);
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
          } },

        { "single picture button that takes clicks by default",
          parameter ("ID=\"btn_Logo\" Type=\"SingleImgButton\"", "<SingleImgButton ButtonImage=\"logo_Tvo_680x219.png\"/>"),
          [] (PluginUI& ui)
          {
              auto* button = find<SingleFrameImgButton> (ui, "btn_Logo");
              ASSERT_NE (button, nullptr);
              EXPECT_FLOAT_EQ (button->getAlpha(), 1.0f);
              // Both flags start as false, so a true can only come from the button. The children
              // flag is read because the call fills both, but it is not part of this expectation.
              bool self = false, children = false;
              button->getInterceptsMouseClicks (self, children);
              EXPECT_TRUE (self);
          } },

        { "picture buttons without their picture",
          parameter ("ID=\"a\" Type=\"SingleImgButton\" Label=\"A\" PosX=\"40\"", "<SingleImgButton ButtonImage=\"missing.png\"/>")
            + parameter ("ID=\"b\" Type=\"ImgButton\" Label=\"B\" PosX=\"50\" Shadow=\"0xFF000000,4,1,1\"", "<ImgButton/>"),
          [] (PluginUI& ui)
          {
              // One button names a picture that cannot be found and the other names none. Neither
              // may leave a widget, a caption or a shadow behind, even though both have a Label
              // and the second also asks for a shadow.
              EXPECT_TRUE (ui.singleImgButtons.isEmpty());
              EXPECT_TRUE (ui.imgButtons.isEmpty());
              EXPECT_TRUE (ui.labels.isEmpty());
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
              EXPECT_EQ (ui.panels[0]->getNumChildComponents(), 0);
              // The position is still recorded for a parameter whose widget was not built:
              // lastBounds went on to the second one's PosX of 50. A later position written
              // relative to the last one, such as \"last+50\", would count from there.
              EXPECT_EQ (ui.lastBounds.x, 50);
          } },

        { "latching film-strip button",
          parameter ("ID=\"btn_Strip\" Type=\"ImgButton\" Label=\"Strip\" Default=\"1\" Shadow=\"0xFF000000,4,1,1\" "
                     "PosX=\"10\" PosY=\"20\" Width=\"30\" Height=\"40\"",
                     "<ImgButton ButtonImage=\"icon.png\" ButtonType=\"Latch\" Frames=\"4\" Action=\"Reversed\"/>"),
          [] (PluginUI& ui)
          {
              auto* button = find<ImgToggleButton> (ui, "btn_Strip");
              ASSERT_NE (button, nullptr);
              EXPECT_TRUE (ui.imgButtons.contains (button));
              // The exact spellings \"Latch\" and \"Reversed\" switch these two flags on; the next
              // case gives both words in lower case and expects neither flag.
              EXPECT_TRUE (button->isToggle);
              EXPECT_TRUE (button->inverted);
              EXPECT_EQ (button->numFrames, 4);
              // Frames are stacked from top to bottom, so a frame keeps the picture's full width
              // and takes a share of its height: 256 / 4 = 64.
              EXPECT_EQ (button->frameWidth, 256);
              EXPECT_EQ (button->frameHeight, 64);
              // A latching button starts in the state given by Default. The report count in
              // runCases then proves that setting this start state does not reach the value
              // callback.
              EXPECT_TRUE (button->getToggleState());
              // An onClick handler belongs to the momentary buttons; a latching one leaves it
              // empty.
              EXPECT_FALSE ((bool) button->onClick);
              EXPECT_TRUE (interceptsClicks (*button));
              EXPECT_EQ (button->getName(), "Strip");
              EXPECT_EQ (button->getTitle(), "Strip");
              EXPECT_EQ (button->getBounds(), rect (10, 20, 30, 40));
              EXPECT_EQ (ui.getLabel ("label_for_btn_Strip"), nullptr);
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
          } },

        { "momentary film-strip buttons, frame counts that would divide by zero",
          parameter ("ID=\"btn_Zero\" Type=\"ImgButton\" Default=\"1\"",
                     "<ImgButton ButtonImage=\"icon.png\" ButtonType=\"latch\" Frames=\"0\" Action=\"reversed\" Mouse=\"no\"/>")
            + parameter ("ID=\"btn_Negative\" Type=\"ImgButton\"", "<ImgButton ButtonImage=\"icon.png\" Frames=\"-3\"/>")
            + parameter ("ID=\"btn_Default\" Type=\"ImgButton\"", "<ImgButton ButtonImage=\"icon.png\"/>"),
          [] (PluginUI& ui)
          {
              auto* zero = find<ImgToggleButton> (ui, "btn_Zero");
              auto* negative = find<ImgToggleButton> (ui, "btn_Negative");
              auto* byDefault = find<ImgToggleButton> (ui, "btn_Default");
              ASSERT_NE (zero, nullptr);
              ASSERT_NE (negative, nullptr);
              ASSERT_NE (byDefault, nullptr);

              EXPECT_FALSE (zero->isToggle);                // "Latch" is compared exactly
              // Action is compared exactly as well, so \"reversed\" in lower case leaves the
              // button as it is.
              EXPECT_FALSE (zero->inverted);
              EXPECT_FALSE (zero->getToggleState());        // a momentary button takes no Default
              EXPECT_TRUE ((bool) zero->onClick);
              EXPECT_TRUE (ignoresClicks (*zero));
              // A count of 0 or -3 becomes 1 before the height is divided, which makes the whole
              // strip a single frame of 256 / 1 = 256.
              EXPECT_EQ (zero->numFrames, 1);
              EXPECT_EQ (zero->frameHeight, 256);
              EXPECT_EQ (negative->numFrames, 1);
              // A missing count is not treated like an unusable one: without Frames the strip is
              // taken to hold two frames, 256 / 2 = 128 high each.
              EXPECT_EQ (byDefault->numFrames, 2);
              EXPECT_EQ (byDefault->frameHeight, 128);
          } },
    });
}

TEST (ElementTypes, SquareButtonsTakeTheirLookStateCaptionAndShadow)
{
    runCases ({
        { "latching by default, Label as its own text",
          parameter ("ID=\"sq\" Type=\"SquareButton\" Label=\"Go\" Title=\"Start\" Default=\"1\" " + juce::String (plainShadow)
                     + " PosX=\"10\" PosY=\"10\" Width=\"40\" Height=\"20\"",
                     "<SquareButton/>"),
          [] (PluginUI& ui)
          {
              auto* button = find<TvoSquareButton2> (ui, "sq");
              ASSERT_NE (button, nullptr);
              EXPECT_TRUE (ui.toggleButtons.contains (button));
              // Here a missing ButtonType means latching, while the film-strip buttons above are
              // momentary without one. Keep the two defaults apart when changing either type.
              EXPECT_EQ (button->momentary, 0);
              EXPECT_TRUE (button->getToggleState());
              EXPECT_FALSE ((bool) button->onClick);
              // With neither TextOn nor TextOff given, Label fills both texts. It is then already
              // shown on the button, which is why no caption may appear further down.
              EXPECT_EQ (button->textOn, "Go");
              EXPECT_EQ (button->textOff, "Go");
              EXPECT_EQ (button->getTitle(), "Start");
              EXPECT_FALSE (button->isRound);
              EXPECT_TRUE (button->isEnabled());
              EXPECT_FALSE (button->noDragConflict);
              EXPECT_FALSE (button->image.isValid());
              // Without a Color attribute the button colour is fully transparent, not a
              // look-and-feel default.
              EXPECT_EQ (button->findColour (juce::TextButton::buttonColourId).getARGB(), 0x00000000u);
              EXPECT_EQ (ui.getLabel ("label_for_sq"), nullptr);

              // The shadow is recognised by its place directly behind the button in the same
              // panel. Anything inserted between the two would make this lookup return null.
              auto* shadow = shadowOf (ui, *button);
              ASSERT_NE (shadow, nullptr);
              // The shadow has radius 0 and no offset, so its shape is the button's own 40 x 20
              // area starting at the origin; a blur or an offset would shift these numbers.
              EXPECT_EQ (shadow->getShape().getBounds(), juce::Rectangle<float> (0, 0, 40, 20));
              EXPECT_TRUE (shadow->getShape().contains (2.0f, 2.0f));     // corners of radius 2
          } },

        { "momentary round button with icon and off text only",
          parameter ("ID=\"sq\" Type=\"SquareButton\" Label=\"L\" HelpText=\"Helps\" Default=\"1\" " + juce::String (plainShadow)
                     + " PosX=\"10\" PosY=\"10\" Width=\"40\" Height=\"20\"",
                     "<SquareButton ButtonType=\"latch\" Style=\"Round\" TextOff=\"Off\" Color=\"0xFF00FF00\" Disabled=\"true\" "
                     "NoDragConflict=\"1\" ButtonImage=\"icon.png\" ButtonImageWidth=\"20\" ButtonImageHeight=\"10\" "
                     "ButtonImageOpacity=\"0.25\" AutoRepeat=\"true\"/>"),
          [] (PluginUI& ui)
          {
              auto* button = find<TvoSquareButton2> (ui, "sq");
              ASSERT_NE (button, nullptr);
              // The word \"latch\" in lower case is not \"Latch\", so the button becomes
              // momentary. As a result its Default of 1 is ignored and it gets a click handler.
              EXPECT_EQ (button->momentary, 1);
              EXPECT_TRUE (hasPointingHand (*button));
              EXPECT_FALSE (button->getToggleState());
              EXPECT_TRUE ((bool) button->onClick);
              EXPECT_TRUE (button->isRound);
              EXPECT_FALSE (button->isEnabled());
              EXPECT_TRUE (button->noDragConflict);
              EXPECT_EQ (button->findColour (juce::TextButton::buttonColourId).getARGB(), 0xFF00FF00u);
              // The loaded picture keeps its own width of 256; the 20 x 10 from the description is
              // stored beside it, so the picture itself is not rescaled at build time.
              EXPECT_EQ (button->image.getWidth(), 256);
              EXPECT_EQ (button->imageWidth, 20);
              EXPECT_EQ (button->imageHeight, 10);
              EXPECT_FLOAT_EQ (button->imageOpacity, 0.25f);
              // The one text that was given serves both states. Label is then neither a button
              // text nor a caption: a caption needs both texts, as the next case shows.
              EXPECT_EQ (button->textOff, "Off");
              EXPECT_EQ (button->textOn, "Off");
              EXPECT_EQ (ui.getLabel ("label_for_sq"), nullptr);

              auto* shadow = shadowOf (ui, *button);
              ASSERT_NE (shadow, nullptr);
              EXPECT_EQ (shadow->getShape().getBounds(), juce::Rectangle<float> (0, 0, 40, 20));
              // The ellipse has its centre at (20, 10) and radii 20 and 10. For (2, 2) that gives
              // (18/20)² + (8/10)² = 0.81 + 0.64 = 1.45, above 1 and so outside, while the rounded
              // rectangle of the previous case contains the same point.
              EXPECT_FALSE (shadow->getShape().contains (2.0f, 2.0f));    // an ellipse
          } },

        { "both texts and a Label: a caption",
          parameter ("ID=\"sq\" Type=\"SquareButton\" Label=\"Power\" LabelColor=\"0xFF112233\" LabelSize=\"12\"",
                     "<SquareButton TextOn=\"On\" TextOff=\"Off\" LabelPosition=\"Left\" ButtonImage=\"missing.png\"/>")
            + parameter ("ID=\"sq_top\" Type=\"SquareButton\" Label=\"Power\"", "<SquareButton TextOn=\"On\" TextOff=\"Off\"/>"),
          [] (PluginUI& ui)
          {
              auto* button = find<TvoSquareButton2> (ui, "sq");
              ASSERT_NE (button, nullptr);
              EXPECT_EQ (button->textOn, "On");
              // A picture that cannot be found leaves this button without an icon but does not
              // stop it from being built, unlike the picture buttons in the first test.
              EXPECT_FALSE (button->image.isValid());
              EXPECT_TRUE (ui.dropShadowers.isEmpty());

              auto* caption = ui.getLabel ("label_for_sq");
              ASSERT_NE (caption, nullptr);
              EXPECT_EQ (caption->getText(), "Power");
              EXPECT_EQ (caption->getAttachedComponent(), button);
              // LabelPosition is read from the inner element, whereas the caption's colour and
              // size come from the Parameter. The second button gives no position and gets its
              // caption above.
              EXPECT_TRUE (caption->isAttachedOnLeft());
              EXPECT_EQ (caption->findColour (juce::Label::textColourId).getARGB(), 0xFF112233u);
              EXPECT_FLOAT_EQ (caption->getFont().getHeight(), 12.0f);

              auto* top = ui.getLabel ("label_for_sq_top");
              ASSERT_NE (top, nullptr);
              EXPECT_FALSE (top->isAttachedOnLeft());
          } },
    });
}

TEST (ElementTypes, SVGButtonsTakeTheirColoursTextsDocumentAndFlash)
{
    runCases ({
        { "latching by prefix, a resource that is no SVG document",
          parameter ("ID=\"svg\" Type=\"SVGButton\" Label=\"Mode\" Default=\"1\" Shadow=\"0xFF000000,4,1,1\" PosX=\"10\" PosY=\"30\" Width=\"50\" Height=\"50\"",
                     "<SVGButton ButtonType=\"latched\" SVGFile=\"Fetchwright.xml\" Opacity=\"0.5\" TextOn=\"A\" TextOff=\"B\" FadeOutMs=\"160\"/>"),
          [] (PluginUI& ui)
          {
              auto* button = find<TvoSVGButton> (ui, "svg");
              ASSERT_NE (button, nullptr);
              EXPECT_TRUE (ui.toggleButtons.contains (button));
              // This type only needs the word to begin with \"latch\", in upper or lower case:
              // \"latched\" here and \"LATCH\" further down both latch. The film-strip and square
              // buttons demand the exact word.
              EXPECT_TRUE (button->isToggle);
              EXPECT_TRUE (button->getToggleState());
              EXPECT_FALSE ((bool) button->onClick);
              EXPECT_EQ (button->onColour.getARGB(), 0xFFE0E0E0u);
              EXPECT_EQ (button->offColour.getARGB(), 0xFF303030u);
              EXPECT_EQ (button->textOn, "A");
              EXPECT_EQ (button->textOff, "B");
              EXPECT_FLOAT_EQ (button->opacity, 0.5f);         // set because the resource exists
              // The resource is found but holds no SVG, so there is neither a drawing nor an
              // outline, and the button is still built with its texts and colours.
              EXPECT_EQ (button->drawable, nullptr);
              EXPECT_TRUE (button->shape.isEmpty());
              // The step is the 40 ms tick divided by the fade time: 40 / 160 = 0.25, so the flash
              // is gone after four ticks.
              EXPECT_FLOAT_EQ (button->flashStep, 0.25f);
              EXPECT_EQ (button->getTitle(), "Mode");
              EXPECT_NE (shadowOf (ui, *button), nullptr);

              auto* caption = ui.getLabel ("label_for_svg");
              // Unlike a square button, this one gets a caption for its Label whether or not it
              // has texts of its own.
              ASSERT_NE (caption, nullptr);
              EXPECT_EQ (caption->getAttachedComponent(), button);
              EXPECT_FALSE (caption->isAttachedOnLeft());
          } },

        { "a real SVG document is filled in the state's colour, fitted and centred",
          parameter ("ID=\"svg\" Type=\"SVGButton\" PosX=\"0\" PosY=\"0\" Width=\"60\" Height=\"40\"",
                     "<SVGButton ButtonType=\"Latch\" SVGFile=\"buttons_triangle.svg\" ColorOn=\"0xFFFF0000\" ColorOff=\"0xFF0000FF\"/>"),
          [] (PluginUI& ui)
          {
              auto* button = find<TvoSVGButton> (ui, "svg");
              ASSERT_NE (button, nullptr);
              ASSERT_NE (button->drawable, nullptr);

              // The triangle's square is fitted into the 60 x 40 button: (10, 0, 40, 40).
              const auto off = paint_probe::paint (*button);
              // The square's side is the smaller of 60 and 40, and the 20 left over in width are
              // split evenly, which gives x from 10 to 50. Both sample points lie inside that
              // range, and x = 5 and x = 55 below lie just outside it.
              EXPECT_TRUE (paint_probe::pixelIs (off, 15, 5, juce::Colour (0xFF0000FF)));
              EXPECT_TRUE (paint_probe::pixelIs (off, 30, 12, juce::Colour (0xFF0000FF)));
              EXPECT_EQ (off.getPixelAt (45, 35).getAlpha(), 0) << "below the triangle's long side";
              EXPECT_EQ (off.getPixelAt (5, 20).getAlpha(), 0) << "left of the fitted square";
              EXPECT_EQ (off.getPixelAt (55, 5).getAlpha(), 0) << "right of the fitted square";

              // The state is changed without a notification, so the second picture differs by the
              // state alone. The colour must change while the outline stays, hence the repeated
              // look at (45, 35).
              button->setToggleState (true, juce::dontSendNotification);
              const auto on = paint_probe::paint (*button);
              EXPECT_TRUE (paint_probe::pixelIs (on, 15, 5, juce::Colour (0xFFFF0000)));
              EXPECT_EQ (on.getPixelAt (45, 35).getAlpha(), 0);
          } },

        { "momentary, missing document, colours and caption position",
          parameter ("ID=\"svg\" Type=\"SVGButton\" Default=\"1\"",
                     "<SVGButton ButtonType=\"Push\" SVGFile=\"missing.svg\" Opacity=\"0.5\" ColorOn=\"0xFF0000FF\" ColorOff=\"0xFF00FF00\" Disabled=\"yes\"/>")
            + parameter ("ID=\"svg_left\" Type=\"SVGButton\" Label=\"Left\"", "<SVGButton ButtonType=\"LATCH\" LabelPosition=\"top\"/>"),
          [] (PluginUI& ui)
          {
              auto* button = find<TvoSVGButton> (ui, "svg");
              ASSERT_NE (button, nullptr);
              EXPECT_FALSE (button->isToggle);
              EXPECT_FALSE (button->getToggleState());
              EXPECT_TRUE ((bool) button->onClick);
              EXPECT_TRUE (hasPointingHand (*button));
              EXPECT_FALSE (button->isEnabled());
              EXPECT_EQ (button->onColour.getARGB(), 0xFF0000FFu);
              EXPECT_EQ (button->offColour.getARGB(), 0xFF00FF00u);
              // The Opacity of 0.5 is dropped because its document was not found; the first case
              // keeps it although its resource is no SVG.
              EXPECT_FLOAT_EQ (button->opacity, 1.0f);
              // Without FadeOutMs the fade lasts 250 ms: 40 / 250 = 0.16.
              EXPECT_FLOAT_EQ (button->flashStep, 0.16f);
              EXPECT_EQ (ui.getLabel ("label_for_svg"), nullptr);

              auto* left = find<TvoSVGButton> (ui, "svg_left");
              ASSERT_NE (left, nullptr);
              EXPECT_TRUE (left->isToggle);
              ASSERT_NE (ui.getLabel ("label_for_svg_left"), nullptr);
              // The position \"top\" is not the exact \"Top\", so the caption goes to the left.
              // Leaving the attribute out puts it above, as in the first case.
              EXPECT_TRUE (ui.getLabel ("label_for_svg_left")->isAttachedOnLeft());
          } },
    });

    // A fade time of 0 (or one too small for a float, or none that reads as a number)
    // lets the whole flash fall at the first tick: one 40 ms flash. A negative one too,
    // where the step's formula would keep the flash lit for ever.
    const struct { const char* fade; float step; } fades[] =
    {
        { "250",    0.16f },
        { "1000",   0.04f },
        { "0",      1.0f },
        { "-250",   1.0f },
        { "1e-60",  1.0f },
        { "none",   1.0f },
    };

    for (const auto& f : fades)
    {
        SCOPED_TRACE (f.fade);
        // Each fade time gets its own UI, since the IDs m and l are used again in every round. No
        // value callback is set here, so the press below has no listener to report to.
        PluginUI ui;
        ui.ParseXmlUI (fixtures::product (fixtures::panel (
            parameter ("ID=\"m\" Type=\"SVGButton\"",
                       "<SVGButton ButtonType=\"Momentary\" ColorOn=\"0xFFFFFFFF\" ColorOff=\"0xFF000000\" FadeOutMs=\"" + juce::String (f.fade) + "\"/>")
            + parameter ("ID=\"l\" Type=\"SVGButton\"",
                         "<SVGButton ColorOn=\"0xFFFFFFFF\" ColorOff=\"0xFF000000\" FadeOutMs=\"" + juce::String (f.fade) + "\"/>"))));

        auto* momentary = find<TvoSVGButton> (ui, "m");
        auto* latching = find<TvoSVGButton> (ui, "l");
        ASSERT_NE (momentary, nullptr);
        ASSERT_NE (latching, nullptr);
        // Dividing 40 by a fade time of 0 would give infinity, and 1e-60 becomes 0 as a float and
        // ends up the same. This line names that failure separately from a merely wrong step.
        EXPECT_TRUE (std::isfinite (momentary->flashStep));
        EXPECT_FLOAT_EQ (momentary->flashStep, f.step);

        // A press lights the button at once, and the flash fades out and ends.
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier,
                                      0.0f, 0.0f, 0.0f, 0.0f, 0.0f, momentary, momentary, juce::Time::getCurrentTime(), { 5.0f, 5.0f },
                                      juce::Time::getCurrentTime(), 1, false);
        // The handler is called directly, so no window or real mouse is needed. The colour is read
        // before any message is pumped: no timer tick can come in between, and the flash must
        // still be at full strength.
        momentary->mouseDown (press);
        EXPECT_EQ (momentary->getFillColour().getARGB(), 0xFFFFFFFFu);
        // The slowest row needs 1 / 0.04 = 25 ticks, about 1000 ms, so the limit leaves twice
        // that. The test is \"not above 0\" because a step such as 0.16 does not divide 1 evenly.
        // This ASSERT stands in the test body itself, so a failure also ends the remaining rows.
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return momentary->flash <= 0.0f; }, 2000)) << "the flash never ends";
        EXPECT_EQ (momentary->getFillColour().getARGB(), 0xFF000000u);

        // Without a fade time the flash took one step: it lasted one tick.
        if (f.step == 1.0f)
        {
            // One step of 1 from a full flash of 1 leaves exactly 0. A second tick would have
            // taken it to -1, so the equality tells one tick from several.
            EXPECT_EQ (momentary->flash, 0.0f);
        }

        // A timer still running would tick at least twice in 100 ms and take another step off each
        // time, so an unchanged value shows that it has stopped.
        const auto settled = momentary->flash;
        testing_support::pump (100);
        EXPECT_EQ (momentary->flash, settled) << "the flash's timer has stopped";

        // A latching button does not flash; its on colour is its on state's.
        EXPECT_EQ (latching->onColour.getARGB(), 0xFFFFFFFFu);
    }
}
