// Building the interface is on the program's start-up path: how long a description
// takes to become components.

#include "description/DescriptionValues.h"
#include "PluginUI.h"
#include "GuiBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <iterator>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    /** Every benchmark description: one product of one panel, its parameters between these. */
    const char* const documentHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                     "<Product Name=\"Bench\" Code=\"BNCH\" Width=\"1024\" Height=\"768\"><MainWindow>"
                                     "<Panel ID=\"panel_main\" Name=\"MAIN\" Color=\"0xFFF0F0F0\">\n";
    // Closes what documentHead opens, in reverse order, so the two must be changed together.
    // parseMixWithValueControls also searches for both texts exactly, and for the closing Panel
    // tag on its own.
    const char* const documentTail = "</Panel></MainWindow></Product>\n";

    /** A description of the given number of parameters, cycling through the element
        types the engine builds, with captions, shadows and relative positions. */
    juce::String generatedDescription (int parameters)
    {
        juce::String text;
        text << documentHead;

        // 1,000 parameters give 100 of each type. As ten is even, a type keeps the same PosY form
        // throughout: labels (0, 10, 20) have "bottom-80", toggles (1, 11, 21) have "last".
        for (int i = 0; i < parameters; ++i)
        {
            const juce::String id (i);
            // Shared by all ten cases, so that the types differ in their own attributes and not in
            // how they are placed. PosX and half of the PosY values refer to "last", so the order
            // of the parameters matters to the layout.
            const auto place = " PosX=\"last+3\" PosY=\"" + juce::String (i % 2 == 0 ? "bottom-80" : "last") + "\" Width=\"10%\" Height=\"30\"";

            switch (i % 10)
            {
                case 0: text << "<Parameter ID=\"lbl_" << id << "\" Type=\"Label\"" << place << "><Label Color=\"0xFF101010\" Style=\"Bold\" Justify=\"Centered\" Mouse=\"true\">Label " << id << "</Label></Parameter>\n"; break;
                case 1: text << "<Parameter ID=\"tgl_" << id << "\" Type=\"ToggleButton\" Label=\"Toggle\" Default=\"1\"" << place << "/>\n"; break;
                case 2: text << "<Parameter ID=\"rad_" << id << "\" Type=\"RadioButton\" Label=\"Radio\"" << place << "><RadioButton GroupID=\"3\" Edge=\"Left\" OffColor=\"0xFF808080\" OnColor=\"0xFF202020\"/></Parameter>\n"; break;
                case 3: text << "<Parameter ID=\"btn_" << id << "\" Type=\"TextButton\" Label=\"Button\" Shadow=\"0x80000000,6,2,2\"" << place << "><TextButton Color=\"0xFF606060\"/></Parameter>\n"; break;
                case 4: text << "<Parameter ID=\"cmb_" << id << "\" Type=\"ComboBox\" Label=\"Choose\" Default=\"2\"" << place << "><ComboBox><Item ID=\"1\" Text=\"One\"/><Item ID=\"2\" Text=\"Two\"/><Item ID=\"3\" Text=\"Three\"/></ComboBox></Parameter>\n"; break;
                case 5: text << "<Parameter ID=\"rck_" << id << "\" Type=\"RockerSwitch\" Label=\"Switch\" Default=\"1\" Shadow=\"0x80000000,6,2,2\"" << place << "><RockerSwitch Version=\"2\" Style=\"Rounded\" FullSize=\"true\"/></Parameter>\n"; break;
                case 6: text << "<Parameter ID=\"ccb_" << id << "\" Type=\"CustomComboBox\" Label=\"List\" Default=\"2\"" << place << "><CustomComboBox AnimationTime=\"150\" TextColor=\"0xFF121222\"><Item ID=\"1\" Text=\"One\"/><Item ID=\"2\" Text=\"Two\"/><Item ID=\"3\" Text=\"Three\"/></CustomComboBox></Parameter>\n"; break;
                case 7: text << "<Parameter ID=\"sqb_" << id << "\" Type=\"SquareButton\" Label=\"Square\"" << place << "><SquareButton TextOn=\"On\" TextOff=\"Off\" Color=\"0xFF606060\"/></Parameter>\n"; break;
                case 8: text << "<Parameter ID=\"img_" << id << "\" Type=\"ImgButton\"" << place << "><ImgButton ButtonImage=\"icon.png\" ButtonType=\"Latch\"/></Parameter>\n"; break;
                default: text << "<Parameter ID=\"grp_" << id << "\" Type=\"Group\" Label=\"Group\" Style=\"Filled\"" << place << "/>\n"; break;
            }
        }

        text << documentTail;
        return text;
    }

    // The engine is a local of the loop body, so its construction and destruction are both in the
    // measured time. timeBuilding, in contrast, keeps the teardown out; the per_parameter figures
    // of the two are therefore not directly comparable.
    void parseGeneratedDescription (benchmark::State& state)
    {
        const auto parameters = (int) state.range (0);
        const auto description = generatedDescription (parameters);

        for (auto _ : state)
        {
            PluginUI ui;
            ui.ParseXmlUI (description);
            benchmark::DoNotOptimize (ui.lastBounds);
        }

        // Inverting the rate gives the time for one parameter: 1,000 parameters built in 50 ms
        // show as 50 microseconds.
        state.counters["per_parameter"] = benchmark::Counter ((double) parameters,
                                                              benchmark::Counter::kIsIterationInvariantRate
                                                                | benchmark::Counter::kInvert);
    }

    /** The value-control element types, each with its widget element. */
    struct ValueControlType
    {
        // Written into the Type attribute, and also used as the benchmark's label and as the ID
        // prefix in the mixed description.
        const char* type;
        // Inserted unescaped as the parameter's child, so it must be a complete, well-formed
        // element.
        const char* widgetElement;
    };

    // The position in this table is the first argument of parseValueControls, whose registration
    // lists 0 to 5: a new row needs a new index there, while the mixed benchmark picks it up by
    // itself. The two CustomKnob rows print the same label and are told apart by that index.
    const ValueControlType valueControlTypes[] =
    {
        { "ImgKnob",      "<ImgKnob KnobImage=\"strip64_60x60.png\" Frames=\"64\" MobileStyle=\"true\"/>" },
        { "ImgSlider",    "<ImgSlider SliderImage=\"sliders_thumb_20x10.png\" SliderBackground=\"sliders_background_20x100.png\"/>" },
        { "Slider",       "<Slider TextBoxWidth=\"40\" SkewFactor=\"0.5\"/>" },
        { "CustomSlider", "<CustomSlider Color=\"0xFF80A0C0\" CornerSize=\"4\"/>" },
        { "CustomKnob",   "<CustomKnob NotchColor=\"0xFFE0E040\" InnerLabel=\"dB\"/>" },
        { "CustomKnob",   "<CustomKnob NotchColor=\"0xFFE0E040\" InnerLabel=\"dB\" ShowTextBox=\"true\"/>" },
    };

    /** A description of the given number of parameters, all of one value-control type,
        with captions and shadows (the last row: knobs with a value box). */
    juce::String valueControlDescription (const ValueControlType& control, int parameters)
    {
        juce::String text;
        text << documentHead;

        // Even parameters are placed with "bottom-120" and odd ones with "last". The range, step,
        // default and shadow are the same for all types, which leaves the widget element as the
        // difference between two rows of the table.
        for (int i = 0; i < parameters; ++i)
            text << "<Parameter ID=\"ctl_" << i << "\" Type=\"" << control.type << "\" Label=\"Value " << i
                 << "\" Min=\"-10\" Max=\"10\" Step=\"0.1\" Default=\"2\" Shadow=\"0x80000000,6,2,2\""
                 << " PosX=\"last+3\" PosY=\"" << (i % 2 == 0 ? "bottom-120" : "last") << "\" Width=\"60\" Height=\"100\">"
                 << control.widgetElement << "</Parameter>\n";

        text << documentTail;
        return text;
    }

    /** Times the building of a description; tearing the engine down again is timed
        apart, since the program waits only for the building. settleMs runs the message
        loop, untimed, before each teardown. */
    void timeBuilding (benchmark::State& state, const juce::String& description, int parameters, int settleMs = 0)
    {
        // Summed over all iterations and averaged after the loop, since the library's own clock is
        // stopped while the engine is destroyed.
        juce::int64 teardownTicks = 0;

        for (auto _ : state)
        {
            // Held by pointer so that reset() can destroy it while timing is paused. A plain local
            // would be destroyed at the end of the body, after ResumeTiming, and its teardown
            // would count as building.
            auto ui = std::make_unique<PluginUI>();
            ui->ParseXmlUI (description);
            benchmark::DoNotOptimize (ui->lastBounds);

            state.PauseTiming();

            // This runs before the start tick is taken, so the wait is in neither the build time
            // nor the teardown figure. With the default of 0 no messages are dispatched here.
            if (settleMs > 0)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (settleMs);

            const auto start = juce::Time::getHighResolutionTicks();
            ui.reset();
            teardownTicks += juce::Time::getHighResolutionTicks() - start;
            state.ResumeTiming();
        }

        // An average in microseconds, worked out by hand and shown as a plain number. Three
        // iterations of ten parameters with 0.6 s of teardown in all give 600,000 / 30 = 20,000.
        // The count must be above zero, as it is a divisor.
        state.counters["teardown_per_parameter_us"] = juce::Time::highResolutionTicksToSeconds (teardownTicks) * 1.0e6
                                                        / ((double) state.iterations() * parameters);
        state.counters["per_parameter"] = benchmark::Counter ((double) parameters,
                                                              benchmark::Counter::kIsIterationInvariantRate
                                                                | benchmark::Counter::kInvert);
    }

    void parseValueControls (benchmark::State& state)
    {
        // The index is not checked, so the registration must stay within the table.
        const auto& control = valueControlTypes[state.range (0)];
        const auto parameters = (int) state.range (1);
        state.SetLabel (control.type);
        timeBuilding (state, valueControlDescription (control, parameters), parameters);
    }

    /** The generated mix of the installer's types, followed by 1,000 parameters of each
        value-control type. */
    void parseMixWithValueControls (benchmark::State& state)
    {
        const auto mixed = 1000;
        const auto perType = (int) state.range (0);
        juce::String controls;

        // Each type's full document is cut down to its bare parameters, so that they can all go
        // into a single panel. The texts are put together before timeBuilding starts its loop and
        // cost nothing in the result.
        for (const auto& control : valueControlTypes)
        {
            const auto one = valueControlDescription (control, perType);
            // The match is case-sensitive and leaves out the head and tail themselves. JUCE
            // returns an empty string when the first text is not found, so a document that did not
            // begin with documentHead would add no controls.
            const auto body = one.fromFirstOccurrenceOf (documentHead, false, false)
                                 .upToFirstOccurrenceOf (documentTail, false, false);
            // Matching from ID=" onwards changes the parameter's ID and leaves captions and widget
            // elements alone: ctl_7 becomes ImgKnob_7, for example.
            controls << body.replace ("ID=\"ctl_", "ID=\"" + juce::String (control.type) + "_");
        }

        // The generated mix has a single closing Panel tag, in its tail, so the controls go in
        // once, after the mixed parameters. With 1,000 per type and six table rows, the count
        // passed on is 1,000 + 6 x 1,000 = 7,000.
        timeBuilding (state, generatedDescription (mixed).replace ("</Panel>", controls + "</Panel>"),
                      mixed + perType * (int) std::size (valueControlTypes));
    }

    /** 1,000 parameters of one of the pad, meter, indicator and selector types, each
        with the widget element given, in rows of ten. */
    void parseIndicatorType (benchmark::State& state, const char* type, const char* widgetElement)
    {
        constexpr int parameters = 1000;
        juce::String text;
        text << documentHead;

        // The grid has 100 places, ten across and ten down, and is then used again from the start.
        // Parameter 237 goes to x = 700, y = 210, the same place as 37 and 137. The last place
        // ends at 960 by 690, inside the 1024 by 768 product.
        for (int i = 0; i < parameters; ++i)
            text << "<Parameter ID=\"w_" << i << "\" Type=\"" << type << "\" Label=\"Caption\" Default=\"2\" Min=\"0\" Max=\"1\""
                 << " PosX=\"" << (i % 10) * 100 << "\" PosY=\"" << (i / 10) % 10 * 70 << "\" Width=\"60\" Height=\"60\">"
                 << widgetElement << "</Parameter>\n";

        text << documentTail;
        timeBuilding (state, text, parameters);
    }

    /** Parameters of one of the keyboard, HTML view and web view types, in rows of two. */
    juce::String mediaViewDescription (int parameters, const char* type, const char* widgetElement)
    {
        juce::String text;
        text << documentHead;

        // Two columns and six rows make twelve places, and parameter 12 falls on parameter 0
        // again. Parameter 17, for example, goes to x = 500, y = 240. The ten web views fill five
        // rows without overlapping.
        for (int i = 0; i < parameters; ++i)
            text << "<Parameter ID=\"m_" << i << "\" Type=\"" << type << "\" PosX=\"" << (i % 2) * 500 << "\" PosY=\"" << (i / 2) % 6 * 120
                 << "\" Width=\"480\" Height=\"100\">" << widgetElement << "</Parameter>\n";

        text << documentTail;
        return text;
    }

    void parseMediaViewType (benchmark::State& state, const char* type, const char* widgetElement)
    {
        // The count comes from the registration's Arg, unlike in parseIndicatorType, where it is
        // fixed; a capture of this function without an Arg would have no range to read.
        const auto parameters = (int) state.range (0);
        timeBuilding (state, mediaViewDescription (parameters, type, widgetElement), parameters);
    }

    /** Each web view starts a WebKit process of its own, so only a few are built. The
        message loop runs a while, untimed, so that the teardown timed is that of views whose
        pages have loaded. */
    void parseWebViews (benchmark::State& state)
    {
        const auto parameters = (int) state.range (0);
        const auto description = mediaViewDescription (parameters, "CustomWebBrowser", "<CustomWebBrowser src=\"pages/panels_web.html\"/>");
        // The 3,000 ms are spent in each iteration, between the build and its teardown, so a run
        // takes far longer than the times it reports.
        timeBuilding (state, description, parameters, 3000);
    }

    /** One element type of the view family, and the parameters each element stands for
        (an Include of sub-panel.xml builds its four as well). */
    struct ViewType { const char* name; const char* parameter; int parameters; };

    // Each # is replaced by the parameter's number, wherever it stands, so a template may use it
    // for the ID alone; colours are written with 0x. The row's position is the benchmark's
    // argument. An Include counts as 5: itself and the four parameters nested in it.
    const ViewType viewTypes[] =
    {
        { "TableList",  "<Parameter ID=\"tbl_#\" Type=\"TableList\" Label=\"Files\" PosX=\"last+3\" PosY=\"5\" Width=\"200\" Height=\"100\">"
                        "<TableList HeaderHeight=\"20\" RowHeight=\"18\" AllowSelection=\"Multi\" BackgroundColor=\"0xFF203040\" RowDragDelay=\"300\">"
                        "<Column Title=\"Name\" Width=\"120\" Sortable=\"true\"/><Column Title=\"Size\" Width=\"60\" ReadOnly=\"true\"/>"
                        "</TableList></Parameter>\n", 1 },
        { "TextField",  "<Parameter ID=\"fld_#\" Type=\"TextField\" Label=\"Name\" PosX=\"last+3\" PosY=\"5\" Width=\"120\" Height=\"24\">"
                        "<TextField LabelWidth=\"60\" MaxLength=\"20\" InputRestriction=\"0123456789\"/></Parameter>\n", 1 },
        { "TextEditor", "<Parameter ID=\"txt_#\" Type=\"TextEditor\" Label=\"Notes\" Shadow=\"0x80000000,6,2,2\" PosX=\"last+3\" PosY=\"5\" Width=\"200\" Height=\"60\">"
                        "<TextEditor Color=\"0xFFF0F0F0\" MaxLength=\"200\" FontFace=\"views_square.ttf\"/>\n\t\tSome initial text\n</Parameter>\n", 1 },
        { "Include",    "<Parameter ID=\"inc_#\" Type=\"Include\" PosX=\"last+3\" PosY=\"5\" Width=\"300\" Height=\"200\">"
                        "<Include File=\"sub-panel.xml\"/></Parameter>\n", 5 },
    };

    /** 1,000 parameters of one view type; per_parameter counts an Include's nested
        parameters as parameters too. */
    void parseViewTypes (benchmark::State& state)
    {
        constexpr int elements = 1000;
        const auto& type = viewTypes[state.range (0)];

        juce::String description;
        description << documentHead;

        for (int i = 0; i < elements; ++i)
            description << juce::String (type.parameter).replace ("#", juce::String (i));

        description << documentTail;

        state.SetLabel (type.name);
        // The factor keeps per_parameter comparable between the types: 1,000 Includes are divided
        // by 5,000, and 1,000 text fields by 1,000.
        timeBuilding (state, description, elements * type.parameters);
    }

    void buildInstallerDescription (benchmark::State& state)
    {
        // Fetched once, ahead of the loop, so that looking up the resource is not part of the
        // build time.
        const auto description = DescriptionValues::getResourceText ("Fetchwright.xml");
        // Declared outside the loop so that it outlives each engine added to it. addAndMakeVisible
        // takes no ownership here, and a JUCE component removes itself from its parent when it is
        // destroyed, so the parent is empty again for the next iteration.
        juce::Component parent;
        parent.setSize (1024, 768);

        for (auto _ : state)
        {
            PluginUI ui;
            parent.addAndMakeVisible (ui);
            // Set before parsing, so the tab bar already has no thickness when the description's
            // components are built.
            ui.tabbedComponent->setTabBarDepth (0);
            ui.ParseXmlUI (description);
            benchmark::DoNotOptimize (ui.lastBounds);
        }
    }
}

BENCHMARK (parseGeneratedDescription)->Arg (1000)->Unit (benchmark::kMillisecond);
// The first list holds the indices into valueControlTypes and the second the parameter count,
// which makes six runs.
BENCHMARK (parseValueControls)->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 1000 } })->Unit (benchmark::kMillisecond);
BENCHMARK (parseMixWithValueControls)->Arg (1000)->Unit (benchmark::kMillisecond);
// Both ends are included: 0 to 3 covers the four rows of viewTypes and has to grow with that
// table.
BENCHMARK (parseViewTypes)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
BENCHMARK (buildInstallerDescription)->Unit (benchmark::kMicrosecond);

// The second macro argument becomes part of the benchmark's name; the texts after it are passed to
// the function as type and widgetElement. The type given must match the element's tag.
BENCHMARK_CAPTURE (parseIndicatorType, PadXY, "PadXY",
                   "<PadXY BackgroundImage=\"meters_pad_background_200x200.png\" KnobImage=\"meters_pad_handle_20x20.png\" "
                   "MarginX=\"2\" MarginY=\"2\" ParameterID_X=\"x\" ParameterID_Y=\"y\"/>")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseIndicatorType, NeedleVuMeter, "NeedleVuMeter",
                   "<NeedleVuMeter BackgroundImage=\"meters_background_80x50.png\" NeedleImage=\"meters_needle_8x60x40.png\" Frames=\"8\"/>")
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseIndicatorType, vuMeter, "vuMeter",
                   "<vuMeter Color=\"0xFF101010\" Green=\"7\" Yellow=\"2\" Red=\"1\" HoldPeak=\"true\" HoldTime=\"2\"/>")
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseIndicatorType, vuMeter3, "vuMeter3", "<vuMeter3 LabelPosition=\"Left\"/>")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseIndicatorType, ImgAnimation, "ImgAnimation",
                   "<ImgAnimation AnimationImage=\"strip64_60x60.png\" Frames=\"64\"/>")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseIndicatorType, LED, "LED", "<LED Color=\"0xFF00FF00\"/>")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseIndicatorType, ImgSlideSelector, "ImgSlideSelector",
                   "<ImgSlideSelector SlideImage=\"selectors_slides5_60x40.png\" Frames=\"5\" ShowArrows=\"true\" ArrowColor=\"0xFFFFFFFF\"/>")
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseIndicatorType, RollerBox, "RollerBox",
                   "<RollerBox><Item Text=\"One\" ID=\"1\"/><Item Text=\"Two\" ID=\"2\"/><Item Text=\"Three\" ID=\"3\"/></RollerBox>")
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseIndicatorType, SlideMenu, "SlideMenu",
                   "<SlideMenu Color=\"0xFF304050\"><Item Text=\"Open\" ID=\"1\"/><Item Text=\"-\"/><Item Text=\"Quit\" ID=\"2\"/></SlideMenu>")
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseMediaViewType, Keyboard, "Keyboard",
                   "<Keyboard StartNote=\"36\" EndNote=\"96\" Channel=\"2\" WhiteColor=\"0xFFE0E0E0\" VisibleNotes=\"20\"/>")
    ->Arg (1000)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseMediaViewType, HtmlView, "HtmlView", "<HtmlView Color=\"0xFF101010\" src=\"pages/help.html\"/>")
    ->Arg (1000)->Unit (benchmark::kMillisecond);
// The same element type as above, but with no src: the difference between the two results shows
// what naming a page adds to the build.
BENCHMARK_CAPTURE (parseMediaViewType, HtmlViewWithoutPage, "HtmlView", "<HtmlView Color=\"0xFF101010\"/>")
    ->Arg (1000)->Unit (benchmark::kMillisecond);
// The iteration count is fixed because the library otherwise repeats until enough timed work has
// built up, and the untimed 3 s wait would be repeated as often. Three iterations wait about 9 s
// in all.
BENCHMARK (parseWebViews)->Arg (10)->Iterations (3)->Unit (benchmark::kMillisecond);

FETCHWRIGHT_GUI_BENCHMARK_MAIN()
