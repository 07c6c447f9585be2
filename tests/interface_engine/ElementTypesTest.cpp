// The button, switch, list and lamp element types: what each builds from its attributes,
// with caption labels and shadows, and what Update does to it.

#include "DescriptionFixtures.h"
#include "PluginUI.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    template <typename Type>
    Type* find (PluginUI& ui, const juce::String& id)
    {
        // Gives null both when no component has the id and when it has another type, so the
        // ASSERT_NE after a call checks existence and type together.
        return dynamic_cast<Type*> (ui.getChildComponentByID (id));
    }

    juce::Rectangle<int> rect (int x, int y, int w, int h) { return { x, y, w, h }; }

    bool hasPointingHand (juce::Component& c)
    {
        return c.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    bool interceptsClicks (const juce::Component& c)
    {
        // Both flags start as false, so a true result must come from the component and not from
        // the initial values.
        bool self = false, children = false;
        c.getInterceptsMouseClicks (self, children);
        return self && children;
    }

    bool ignoresClicks (const juce::Component& c)
    {
        // Starts from true for the same reason: both flags have to be switched off by the call.
        bool self = true, children = true;
        c.getInterceptsMouseClicks (self, children);
        return ! self && ! children;
    }

    /** The shadow made for a widget, found by the widget it lies behind. */
    TvoDropShadower* shadowOf (PluginUI& ui, juce::Component& widget)
    {
        auto* panel = widget.getParentComponent();

        // A shadow sits directly behind its widget among the panel's children: with the shadow at
        // index 3, the widget is at index 4. The parent is compared first, because the indices of
        // another panel could match by chance.
        for (auto* shadower : ui.dropShadowers)
            if (shadower->getParentComponent() == panel
                 && panel->getIndexOfChildComponent (shadower) + 1 == panel->getIndexOfChildComponent (&widget))
                return shadower;

        // Null means that no shadow lies directly behind the widget, which is also the result if
        // something else was inserted between the two.
        return nullptr;
    }

    /** A shadow of radius 0 without offset keeps the shape in the widget's coordinates. */
    constexpr auto plainShadow = "Shadow=\"0xFF000000,0,0,0\"";

    // One description and what must hold after it is built. The parameters are wrapped in a panel
    // and a product by runCases, so a case writes only the elements it is about.
    struct Case
    {
        // Shown in the trace of a failure, since the cases of one test share the same source lines
        // in runCases.
        const char* name;
        juce::String parameters;
        // Receives the interface after parsing. It has to return void, as the ASSERT macros inside
        // it leave the function with a plain return.
        std::function<void (PluginUI&)> check;
    };

    juce::String parameter (const juce::String& attributes, const juce::String& widgetElement = {})
    {
        // Without a widgetElement the Parameter has no child at all, which differs from an empty
        // child such as <LED/>. The lamp test relies on that difference.
        return "<Parameter " + attributes + ">" + widgetElement + "</Parameter>\n";
    }

    void runCases (std::initializer_list<Case> cases)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // A new interface for each case, so ids such as "sq" or "btn_Logo" can be reused and
            // the lists of widgets start empty.
            PluginUI ui;
            int reports = 0;
            // Must be set before ParseXmlUI, otherwise a report raised while a Default is applied
            // would go unnoticed.
            ui.valueCallback = [&reports] (const juce::String&, const juce::String&, double) { ++reports; };
            ui.ParseXmlUI (fixtures::product (fixtures::panel (c.parameters)));
            // A failed ASSERT in the check ends only the check: the count below is still compared
            // and the next case still runs.
            c.check (ui);
            // Compared after the check, so a check that changed a value with notification would be
            // counted here as well. The checks in this file only look.
            EXPECT_EQ (reports, 0) << "reported while building";
        }
    }
}

//==============================================================================
TEST (ElementTypes, PictureButtonsTakeTheirPictureAndAttributes)
{
    runCases ({
        { "single picture button",
          parameter ("ID=\"btn_Logo\" Type=\"SingleImgButton\" Label=\"Logo\" HelpText=\"Opens the site\" Shadow=\"0xFF000000,4,1,1\" "
                     "PosX=\"5\" PosY=\"5\" Width=\"186\" Height=\"60\"",
                     "<SingleImgButton ButtonImage=\"logo_Tvo_680x219.png\" Opacity=\"0.5\" Mouse=\"false\"/>"),
          [] (PluginUI& ui)
          {
              auto* button = find<SingleFrameImgButton> (ui, "btn_Logo");
              ASSERT_NE (button, nullptr);
              EXPECT_TRUE (ui.singleImgButtons.contains (button));
              // The image keeps its own size of 680 x 219, while the component takes 186 x 60 from
              // the Parameter.
              EXPECT_EQ (button->image.getWidth(), 680);
              EXPECT_EQ (button->image.getHeight(), 219);
              // JUCE stores a component's alpha in 8 bits, so 0.5 comes back as a multiple of
              // 1/255 and not exactly.
              EXPECT_NEAR (button->getAlpha(), 0.5f, 1.0f / 255.0f);
              EXPECT_TRUE (hasPointingHand (*button));
              // Mouse="false" turns clicks off for the button and its children, yet the pointing
              // hand and onClick are still set.
              EXPECT_TRUE (ignoresClicks (*button));
              EXPECT_EQ (button->getName(), "Logo");
              // HelpText takes precedence over Label for the title, while the name stays the
              // Label.
              EXPECT_EQ (button->getTitle(), "Opens the site");
              EXPECT_EQ (button->getBounds(), rect (5, 5, 186, 60));
              EXPECT_TRUE (button->isVisible());
              EXPECT_TRUE ((bool) button->onClick);
              // This type makes neither a caption from Label nor a shadow from Shadow, although
              // both attributes are given.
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
              bool self = false, children = false;
              // Only the button's own flag matters here; the one for its children is left
              // unchecked.
              button->getInterceptsMouseClicks (self, children);
              EXPECT_TRUE (self);
          } },

        { "picture buttons without their picture",
          parameter ("ID=\"a\" Type=\"SingleImgButton\" Label=\"A\" PosX=\"40\"", "<SingleImgButton ButtonImage=\"missing.png\"/>")
            + parameter ("ID=\"b\" Type=\"ImgButton\" Label=\"B\" PosX=\"50\" Shadow=\"0xFF000000,4,1,1\"", "<ImgButton/>"),
          [] (PluginUI& ui)
          {
              // Without a usable picture the whole element is dropped, whether the resource is
              // missing or the attribute is absent. No caption and no shadow may be left behind
              // either.
              EXPECT_TRUE (ui.singleImgButtons.isEmpty());
              EXPECT_TRUE (ui.imgButtons.isEmpty());
              EXPECT_TRUE (ui.labels.isEmpty());
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
              EXPECT_EQ (ui.panels[0]->getNumChildComponents(), 0);
              // The position is recorded even though nothing was built: 50 is the PosX of the
              // second, skipped Parameter.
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
              EXPECT_TRUE (button->isToggle);
              EXPECT_TRUE (button->inverted);
              EXPECT_EQ (button->numFrames, 4);
              // The frames are stacked vertically, so the width stays that of the picture and the
              // height is divided: 256 / 4 = 64.
              EXPECT_EQ (button->frameWidth, 256);
              EXPECT_EQ (button->frameHeight, 64);
              EXPECT_TRUE (button->getToggleState());
              // A latching button has no onClick, while the momentary one in the next case has.
              EXPECT_FALSE ((bool) button->onClick);
              EXPECT_TRUE (interceptsClicks (*button));
              EXPECT_EQ (button->getName(), "Strip");
              // With no HelpText or Title given, the title falls back to the Label.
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
              // All three share icon.png, which is 256 pixels high, so the frame heights below
              // follow from the frame counts alone.
              auto* zero = find<ImgToggleButton> (ui, "btn_Zero");
              auto* negative = find<ImgToggleButton> (ui, "btn_Negative");
              auto* byDefault = find<ImgToggleButton> (ui, "btn_Default");
              ASSERT_NE (zero, nullptr);
              ASSERT_NE (negative, nullptr);
              ASSERT_NE (byDefault, nullptr);

              EXPECT_FALSE (zero->isToggle);                // "Latch" is compared exactly
              // Action is compared exactly too: "reversed" has no effect, whereas "Reversed"
              // inverts the button in the case above.
              EXPECT_FALSE (zero->inverted);
              EXPECT_FALSE (zero->getToggleState());        // a momentary button takes no Default
              EXPECT_TRUE ((bool) zero->onClick);
              EXPECT_TRUE (ignoresClicks (*zero));
              // A count of 0 is raised to 1, which makes the single frame the whole picture, 256 /
              // 1 = 256. The -3 of the second button ends up as 1 as well.
              EXPECT_EQ (zero->numFrames, 1);
              EXPECT_EQ (zero->frameHeight, 256);
              EXPECT_EQ (negative->numFrames, 1);
              // Without the Frames attribute there are two frames, one for each state: 256 / 2 =
              // 128.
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
              // momentary is a number and not a bool: 0 stands for latching, the default when
              // ButtonType is missing, and 1 for momentary.
              EXPECT_EQ (button->momentary, 0);
              EXPECT_TRUE (button->getToggleState());
              EXPECT_FALSE ((bool) button->onClick);
              // With neither TextOn nor TextOff, the Label becomes the text of both states. It is
              // then already on the button, so no caption is made from it.
              EXPECT_EQ (button->textOn, "Go");
              EXPECT_EQ (button->textOff, "Go");
              EXPECT_EQ (button->getTitle(), "Start");
              EXPECT_FALSE (button->isRound);
              EXPECT_TRUE (button->isEnabled());
              EXPECT_FALSE (button->noDragConflict);
              EXPECT_FALSE (button->image.isValid());
              // Without a Color the button colour is set to fully transparent, not to a colour of
              // the theme.
              EXPECT_EQ (button->findColour (juce::TextButton::buttonColourId).getARGB(), 0x00000000u);
              EXPECT_EQ (ui.getLabel ("label_for_sq"), nullptr);

              auto* shadow = shadowOf (ui, *button);
              ASSERT_NE (shadow, nullptr);
              // The shape is in the widget's own coordinates, so it starts at 0, 0 although the
              // button is at 10, 10. This holds because plainShadow has no radius and no offset.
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
              // "latch" in lower case is not recognised, so the button is momentary, ignores
              // Default="1" and gets an onClick.
              EXPECT_EQ (button->momentary, 1);
              EXPECT_TRUE (hasPointingHand (*button));
              EXPECT_FALSE (button->getToggleState());
              EXPECT_TRUE ((bool) button->onClick);
              EXPECT_TRUE (button->isRound);
              EXPECT_FALSE (button->isEnabled());
              EXPECT_TRUE (button->noDragConflict);
              EXPECT_EQ (button->findColour (juce::TextButton::buttonColourId).getARGB(), 0xFF00FF00u);
              EXPECT_EQ (button->image.getWidth(), 256);
              // The drawn size comes from the attributes, independent of the 256 pixels of the
              // picture itself.
              EXPECT_EQ (button->imageWidth, 20);
              EXPECT_EQ (button->imageHeight, 10);
              EXPECT_FLOAT_EQ (button->imageOpacity, 0.25f);
              // One text alone serves both states. The Label "L" is then neither shown on the
              // button nor turned into a caption.
              EXPECT_EQ (button->textOff, "Off");
              EXPECT_EQ (button->textOn, "Off");
              EXPECT_EQ (ui.getLabel ("label_for_sq"), nullptr);

              auto* shadow = shadowOf (ui, *button);
              ASSERT_NE (shadow, nullptr);
              EXPECT_EQ (shadow->getShape().getBounds(), juce::Rectangle<float> (0, 0, 40, 20));
              // The same point that lies inside the rounded rectangle lies outside the ellipse of
              // 40 x 20: (18/20)² + (8/10)² = 0.81 + 0.64 = 1.45, which is more than 1.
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
              // Unlike a picture button, this one is still built when its picture is missing, just
              // without an icon.
              EXPECT_FALSE (button->image.isValid());
              EXPECT_TRUE (ui.dropShadowers.isEmpty());

              auto* caption = ui.getLabel ("label_for_sq");
              // The Label becomes a caption here because TextOn and TextOff already fill both
              // states of the button.
              ASSERT_NE (caption, nullptr);
              EXPECT_EQ (caption->getText(), "Power");
              EXPECT_EQ (caption->getAttachedComponent(), button);
              EXPECT_TRUE (caption->isAttachedOnLeft());
              EXPECT_EQ (caption->findColour (juce::Label::textColourId).getARGB(), 0xFF112233u);
              EXPECT_FLOAT_EQ (caption->getFont().getHeight(), 12.0f);

              auto* top = ui.getLabel ("label_for_sq_top");
              ASSERT_NE (top, nullptr);
              // Without a LabelPosition the caption is attached above the button.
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
              // "latched" counts as latching here, and so does "LATCH" in the next case: the case
              // of the letters is ignored and only the beginning has to match. Picture and square
              // buttons are stricter about the same attribute.
              EXPECT_TRUE (button->isToggle);
              EXPECT_TRUE (button->getToggleState());
              EXPECT_FALSE ((bool) button->onClick);
              // Neither colour is given, so these two are the defaults for the on and off states.
              EXPECT_EQ (button->onColour.getARGB(), 0xFFE0E0E0u);
              EXPECT_EQ (button->offColour.getARGB(), 0xFF303030u);
              EXPECT_EQ (button->textOn, "A");
              EXPECT_EQ (button->textOff, "B");
              EXPECT_FLOAT_EQ (button->opacity, 0.5f);         // set because the resource exists
              // The resource is found but cannot be read as SVG, so there is no drawing and no
              // shape. The button is built nevertheless, with its texts, caption and shadow.
              EXPECT_EQ (button->drawable, nullptr);
              EXPECT_TRUE (button->shape.isEmpty());
              // The step is 40 divided by FadeOutMs: 40 / 160 = 0.25. It is set on a latching
              // button too, although such a button does not flash.
              EXPECT_FLOAT_EQ (button->flashStep, 0.25f);
              EXPECT_EQ (button->getTitle(), "Mode");
              EXPECT_NE (shadowOf (ui, *button), nullptr);

              auto* caption = ui.getLabel ("label_for_svg");
              ASSERT_NE (caption, nullptr);
              EXPECT_EQ (caption->getAttachedComponent(), button);
              EXPECT_FALSE (caption->isAttachedOnLeft());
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
              // "Push" does not begin with "latch", so the button is momentary: it has an onClick
              // and ignores Default="1".
              EXPECT_TRUE ((bool) button->onClick);
              EXPECT_TRUE (hasPointingHand (*button));
              EXPECT_FALSE (button->isEnabled());
              EXPECT_EQ (button->onColour.getARGB(), 0xFF0000FFu);
              EXPECT_EQ (button->offColour.getARGB(), 0xFF00FF00u);
              // The counterpart of the case above: the resource does not exist, so the Opacity of
              // 0.5 is not applied and the value stays at 1.
              EXPECT_FLOAT_EQ (button->opacity, 1.0f);
              // The default without FadeOutMs equals that of a fade of 250: 40 / 250 = 0.16.
              EXPECT_FLOAT_EQ (button->flashStep, 0.16f);
              EXPECT_EQ (ui.getLabel ("label_for_svg"), nullptr);

              auto* left = find<TvoSVGButton> (ui, "svg_left");
              ASSERT_NE (left, nullptr);
              EXPECT_TRUE (left->isToggle);
              ASSERT_NE (ui.getLabel ("label_for_svg_left"), nullptr);
              // "top" in lower case is not taken as Top, so the caption goes to the left. A
              // missing LabelPosition, as in the first case, puts it above.
              EXPECT_TRUE (ui.getLabel ("label_for_svg_left")->isAttachedOnLeft());
          } },
    });

    // Fade times that are not above 0 (or too small for a float) have nothing to divide
    // into steps: the button does not flash at all.
    const struct { const char* fade; float step; bool flashes; } fades[] =
    {
        { "250",    0.16f, true },
        { "1000",   0.04f, true },
        { "0",      0.0f,  false },
        { "-250",   0.0f,  false },
        { "1e-60",  0.0f,  false },
        { "none",   0.0f,  false },
    };

    // Each row is built as a momentary and as a latching button. 1e-60 is above 0 as a double but
    // becomes 0 as a float, so it has to end like "0", and "none" holds no number at all.
    for (const auto& f : fades)
    {
        SCOPED_TRACE (f.fade);
        PluginUI ui;
        // White for on and black for off are the two extremes, so a fill colour that is even
        // partly mixed would differ from both expected values.
        ui.ParseXmlUI (fixtures::product (fixtures::panel (
            parameter ("ID=\"m\" Type=\"SVGButton\"",
                       "<SVGButton ButtonType=\"Momentary\" ColorOn=\"0xFFFFFFFF\" ColorOff=\"0xFF000000\" FadeOutMs=\"" + juce::String (f.fade) + "\"/>")
            + parameter ("ID=\"l\" Type=\"SVGButton\"",
                         "<SVGButton ColorOn=\"0xFFFFFFFF\" ColorOff=\"0xFF000000\" FadeOutMs=\"" + juce::String (f.fade) + "\"/>"))));

        auto* momentary = find<TvoSVGButton> (ui, "m");
        auto* latching = find<TvoSVGButton> (ui, "l");
        ASSERT_NE (momentary, nullptr);
        ASSERT_NE (latching, nullptr);
        // A division by a fade time of 0 would give infinity, which this names more clearly than
        // the comparison that follows.
        EXPECT_TRUE (std::isfinite (momentary->flashStep));
        EXPECT_FLOAT_EQ (momentary->flashStep, f.step);

        // What a press shows at its brightest.
        momentary->flash = 1.0f;
        // The flash is set by hand, so no press and no timer is needed. With a step of 0 the fill
        // stays at the off colour even at full flash; otherwise it reaches the on colour.
        EXPECT_EQ (momentary->getFillColour().getARGB(), f.flashes ? 0xFFFFFFFFu : 0xFF000000u);

        // A latching button does not flash; its on colour is its on state's.
        EXPECT_EQ (latching->onColour.getARGB(), 0xFFFFFFFFu);
    }
}

TEST (ElementTypes, RockerSwitchesTakeTheirLookStateCaptionAndShadow)
{
    runCases ({
        { "the installer's switch",
          parameter ("ID=\"btn_Run\" Type=\"RockerSwitch\" Label=\"RUN INSTALLER\" LabelColor=\"0xFF101010\" Default=\"1\" "
                     + juce::String (plainShadow) + " PosX=\"10\" PosY=\"100\" Width=\"120\" Height=\"30\"",
                     "<RockerSwitch Version=\"2\" OnLabel=\"YES\" OffLabel=\"NO\" SwitchColor=\"0xFF808080\" OutlineColor=\"0xFF818181\" "
                     "TextColor=\"0xFF101010\" OnColor=\"0xFF80F080\" BackgroundColor=\"0xFF202020\" Style=\"Rounded\" FullSize=\"true\"/>"),
          [] (PluginUI& ui)
          {
              auto* rocker = find<TvoRockerSwitch> (ui, "btn_Run");
              ASSERT_NE (rocker, nullptr);
              EXPECT_TRUE (ui.toggleButtons.contains (rocker));
              EXPECT_TRUE (rocker->getToggleState());
              EXPECT_EQ (rocker->getName(), "RUN INSTALLER");
              // The Label supplies both name and title, as neither HelpText nor Title is given.
              EXPECT_EQ (rocker->getTitle(), "RUN INSTALLER");
              EXPECT_EQ (rocker->onText, "YES");
              EXPECT_EQ (rocker->offText, "NO");
              EXPECT_EQ (rocker->switchColour.getARGB(), 0xFF808080u);
              EXPECT_EQ (rocker->outlineColour.getARGB(), 0xFF818181u);
              EXPECT_EQ (rocker->textColour.getARGB(), 0xFF101010u);
              // OnColor is given here and so replaces the SwitchColor that would otherwise be
              // used.
              EXPECT_EQ (rocker->onColour.getARGB(), 0xFF80F080u);
              EXPECT_EQ (rocker->backgroundColour.getARGB(), 0xFF202020u);
              // The version selects a member function for painting, so the test compares the
              // pointer to see which look was chosen.
              EXPECT_TRUE (rocker->paintFunction == &TvoRockerSwitch::paint_Version2);
              EXPECT_FLOAT_EQ (rocker->cornerSize, 7.0f);
              EXPECT_TRUE (rocker->fullSize);
              EXPECT_EQ (rocker->getBounds(), rect (10, 100, 120, 30));

              auto* caption = ui.getLabel ("label_for_btn_Run");
              ASSERT_NE (caption, nullptr);
              EXPECT_EQ (caption->getText(), "RUN INSTALLER");
              EXPECT_EQ (caption->getAttachedComponent(), rocker);
              EXPECT_FALSE (caption->isAttachedOnLeft());
              // Attached above means that the caption ends at or before the switch's top edge at y
              // = 100, so that it does not cover it.
              EXPECT_LE (caption->getBottom(), rocker->getY());

              auto* shadow = shadowOf (ui, *rocker);
              ASSERT_NE (shadow, nullptr);
              // With FullSize the shadow spans the full width of 120. Without it, the defaults
              // below give a shadow 80 wide in a component of the same size.
              EXPECT_EQ (shadow->getShape().getBounds(), juce::Rectangle<float> (0, 0, 120, 30));
          } },

        { "defaults",
          parameter ("ID=\"r\" Type=\"RockerSwitch\" " + juce::String (plainShadow) + " Width=\"120\" Height=\"30\"",
                     "<RockerSwitch SwitchColor=\"0xFF123456\"/>"),
          [] (PluginUI& ui)
          {
              auto* rocker = find<TvoRockerSwitch> (ui, "r");
              ASSERT_NE (rocker, nullptr);
              EXPECT_FALSE (rocker->getToggleState());
              EXPECT_EQ (rocker->onText, "ON");
              EXPECT_EQ (rocker->offText, "OFF");
              EXPECT_EQ (rocker->textColour.getARGB(), 0xFFA0A0A0u);
              EXPECT_EQ (rocker->onColour.getARGB(), 0xFF123456u);       // follows SwitchColor
              EXPECT_EQ (rocker->backgroundColour.getARGB(), 0x00000000u);
              EXPECT_EQ (rocker->outlineColour.getARGB(), 0x00000000u);
              // A missing Version attribute selects version 1, whereas the empty one in the table
              // below does not.
              EXPECT_TRUE (rocker->paintFunction == &TvoRockerSwitch::paint_Version1);
              EXPECT_FLOAT_EQ (rocker->cornerSize, 0.0f);
              EXPECT_FALSE (rocker->fullSize);
              EXPECT_EQ (ui.getLabel ("label_for_r"), nullptr);

              auto* shadow = shadowOf (ui, *rocker);
              ASSERT_NE (shadow, nullptr);
              // The shadow follows the part that is drawn as the switch, 80 of the 120 pixels, and
              // not the bounds of the component.
              EXPECT_EQ (shadow->getShape().getBounds(), juce::Rectangle<float> (0, 0, 80, 30));
          } },
    });

    const struct { const char* style; const char* version; float corner; bool version1; } styles[] =
    {
        { "Oval",    "1", 15.0f, true },
        { "oval",    "0", 0.0f,  false },
        { "Rounded", "3", 7.0f,  false },
        { "",        "",  0.0f,  false },
    };

    // Style and Version are varied together, but each is checked by itself. "oval" shows that
    // Style is compared exactly, since it gets square corners while "Oval" gets 15.
    for (const auto& s : styles)
    {
        SCOPED_TRACE (s.style);
        PluginUI ui;
        ui.ParseXmlUI (fixtures::product (fixtures::panel (parameter (
            "ID=\"r\" Type=\"RockerSwitch\"",
            "<RockerSwitch Style=\"" + juce::String (s.style) + "\" Version=\"" + s.version + "\"/>"))));

        auto* rocker = find<TvoRockerSwitch> (ui, "r");
        ASSERT_NE (rocker, nullptr);
        EXPECT_FLOAT_EQ (rocker->cornerSize, s.corner);
        // Only "1" gives the first look in this table. "0", "3" and an empty text do not, so an
        // unknown version does not fall back to version 1.
        EXPECT_EQ (rocker->paintFunction == &TvoRockerSwitch::paint_Version1, s.version1);
    }
}

TEST (ElementTypes, CustomComboBoxesTakeTheirItemsColoursAndCaption)
{
    runCases ({
        { "the installer's list",
          parameter ("ID=\"cmb\" Type=\"CustomComboBox\" Label=\"\" LabelColor=\"0xFF101010\" LabelSize=\"20\" Default=\"3.9\" "
                     "Shadow=\"0xFF000000,4,1,1\" PosX=\"400\" PosY=\"100\" Width=\"500\" Height=\"30\"",
                     "<CustomComboBox LabelPosition=\"Top\" BackgroundColor=\"0xFFE0E0E0\" LabelBackgroundColor=\"0x00000000\" "
                     "TextColor=\"0xFF121222\" OutlineColor=\"0xFF101010\" AnimationTime=\"150\" DrawArrow=\"True\" "
                     "ItemWidth=\"500\" ItemHeight=\"30\" ForceOpenBelow=\"1\" NoDragConflict=\"true\">"
                     "<Item ID=\"2\" Text=\"Two\"/><Item Text=\"-\"/><Item ID=\"3\" Text=\"Three\"/><item ID=\"4\" Text=\"lower\"/>"
                     "</CustomComboBox>"),
          [] (PluginUI& ui)
          {
              auto* combo = find<TvoCustomComboBox> (ui, "cmb");
              ASSERT_NE (combo, nullptr);
              EXPECT_TRUE (ui.customComboBoxes.contains (combo));
              EXPECT_EQ (combo->animationTime, 150);
              EXPECT_TRUE (combo->drawArrow);
              EXPECT_FALSE (combo->menuMode);
              EXPECT_TRUE (combo->noDragConflict);
              EXPECT_TRUE (combo->forceOpenBelow);
              EXPECT_EQ (combo->itemWidth, 500);
              EXPECT_EQ (combo->itemHeight, 30);
              EXPECT_EQ (combo->findColour (juce::ComboBox::backgroundColourId).getARGB(), 0xFFE0E0E0u);
              // The transparent LabelBackgroundColor is stored as a colour of its own. That
              // differs from leaving the attribute out, which the next case checks with
              // isColourSpecified.
              EXPECT_EQ (combo->findColour (juce::Label::backgroundColourId).getARGB(), 0x00000000u);
              EXPECT_EQ (combo->findColour (juce::ComboBox::textColourId).getARGB(), 0xFF121222u);
              EXPECT_EQ (combo->findColour (juce::ComboBox::outlineColourId).getARGB(), 0xFF101010u);
              // The font follows the height of the box: 0.65 * 30 = 19.5. The LabelSize of 20 does
              // not affect it.
              EXPECT_FLOAT_EQ (combo->font.getHeight(), 19.5f);

              // Four children, three entries: the lower-case "item" is not read. The text "-"
              // makes a separator, which has no ID and therefore keeps the id 0.
              ASSERT_EQ (combo->items.size(), 3);
              EXPECT_EQ (combo->items[0]->itemId, 2);
              EXPECT_TRUE (combo->items[1]->isSeparator);
              EXPECT_EQ (combo->items[1]->itemId, 0);
              // The box passes its TextColor on to its entries.
              EXPECT_EQ (combo->items[2]->findColour (juce::Label::textColourId).getARGB(), 0xFF121222u);

              // A Default of 3.9 is cut to 3 and not rounded to 4. It is matched against the
              // item's ID and not its place in the list, where "Three" comes third only because
              // the separator counts.
              EXPECT_EQ (combo->selectedId, 3);
              EXPECT_EQ (combo->selectedText, "Three");
              EXPECT_TRUE (combo->items[2]->isSelected);
              // The callback is in place after building, and runCases still expects no report from
              // selecting the Default.
              EXPECT_TRUE ((bool) combo->changeCallback);
              EXPECT_EQ (combo->getBounds(), rect (400, 100, 500, 30));
              // An empty Label makes no caption, even with a LabelPosition and a LabelColor.
              EXPECT_EQ (ui.getLabel ("label_for_cmb"), nullptr);
              EXPECT_NE (shadowOf (ui, *combo), nullptr);
          } },

        { "defaults, and captions on the left unless exactly Top",
          parameter ("ID=\"a\" Type=\"CustomComboBox\" Label=\"Files\" Height=\"8\"", "<CustomComboBox/>")
            + parameter ("ID=\"b\" Type=\"CustomComboBox\" Label=\"Files\"", "<CustomComboBox LabelPosition=\"top\" ItemWidth=\"-5\"/>")
            + parameter ("ID=\"c\" Type=\"CustomComboBox\" Label=\"Files\"", "<CustomComboBox LabelPosition=\"Top\" DrawArrow=\"0\" MenuMode=\"yes\"/>"),
          [] (PluginUI& ui)
          {
              auto* a = find<TvoCustomComboBox> (ui, "a");
              ASSERT_NE (a, nullptr);
              EXPECT_EQ (a->animationTime, 0);
              EXPECT_TRUE (a->drawArrow);
              EXPECT_FALSE (a->menuMode);
              EXPECT_FALSE (a->noDragConflict);
              EXPECT_FALSE (a->forceOpenBelow);
              EXPECT_EQ (a->itemWidth, 0);
              EXPECT_EQ (a->selectedId, 0);
              // The colours must stay unset, not set to transparent, so that the look and feel
              // still decides them.
              EXPECT_FALSE (a->isColourSpecified (juce::ComboBox::backgroundColourId));
              EXPECT_FALSE (a->isColourSpecified (juce::Label::backgroundColourId));
              // A height of 8 would give 0.65 * 8 = 5.2, but the font does not shrink below 6
              // here.
              EXPECT_FLOAT_EQ (a->font.getHeight(), 6.0f);
              EXPECT_TRUE (ui.dropShadowers.isEmpty());

              // "a" has no LabelPosition and still gets its caption on the left, while the square,
              // SVG and rocker buttons put theirs above in that situation.
              const struct { const char* id; bool onLeft; } captions[] = { { "a", true }, { "b", true }, { "c", false } };

              for (const auto& c : captions)
              {
                  auto* caption = ui.getLabel ("label_for_" + juce::String (c.id));
                  ASSERT_NE (caption, nullptr) << c.id;
                  EXPECT_EQ (caption->getAttachedComponent(), ui.getChildComponentByID (c.id)) << c.id;
                  EXPECT_EQ (caption->isAttachedOnLeft(), c.onLeft) << c.id;
              }

              // A negative width is treated like a missing one and ends as 0.
              EXPECT_EQ (find<TvoCustomComboBox> (ui, "b")->itemWidth, 0);
              EXPECT_FALSE (find<TvoCustomComboBox> (ui, "c")->drawArrow);
              // "yes" counts as true for a flag, as "1", "true" and "True" do elsewhere in these
              // cases, and "0" turns DrawArrow off.
              EXPECT_TRUE (find<TvoCustomComboBox> (ui, "c")->menuMode);
          } },
    });
}

TEST (ElementTypes, LedsTakeTheirColourAndNothingElse)
{
    runCases ({
        { "coloured and transparent lamps",
          parameter ("ID=\"led\" Type=\"LED\" Label=\"Power\" Shadow=\"0xFF000000,4,1,1\" PosX=\"20\" PosY=\"30\" Width=\"16\" Height=\"16\"",
                     "<LED Color=\"0xFF00FF00\"/>")
            + parameter ("ID=\"led_clear\" Type=\"LED\"", "<LED/>")
            + parameter ("ID=\"led_none\" Type=\"LED\""),
          [] (PluginUI& ui)
          {
              // Three Parameters give two lamps: "led_none" has no LED element inside it, so
              // nothing is built.
              ASSERT_EQ (ui.leds.size(), 2);
              auto* led = find<TvoRealisticLED> (ui, "led");
              ASSERT_NE (led, nullptr);
              EXPECT_EQ (led->ledColour.getARGB(), 0xFF00FF00u);
              // A lamp starts at 0.4 without any Default, so it is neither dark nor fully lit
              // before the first Update.
              EXPECT_FLOAT_EQ (led->level, 0.4f);
              EXPECT_EQ (led->getName(), "Power");
              EXPECT_EQ (led->getBounds(), rect (20, 30, 16, 16));
              EXPECT_EQ (find<TvoRealisticLED> (ui, "led_clear")->ledColour.getARGB(), 0x00000000u);
              // Label and Shadow are given for the first lamp, yet neither a caption nor a shadow
              // is made. The Label only becomes the component's name.
              EXPECT_TRUE (ui.labels.isEmpty());
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
          } },
    });
}

//==============================================================================
TEST (ElementTypes, UpdateSetsEachKindWithoutReporting)
{
    PluginUI ui;
    // Two widgets of different kinds carry the id "shared" on purpose, to show that Update reaches
    // both. The order of the elements fixes the indices used below: imgButtons holds img and
    // shared, toggleButtons holds shared, sq and svg.
    ui.ParseXmlUI (fixtures::product (fixtures::panel (
        parameter ("ID=\"img\" Type=\"ImgButton\"", "<ImgButton ButtonImage=\"icon.png\" ButtonType=\"Latch\"/>")
        + parameter ("ID=\"shared\" Type=\"ImgButton\"", "<ImgButton ButtonImage=\"icon.png\" ButtonType=\"Latch\"/>")
        + parameter ("ID=\"shared\" Type=\"RockerSwitch\"", "<RockerSwitch/>")
        + parameter ("ID=\"sq\" Type=\"SquareButton\"", "<SquareButton/>")
        + parameter ("ID=\"svg\" Type=\"SVGButton\"", "<SVGButton/>")
        + parameter ("ID=\"cmb\" Type=\"CustomComboBox\"",
                     "<CustomComboBox><Item ID=\"1\" Text=\"One\"/><Item ID=\"2\" Text=\"Two\"/></CustomComboBox>")
        + parameter ("ID=\"led\" Type=\"LED\"", "<LED/>"))));

    int reports = 0;
    // One counter runs through the whole test, so its final check covers the calls with and
    // without notification.
    ui.valueCallback = [&reports] (const juce::String&, const juce::String&, double) { ++reports; };

    for (const auto* id : { "img", "shared", "sq", "svg" })
        ui.Update (id, 1.0, juce::dontSendNotification);

    EXPECT_TRUE (ui.imgButtons[0]->getToggleState());
    EXPECT_TRUE (ui.imgButtons[1]->getToggleState());
    // Covers the rocker, the square button and the SVG button, which share one list although their
    // classes differ.
    for (auto* button : ui.toggleButtons)
        EXPECT_TRUE (button->getToggleState()) << button->getComponentID();

    // Switching "shared" off must clear both of its widgets, the film strip and the rocker, and
    // leave "img" on.
    ui.Update ("shared", 0.0, juce::dontSendNotification);
    EXPECT_FALSE (ui.imgButtons[1]->getToggleState());
    EXPECT_FALSE (ui.toggleButtons[0]->getToggleState());
    EXPECT_TRUE (ui.imgButtons[0]->getToggleState());

    auto* combo = ui.customComboBoxes[0];
    // 2.7 is cut to 2, in the same way as a fractional Default while building.
    ui.Update ("cmb", 2.7, juce::dontSendNotification);
    EXPECT_EQ (combo->selectedId, 2);
    EXPECT_EQ (combo->selectedText, "Two");

    // An id no item has: stored, nothing flagged, the text kept.
    ui.Update ("cmb", 9.0, juce::sendNotificationSync);
    EXPECT_EQ (combo->selectedId, 9);
    EXPECT_EQ (combo->selectedText, "Two");
    // The earlier selection of "Two" must lose its flag, although its text is still the one shown.
    EXPECT_FALSE (combo->items[0]->isSelected || combo->items[1]->isSelected);

    auto* led = ui.leds[0];
    const struct { double value; float level; } levels[] =
    {
        { 0.3, 0.3f }, { 1.0, 1.0f }, { 5.0, 1.0f }, { -2.0, 0.0f }, { 1e300, 1.0f },
        { std::nan (""), 0.0f }, { -std::numeric_limits<double>::infinity(), 0.0f },
    };

    // The level is limited to 0 to 1: 5.0 gives 1 and -2.0 gives 0. The value that is not a number
    // must become 0, because it would slip through simple comparisons with the limits, and 1e300
    // must be limited before it is narrowed to a float.
    for (const auto& l : levels)
    {
        // Asks for a notification deliberately: a lamp only displays, so even then nothing may be
        // reported.
        ui.Update ("led", l.value, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (led->level, l.level) << l.value;
    }

    // Includes the combo box update to the unknown id 9 and the lamp updates, which were sent with
    // sendNotificationSync.
    EXPECT_EQ (reports, 0);
}
