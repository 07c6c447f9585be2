// The pad, meter, animation, slide selector, roller box and slide menu element types.

#include "ElementTypeChecks.h"

#include <cmath>

using namespace elementTypes;

namespace
{
    /** Every value-callback call, as "code id value". */
    juce::StringArray& recordCalls (PluginUI& ui, juce::StringArray& calls)
    {
        // The array is held by reference and must outlive the callback or the callback must be
        // cleared first. Setting it also replaces the report counter installed by runCases, so
        // calls provoked on purpose afterwards do not count as reports made while building.
        ui.valueCallback = [&calls] (const juce::String& code, const juce::String& id, double value)
        {
            // Code, ID and value go into one string, so a single comparison of the joined list
            // also checks the order and the number of the calls.
            calls.add (code + " " + id + " " + juce::String (value));
        };

        return calls;
    }

    void expectNoCaptionOrShadow (PluginUI& ui)
    {
        // Both lists belong to the whole UI, not to one widget. This helper therefore fits only
        // cases in which no parameter at all is expected to get a caption or a shadow.
        EXPECT_TRUE (ui.labels.isEmpty());
        EXPECT_TRUE (ui.dropShadowers.isEmpty());
    }

    // Asks for both a caption and a shadow, so that their absence shows a type ignoring the
    // request and not a description that never made it.
    const juce::String captionAndShadow = "Label=\"Shown?\" " + juce::String (plainShadow);
}

// Covers what is set while building, along with the pad's and roller box's own callbacks. How a
// slide selector turns its slide into a value is left to the second test.
TEST (ElementTypes, PadsMetersAndSelectorsTakeTheirAttributesAndPlace)
{
    runCases ({
        { "a pad reports under its two parameter IDs only, from the centre",
          parameter ("ID=\"pad\" Type=\"PadXY\" " + captionAndShadow + " PosX=\"10\" PosY=\"20\" Width=\"200\" Height=\"200\"",
                     "<PadXY BackgroundImage=\"meters_pad_background_200x200.png\" KnobImage=\"meters_pad_handle_20x20.png\" "
                     "MarginX=\"5\" MarginY=\"7\" ParameterID_X=\"pad_x\" ParameterID_Y=\"pad_y\"/>"),
          [] (PluginUI& ui)
          {
              auto* pad = find<TvoPadXY> (ui, "pad");
              ASSERT_NE (pad, nullptr);
              EXPECT_TRUE (ui.padXYs.contains (pad));
              // Label still becomes the pad's name, although no caption is made from it.
              EXPECT_EQ (pad->getName(), "Shown?");
              EXPECT_EQ (pad->getBounds(), rect (10, 20, 200, 200));
              EXPECT_EQ (pad->backgroundImage.getWidth(), 200);
              EXPECT_EQ (pad->handleImage.getWidth(), 20);
              EXPECT_EQ (pad->marginX, 5);
              EXPECT_EQ (pad->marginY, 7);
              // The description gives no start value, and both axes begin in the middle of their 0
              // ... 1 range.
              EXPECT_EQ (pad->values, juce::Point<float> (0.5f, 0.5f));
              // Travel 5 ... 200 - 10 - 10 on x, 7 ... 200 - 14 - 10 on y.
              // 5 + 0.5 x (200 - 15 - 10) and 7 + 0.5 x (200 - 21 - 10), each truncated.
              EXPECT_EQ (pad->handlePosition.x, 92);
              EXPECT_EQ (pad->handlePosition.y, 91);
              expectNoCaptionOrShadow (ui);

              // Calling an empty std::function throws, so the handler's presence is asserted
              // before it is used.
              ASSERT_TRUE ((bool) pad->changeCallback);
              juce::StringArray calls;
              recordCalls (ui, calls);
              // One movement makes two calls, x before y, each under the ID given for its axis.
              // The pad's own ID \"pad\" must not appear in the list.
              pad->changeCallback (0.25f, 1.0f);
              EXPECT_EQ (calls.joinIntoString ("|"), "TST1 pad_x 0.25|TST1 pad_y 1");
              // The array ends with this check, but the UI lives on in runCases until after the
              // report count is tested. Clearing the callback keeps anything later from writing
              // into the dead array.
              ui.valueCallback = nullptr;
          } },

        { "a pad needs its handle picture, not its background",
          parameter ("ID=\"no_knob\" Type=\"PadXY\"", "<PadXY BackgroundImage=\"meters_pad_background_200x200.png\" KnobImage=\"missing.png\"/>")
            + parameter ("ID=\"no_back\" Type=\"PadXY\"", "<PadXY BackgroundImage=\"missing.png\" KnobImage=\"meters_pad_handle_20x20.png\"/>")
            + parameter ("ID=\"no_element\" Type=\"PadXY\""),
          [] (PluginUI& ui)
          {
              // Of the three pads, one names a handle picture that cannot be found and one has no
              // inner element at all; both are skipped. Asserting the count first shows that the
              // one found below is the only survivor.
              ASSERT_EQ (ui.padXYs.size(), 1);
              auto* pad = find<TvoPadXY> (ui, "no_back");
              ASSERT_NE (pad, nullptr);
              EXPECT_FALSE (pad->backgroundImage.isValid());
              // Margins that are not given are 0, so the handle's travel is not narrowed.
              EXPECT_EQ (pad->marginX, 0);
              EXPECT_EQ (pad->values, juce::Point<float> (0.5f, 0.5f));
          } },

        { "needle meters: the strip's frames, frame 0, and nothing without a needle",
          parameter ("ID=\"needle\" Type=\"NeedleVuMeter\" " + captionAndShadow + " PosX=\"5\" PosY=\"6\" Width=\"80\" Height=\"50\"",
                     "<NeedleVuMeter BackgroundImage=\"meters_background_80x50.png\" NeedleImage=\"meters_needle_8x60x40.png\" Frames=\"8\"/>")
            + parameter ("ID=\"bare\" Type=\"NeedleVuMeter\"", "<NeedleVuMeter NeedleImage=\"meters_needle_8x60x40.png\" Frames=\"-3\"/>")
            + parameter ("ID=\"none\" Type=\"NeedleVuMeter\"", "<NeedleVuMeter BackgroundImage=\"meters_background_80x50.png\"/>"),
          [] (PluginUI& ui)
          {
              // The third meter has a background but no needle, and it is the needle that decides
              // whether a meter is built.
              ASSERT_EQ (ui.needleVuMeters.size(), 2);
              auto* meter = find<NeedleVuMeter> (ui, "needle");
              ASSERT_NE (meter, nullptr);
              EXPECT_EQ (meter->numFrames, 8);
              // The strip is 320 high: eight frames give 320 / 8 = 40 here, and the single frame
              // of the next meter takes the full 320.
              EXPECT_EQ (meter->frameHeight, 40);
              EXPECT_EQ (meter->currentFrame, 0);
              EXPECT_TRUE (meter->backgroundImage.isValid());
              EXPECT_EQ (meter->getBounds(), rect (5, 6, 80, 50));

              // No usable count: the whole strip is one frame.
              auto* bare = find<NeedleVuMeter> (ui, "bare");
              ASSERT_NE (bare, nullptr);
              // A count of -3 is replaced by 1 before it divides the strip's height.
              EXPECT_EQ (bare->numFrames, 1);
              EXPECT_EQ (bare->frameHeight, 320);
              EXPECT_FALSE (bare->backgroundImage.isValid());
              expectNoCaptionOrShadow (ui);
          } },

        { "segment meters: every attribute, hold times limited to 1 ... 10 seconds",
          parameter ("ID=\"vu\" Type=\"vuMeter\" " + captionAndShadow + " PosX=\"1\" PosY=\"2\" Width=\"20\" Height=\"200\"",
                     "<vuMeter Color=\"0xFF101010\" Green=\"6\" Yellow=\"3\" Red=\"2\" dbMin=\"-40.7\" dbMax=\"6\" LinearScale=\"true\" "
                     "Reversed=\"yes\" HoldPeak=\"1\" HoldTime=\"25\" RoundedStyle=\"True\"/>")
            + parameter ("ID=\"vu_default\" Type=\"vuMeter\"", "<vuMeter HoldPeak=\"false\"/>")
            + parameter ("ID=\"vu_huge\" Type=\"vuMeter\"", "<vuMeter Green=\"4294967297\" Yellow=\"-2147483648\" Red=\"99999999999999999999\" HoldTime=\"-5\"/>"),
          [] (PluginUI& ui)
          {
              auto* vu = find<TvoVuMeter2> (ui, "vu");
              ASSERT_NE (vu, nullptr);
              EXPECT_TRUE (ui.vuMeters.contains (vu));
              EXPECT_EQ (vu->refreshRate, 30);
              EXPECT_EQ (vu->backgroundColour.getARGB(), 0xFF101010u);
              // One colour is stored per segment, in the order green, yellow, red: 6 + 3 + 2 = 11.
              EXPECT_EQ (vu->segmentColours.size(), 11);
              // Indices 0 ... 5 are green, 6 ... 8 yellow and 9 ... 10 red. Comparing neighbours
              // at 5/6 and 8/9 checks where the bands change without fixing the actual colours.
              EXPECT_EQ (vu->segmentColours[5], vu->segmentColours[0]);
              EXPECT_NE (vu->segmentColours[6], vu->segmentColours[5]);
              EXPECT_NE (vu->segmentColours[9], vu->segmentColours[8]);
              // This meter reads its range as whole numbers, so -40.7 is cut to -40. The colour
              // bar meter further down keeps its fraction.
              EXPECT_FLOAT_EQ (vu->dbMin, -40.0f);
              EXPECT_FLOAT_EQ (vu->dbMax, 6.0f);
              // The four flags are written as \"true\", \"yes\", \"1\" and \"True\", so each of
              // these spellings has to count as true.
              EXPECT_TRUE (vu->linearScale && vu->reversed && vu->holdPeak && vu->roundedStyle);
              // Hold time is stored in refreshes, not seconds: 25 is limited to 10 seconds, and 10
              // x 30 per second = 300.
              EXPECT_EQ (vu->holdTime, 300);
              EXPECT_EQ (vu->getBounds(), rect (1, 2, 20, 200));

              auto* plain = find<TvoVuMeter2> (ui, "vu_default");
              ASSERT_NE (plain, nullptr);
              EXPECT_EQ (plain->backgroundColour.getARGB(), 0x00000000u);
              // No segment counts are given, so there are no segments; the meter has no built-in
              // number of its own.
              EXPECT_TRUE (plain->segmentColours.isEmpty());
              // A missing HoldTime means one second, 1 x 30 = 30.
              EXPECT_EQ (plain->holdTime, 30);
              // A missing end keeps the meter's own start range.
              EXPECT_FLOAT_EQ (plain->dbMin, -60.0f);
              EXPECT_FLOAT_EQ (plain->dbMax, 0.0f);
              EXPECT_FALSE (plain->linearScale || plain->reversed || plain->holdPeak || plain->roundedStyle);

              // Counts beyond int's range saturate rather than wrap into small ones: the
              // meter draws as many as it ever does, and none for a negative count.
              auto* huge = find<TvoVuMeter2> (ui, "vu_huge");
              ASSERT_NE (huge, nullptr);
              // Green is 2^32 + 1, which would wrap to 1 in 32 bits, and Red does not even fit 64
              // bits. Both end at the per-colour maximum, and the negative Yellow adds nothing,
              // hence twice the maximum.
              EXPECT_EQ (huge->segmentColours.size(), 2 * TvoVuMeter2::maximumSegmentsPerColour);
              // A hold time of -5 is raised to the lower limit of one second, 30 refreshes.
              EXPECT_EQ (huge->holdTime, 30);
              expectNoCaptionOrShadow (ui);
          } },

        { "colour bar meters: defaults",
          parameter ("ID=\"vu3\" Type=\"vuMeter3\" PosX=\"10\" PosY=\"10\" Width=\"20\" Height=\"200\"", "<vuMeter3/>"),
          [] (PluginUI& ui)
          {
              auto* vu = find<TvoVuMeter3> (ui, "vu3");
              ASSERT_NE (vu, nullptr);
              EXPECT_TRUE (ui.vuMeters3.contains (vu));
              EXPECT_EQ (vu->refreshRate, 30);
              EXPECT_EQ (vu->orientation, 0);
              EXPECT_FALSE (vu->linearScale);
              // These defaults differ from the segment meter's range of -60 ... 0, so the two
              // types cannot share one set of start values.
              EXPECT_FLOAT_EQ (vu->dbMin, -64.0f);
              EXPECT_FLOAT_EQ (vu->dbMax, 6.0f);
              EXPECT_FLOAT_EQ (vu->yellowLevel, -12.0f);
              EXPECT_FLOAT_EQ (vu->redLevel, 0.0f);
              EXPECT_TRUE (vu->holdPeak);
              // Without HoldTime this meter holds for three seconds, 3 x 30 = 90, where the
              // segment meter holds for one.
              EXPECT_EQ (vu->holdTime, 90);
              EXPECT_TRUE (vu->drawGradients && vu->drawOutline);
              EXPECT_EQ (vu->redColour, juce::Colours::red);
              EXPECT_EQ (vu->yellowColour, juce::Colours::yellow);
              EXPECT_EQ (vu->greenColour, juce::Colours::green);
              EXPECT_EQ (vu->backgroundColour, juce::Colours::darkgrey);
              // The band picture has exactly the size of the placed meter, which shows that it was
              // made once the bounds were known.
              EXPECT_EQ (vu->getGradientImage().getBounds(), rect (0, 0, 20, 200));
              EXPECT_EQ (ui.getLabel ("label_for_vu3"), nullptr);
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
          } },

        { "colour bar meters: every attribute before the bounds, caption and shadow",
          parameter ("ID=\"vu3\" Type=\"vuMeter3\" Label=\"Level\" " + juce::String (plainShadow) + " PosX=\"100\" PosY=\"50\" Width=\"20\" Height=\"200\"",
                     "<vuMeter3 Orientation=\"2\" LinearScale=\"1\" dbMin=\"-48.5\" dbMax=\"1e999\" RedLevel=\"-3.5\" YellowLevel=\"-20\" "
                     "HoldPeak=\"false\" HoldTime=\"0\" ColorRed=\"0xFFF00000\" ColorYellow=\"0xFFF0F000\" ColorGreen=\"0xFF00F000\" "
                     "ColorBackground=\"0xFF111111\" DrawGradients=\"false\" DrawOutline=\"no\" LabelPosition=\"top\"/>")
            + parameter ("ID=\"vu3_top\" Type=\"vuMeter3\" Label=\"Level\" PosX=\"200\" PosY=\"50\"", "<vuMeter3 LabelPosition=\"Top\"/>"),
          [] (PluginUI& ui)
          {
              auto* vu = find<TvoVuMeter3> (ui, "vu3");
              ASSERT_NE (vu, nullptr);
              EXPECT_EQ (vu->orientation, 2);
              EXPECT_TRUE (vu->linearScale);
              // The fraction survives here: this type reads its levels as floating-point numbers.
              EXPECT_FLOAT_EQ (vu->dbMin, -48.5f);
              // The text 1e999 is beyond what a double can hold and reads as infinity. That value
              // is stored as it is, so code using dbMax directly has to expect it.
              EXPECT_TRUE (std::isinf (vu->dbMax));      // no usable figure: the meter's own range stands in
              EXPECT_FLOAT_EQ (vu->redLevel, -3.5f);
              EXPECT_FLOAT_EQ (vu->yellowLevel, -20.0f);
              EXPECT_FALSE (vu->holdPeak);
              // Zero is raised to the one-second minimum, 1 x 30 = 30, and does not switch holding
              // off; HoldPeak does that.
              EXPECT_EQ (vu->holdTime, 30);
              EXPECT_EQ (vu->redColour.getARGB(), 0xFFF00000u);
              EXPECT_EQ (vu->yellowColour.getARGB(), 0xFFF0F000u);
              EXPECT_EQ (vu->backgroundColour.getARGB(), 0xFF111111u);
              EXPECT_FALSE (vu->drawGradients || vu->drawOutline);

              // The bands were drawn from the description's colours when the bounds came.
              ASSERT_EQ (vu->getGradientImage().getBounds(), rect (0, 0, 20, 200));
              // Row 199 is the lowest of the 200 rows and must show the quiet end's colour, with
              // red at the top. The description's green and red differ from the defaults, so
              // setting the colours only after the bounds would show here. Gradients are off, so
              // the pixels can be compared exactly.
              EXPECT_EQ (vu->getGradientImage().getPixelAt (10, 199).getARGB(), 0xFF00F000u);
              EXPECT_EQ (vu->getGradientImage().getPixelAt (10, 0).getARGB(), 0xFFF00000u);

              // The comparison with "Top" is exact.
              auto* caption = ui.getLabel ("label_for_vu3");
              ASSERT_NE (caption, nullptr);
              EXPECT_EQ (caption->getAttachedComponent(), vu);
              EXPECT_TRUE (caption->isAttachedOnLeft());
              EXPECT_FALSE (ui.getLabel ("label_for_vu3_top")->isAttachedOnLeft());
              EXPECT_NE (shadowOf (ui, *vu), nullptr);
              // Two meters were built but one asked for a shadow, so a second entry would mean
              // that shadows are made without being requested.
              EXPECT_EQ (ui.dropShadowers.size(), 1);
          } },

        { "animations: the strip's frames from frame 0, nothing without a strip",
          parameter ("ID=\"anim\" Type=\"ImgAnimation\" " + captionAndShadow + " PosX=\"3\" PosY=\"4\" Width=\"60\" Height=\"60\"",
                     "<ImgAnimation AnimationImage=\"strip64_60x60.png\" Frames=\"64\"/>")
            + parameter ("ID=\"anim_one\" Type=\"ImgAnimation\"", "<ImgAnimation AnimationImage=\"strip64_60x60.png\"/>")
            + parameter ("ID=\"anim_none\" Type=\"ImgAnimation\"", "<ImgAnimation AnimationImage=\"missing.png\" Frames=\"4\"/>"),
          [] (PluginUI& ui)
          {
              // The animation whose strip cannot be found is not built; the other two are, with or
              // without a frame count.
              ASSERT_EQ (ui.imgAnimations.size(), 2);
              auto* anim = find<ImgAnimation> (ui, "anim");
              ASSERT_NE (anim, nullptr);
              EXPECT_EQ (anim->numFrames, 64);
              // The strip is 64 x 60 = 3840 high, so each of the 64 frames is 60, the same as the
              // widget's own height.
              EXPECT_EQ (anim->frameHeight, 60);
              EXPECT_EQ (anim->currentFrame, 0);
              EXPECT_EQ (anim->value, 0.0f);
              EXPECT_EQ (anim->getBounds(), rect (3, 4, 60, 60));
              // Without Frames the whole strip counts as one frame, not two as for the film-strip
              // button.
              EXPECT_EQ (find<ImgAnimation> (ui, "anim_one")->numFrames, 1);
              expectNoCaptionOrShadow (ui);
          } },

        { "slide selectors: range, arrows, mouse, a caption always above",
          parameter ("ID=\"sel\" Type=\"ImgSlideSelector\" Label=\"Pick\" Min=\"10\" Max=\"20\" " + juce::String (plainShadow)
                       + " PosX=\"30\" PosY=\"40\" Width=\"60\" Height=\"40\"",
                     "<ImgSlideSelector SlideImage=\"selectors_slides5_60x40.png\" Frames=\"5\" ShowArrows=\"true\" Mouse=\"false\" LabelPosition=\"Left\"/>")
            + parameter ("ID=\"sel_plain\" Type=\"ImgSlideSelector\"", "<ImgSlideSelector SlideImage=\"missing.png\" ArrowColor=\"0xFF00FF00\"/>")
            + parameter ("ID=\"sel_coloured\" Type=\"ImgSlideSelector\"", "<ImgSlideSelector ShowArrows=\"1\" ArrowColor=\"0xFF00FF00\"/>"),
          [] (PluginUI& ui)
          {
              auto* sel = find<TvoImageSlideSelector> (ui, "sel");
              ASSERT_NE (sel, nullptr);
              EXPECT_TRUE (ui.imgSlideSelectors.contains (sel));
              EXPECT_EQ (sel->getNumSlides(), 5);
              // The range comes from the Parameter's own Min and Max, not from the inner element.
              EXPECT_EQ (sel->minValue, 10.0);
              EXPECT_EQ (sel->maxValue, 20.0);
              EXPECT_EQ (sel->getBounds(), rect (30, 40, 60, 40));
              EXPECT_TRUE (sel->showArrows);
              EXPECT_EQ (sel->arrowColour.getARGB(), 0x00000000u);      // ShowArrows without a colour: transparent
              EXPECT_TRUE (ignoresClicks (*sel));
              EXPECT_TRUE ((bool) sel->slideChangedCallback);

              auto* caption = ui.getLabel ("label_for_sel");
              ASSERT_NE (caption, nullptr);
              EXPECT_EQ (caption->getAttachedComponent(), sel);
              // The description says \"Left\", but this type does not follow LabelPosition.
              EXPECT_FALSE (caption->isAttachedOnLeft());
              EXPECT_NE (shadowOf (ui, *sel), nullptr);

              // A missing picture still builds a selector, of one slide.
              auto* plain = find<TvoImageSlideSelector> (ui, "sel_plain");
              ASSERT_NE (plain, nullptr);
              EXPECT_EQ (plain->getNumSlides(), 1);
              // ArrowColor takes effect only together with ShowArrows: this selector gives the
              // colour alone and keeps white, while the last one gives both and turns green.
              EXPECT_FALSE (plain->showArrows);
              EXPECT_EQ (plain->arrowColour.getARGB(), 0xFFFFFFFFu);
              EXPECT_TRUE (interceptsClicks (*plain));
              EXPECT_EQ (ui.getLabel ("label_for_sel_plain"), nullptr);
              EXPECT_EQ (find<TvoImageSlideSelector> (ui, "sel_coloured")->arrowColour.getARGB(), 0xFF00FF00u);
          } },

        { "roller boxes: items, Default's whole-number part, colours, caption",
          parameter ("ID=\"roll\" Type=\"RollerBox\" Label=\"Mode\" Default=\"2.9\" " + juce::String (plainShadow)
                       + " PosX=\"50\" PosY=\"60\" Width=\"120\" Height=\"30\"",
                     "<RollerBox LabelPosition=\"top\" BackgroundColor=\"0xFF203040\" TextColor=\"0xFFE0E0E0\">"
                     "<Item Text=\"One\" ID=\"1\" Value=\"10\"/><Item Text=\"Two\" ID=\"2\" Value=\"20.7\"/>"
                     "<item Text=\"lower\" ID=\"4\"/><Item Text=\"Three\" ID=\"3\"/><Other ID=\"5\"/></RollerBox>")
            + parameter ("ID=\"roll_top\" Type=\"RollerBox\" Label=\"Mode\" PosX=\"300\"", "<RollerBox/>")
            + parameter ("ID=\"roll_none\" Type=\"RollerBox\" Default=\"9\"", "<RollerBox><Item/></RollerBox>"),
          [] (PluginUI& ui)
          {
              auto* roll = find<TvoRollerBox> (ui, "roll");
              ASSERT_NE (roll, nullptr);
              EXPECT_TRUE (ui.rollerBoxes.contains (roll));
              EXPECT_EQ (roll->getBounds(), rect (50, 60, 120, 30));
              EXPECT_EQ (roll->backgroundColour.getARGB(), 0xFF203040u);
              EXPECT_EQ (roll->textColour.getARGB(), 0xFFE0E0E0u);
              // Five child elements lead to three items. Names are matched exactly, so \"item\" in
              // lower case and \"Other\" are passed over, and \"Three\" moves up to index 2.
              ASSERT_EQ (roll->items.size(), 3);
              EXPECT_EQ (roll->items[2].text, "Three");
              EXPECT_EQ (roll->items[1].value, juce::var (20));
              // A var compares numbers by value, so the line above would also accept 20.0. This
              // one makes sure that 20.7 was really turned into an integer.
              EXPECT_TRUE (roll->items[1].value.isInt());
              // Default names an item by its ID, not by its position: 2.9 is cut to 2, and the
              // item with ID 2 stands at index 1.
              EXPECT_EQ (roll->selectedIndex, 1);

              auto* caption = ui.getLabel ("label_for_roll");
              ASSERT_NE (caption, nullptr);
              EXPECT_TRUE (caption->isAttachedOnLeft());        // "top" is not "Top"
              EXPECT_FALSE (ui.getLabel ("label_for_roll_top")->isAttachedOnLeft());
              EXPECT_NE (shadowOf (ui, *roll), nullptr);
              EXPECT_EQ (ui.dropShadowers.size(), 1);

              auto* plain = find<TvoRollerBox> (ui, "roll_top");
              ASSERT_NE (plain, nullptr);
              // Without colours in the description the box is white text on opaque black.
              EXPECT_EQ (plain->backgroundColour.getARGB(), 0xFF000000u);
              EXPECT_EQ (plain->textColour.getARGB(), 0xFFFFFFFFu);
              EXPECT_TRUE (plain->items.isEmpty());

              auto* none = find<TvoRollerBox> (ui, "roll_none");
              ASSERT_EQ (none->items.size(), 1);
              // An item without attributes is still added, with 0 as its ID.
              EXPECT_EQ (none->items[0].id, 0);
              EXPECT_EQ (none->selectedIndex, 0);       // no item of id 9: the shown one stays

              // Recording begins only now, after the start selection was made, so the list can
              // hold nothing but the call provoked below.
              juce::StringArray calls;
              recordCalls (ui, calls);
              // The number handed to the callback is reported unchanged under the box's ID. It is
              // not looked up in the items, so no item's Value appears in the list.
              roll->changeCallback (3);
              EXPECT_EQ (calls.joinIntoString ("|"), "TST1 roll 3");
              // As with the pad, the callback is cleared before the array it refers to goes out of
              // scope.
              ui.valueCallback = nullptr;
          } },

        { "slide menus cover the engine wherever they are placed; the drawer takes the size",
          parameter ("ID=\"menu\" Type=\"SlideMenu\" Label=\"Menu\" " + juce::String (plainShadow)
                       + " PosX=\"100\" PosY=\"last+50\" Width=\"300\" Height=\"400\"",
                     "<SlideMenu Color=\"0xFF304050\" ItemHeight=\"40\" ItemSpacing=\"25\" AnimationTime=\"100\" UseBlur=\"1\">"
                     "<Item Text=\"Open\" ID=\"1\" Shortcut=\"Ctrl+O\"/><Item Text=\"-\"/><Item Text=\"Quit\" ID=\"2\"/><item Text=\"no\"/>"
                     "</SlideMenu>")
            + parameter ("ID=\"menu_plain\" Type=\"SlideMenu\" PosX=\"-50\" PosY=\"2000\" Width=\"10\" Height=\"10\"", "<SlideMenu/>"),
          [] (PluginUI& ui)
          {
              auto* menu = find<TvoSlideMenu> (ui, "menu");
              ASSERT_NE (menu, nullptr);
              EXPECT_TRUE (ui.slideMenus.contains (menu));
              // PosX, PosY, Width and Height do not place this widget: it takes the full 1024 x
              // 768. Width and Height size the drawer instead, and the second menu shows that even
              // a position far outside changes nothing.
              EXPECT_EQ (menu->getBounds(), rect (0, 0, 1024, 768));
              EXPECT_EQ (menu->cover.getBounds(), rect (0, 0, 1024, 768));
              EXPECT_EQ (menu->getName(), "Menu");
              EXPECT_EQ (menu->panel.title, "Menu");
              EXPECT_EQ (menu->menuWidth, 300);
              EXPECT_EQ (menu->menuHeight, 400);
              // The closed drawer lies just beyond the left edge: it starts at -300 and is 300
              // wide, so its right side is at 0 and none of it reaches into the view.
              EXPECT_EQ (menu->panel.getBounds(), rect (-300, 0, 300, 400));
              EXPECT_FALSE (menu->isVisible());
              EXPECT_EQ (menu->menuColour.getARGB(), 0xFF304050u);
              EXPECT_EQ (menu->panel.colour.getARGB(), 0xFF304050u);
              EXPECT_EQ (menu->itemHeight, 40);
              // The spacing of 25 is cut to an upper limit of 10, while the item height of 40 is
              // taken as given.
              EXPECT_EQ (menu->itemSpacing, 10);
              EXPECT_EQ (menu->animationTime, 100);
              EXPECT_TRUE (menu->useBlur);
              // The lower-case \"item\" is not counted. A text of \"-\" makes a separator, which
              // takes an index of its own, so \"Quit\" is at index 2.
              ASSERT_EQ (menu->items.size(), 3);
              EXPECT_NE (dynamic_cast<TvoSlideMenu::MenuSeparator*> (menu->items[1]), nullptr);
              // Building leaves this callback empty, so whoever wants to know about a choice has
              // to set it, and callers must test it before use.
              EXPECT_FALSE ((bool) menu->itemSelectedCallback);
              // Label has gone into the menu's name and the drawer's title, not into a caption.
              expectNoCaptionOrShadow (ui);

              auto* plain = find<TvoSlideMenu> (ui, "menu_plain");
              ASSERT_NE (plain, nullptr);
              EXPECT_EQ (plain->getBounds(), rect (0, 0, 1024, 768));
              // A menu without attributes has a transparent colour, so one that should be seen
              // needs a Color in its description.
              EXPECT_EQ (plain->menuColour.getARGB(), 0x00000000u);
              EXPECT_EQ (plain->itemHeight, 30);
              EXPECT_EQ (plain->itemSpacing, 0);
              EXPECT_EQ (plain->animationTime, 250);
              EXPECT_FALSE (plain->useBlur);
              EXPECT_TRUE (plain->items.isEmpty());
          } },
    });
}

TEST (ElementTypes, SlideSelectorsReportTheirSlideInTheParameterRange)
{
    // Declared before the UI and so destroyed after it. The callback's reference stays valid for
    // the UI's whole life, which is why it is not cleared at the end, unlike in the table above.
    juce::StringArray calls;
    PluginUI ui;
    ui.ParseXmlUI (fixtures::product (fixtures::panel (
        parameter ("ID=\"five\" Type=\"ImgSlideSelector\" Min=\"0\" Max=\"1\" Width=\"60\" Height=\"40\"",
                   "<ImgSlideSelector SlideImage=\"selectors_slides5_60x40.png\" Frames=\"5\"/>")
        + parameter ("ID=\"one\" Type=\"ImgSlideSelector\" Min=\"2\" Max=\"4\" Width=\"60\" Height=\"40\"",
                     "<ImgSlideSelector SlideImage=\"selectors_slides5_60x40.png\" Frames=\"1\"/>"))));

    // Set after parsing, so the list starts with the calls made below.
    recordCalls (ui, calls);

    auto* five = find<TvoImageSlideSelector> (ui, "five");
    auto* one = find<TvoImageSlideSelector> (ui, "one");
    ASSERT_TRUE (five != nullptr && one != nullptr);

    // The value is read from the selector when it reports.
    five->currentSlide = 2;
    // The slide's index is divided by the number of steps between slides and stretched over the
    // range: 2 / (5 - 1) = 0.5, and slide 4 gives 4 / 4 = 1. Setting currentSlide without the call
    // would report nothing, so both lines are needed.
    five->slideChangedCallback (2);
    five->currentSlide = 4;
    five->slideChangedCallback (4);

    // One slide leaves no span to divide: its Min, not a NaN or an infinity.
    one->slideChangedCallback (0);

    // The last entry is the single-slide selector: index 0 over 1 - 1 = 0 steps would be 0 / 0, so
    // its Min of 2 is reported, not a value from further up its range of 2 ... 4.
    EXPECT_EQ (calls.joinIntoString ("|"), "TST1 five 0.5|TST1 five 1|TST1 one 2");
}
