// Building the interface is on the program's start-up path: how long a description
// takes to become components.

#include "description/DescriptionValues.h"
#include "PluginUI.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    /** A description of the given number of parameters, cycling through the element
        types the engine builds, with captions, shadows and relative positions. */
    juce::String generatedDescription (int parameters)
    {
        juce::String text;
        text << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
             << "<Product Name=\"Bench\" Code=\"BNCH\" Width=\"1024\" Height=\"768\"><MainWindow>"
             << "<Panel ID=\"panel_main\" Name=\"MAIN\" Color=\"0xFFF0F0F0\">\n";

        for (int i = 0; i < parameters; ++i)
        {
            const juce::String id (i);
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

        text << "</Panel></MainWindow></Product>\n";
        return text;
    }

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

        state.counters["per_parameter"] = benchmark::Counter ((double) parameters,
                                                              benchmark::Counter::kIsIterationInvariantRate
                                                                | benchmark::Counter::kInvert);
    }

    /** One element type of the view family, and the parameters each element stands for
        (an Include of sub-panel.xml builds its four as well). */
    struct ViewType { const char* name; const char* parameter; int parameters; };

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
        description << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                    << "<Product Name=\"Bench\" Code=\"BNCH\" Width=\"1024\" Height=\"768\"><MainWindow>"
                    << "<Panel ID=\"panel_main\" Name=\"MAIN\" Color=\"0xFFF0F0F0\">\n";

        for (int i = 0; i < elements; ++i)
            description << juce::String (type.parameter).replace ("#", juce::String (i));

        description << "</Panel></MainWindow></Product>\n";

        for (auto _ : state)
        {
            PluginUI ui;
            ui.ParseXmlUI (description);
            benchmark::DoNotOptimize (ui.lastBounds);
        }

        state.SetLabel (type.name);
        state.counters["per_parameter"] = benchmark::Counter ((double) (elements * type.parameters),
                                                              benchmark::Counter::kIsIterationInvariantRate
                                                                | benchmark::Counter::kInvert);
    }

    void buildInstallerDescription (benchmark::State& state)
    {
        const auto description = DescriptionValues::getResourceText ("Fetchwright.xml");
        juce::Component parent;
        parent.setSize (1024, 768);

        for (auto _ : state)
        {
            PluginUI ui;
            parent.addAndMakeVisible (ui);
            ui.tabbedComponent->setTabBarDepth (0);
            ui.ParseXmlUI (description);
            benchmark::DoNotOptimize (ui.lastBounds);
        }
    }
}

BENCHMARK (parseGeneratedDescription)->Arg (1000)->Unit (benchmark::kMillisecond);
BENCHMARK (parseViewTypes)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
BENCHMARK (buildInstallerDescription)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
