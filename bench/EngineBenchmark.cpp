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

    /** One element type repeated: the keyboard, HTML view and web view families. */
    juce::String repeatedDescription (int parameters, const juce::String& type, const juce::String& widgetElement)
    {
        juce::String text;
        text << "<Product Name=\"Bench\" Code=\"BNCH\" Width=\"1024\" Height=\"768\"><MainWindow>"
             << "<Panel ID=\"panel_main\" Name=\"MAIN\" Color=\"0xFFF0F0F0\">\n";

        for (int i = 0; i < parameters; ++i)
            text << "<Parameter ID=\"p_" << i << "\" Type=\"" << type << "\" PosX=\"last+3\" PosY=\"" << (i % 2 == 0 ? "bottom-120" : "last")
                 << "\" Width=\"30%\" Height=\"100\">" << widgetElement << "</Parameter>\n";

        text << "</Panel></MainWindow></Product>\n";
        return text;
    }

    void parseRepeated (benchmark::State& state, const juce::String& type, const juce::String& widgetElement)
    {
        const auto parameters = (int) state.range (0);
        const auto description = repeatedDescription (parameters, type, widgetElement);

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

    void parseKeyboards (benchmark::State& state)
    {
        parseRepeated (state, "Keyboard", "<Keyboard StartNote=\"36\" EndNote=\"96\" Channel=\"2\" WhiteColor=\"0xFFE0E0E0\" VisibleNotes=\"20\"/>");
    }

    void parseHtmlViews (benchmark::State& state)
    {
        parseRepeated (state, "HtmlView", "<HtmlView Color=\"0xFF101010\" src=\"pages/help.html\"/>");
    }

    /** Each web view starts a WebKit process of its own, so only a few are built. JUCE
        7.0.5's view can hang when it goes while a page loads: the loop is run a while
        (untimed) before the views go. */
    void parseWebViews (benchmark::State& state)
    {
        const auto parameters = (int) state.range (0);
        const auto description = repeatedDescription (parameters, "CustomWebBrowser", "<CustomWebBrowser src=\"pages/panels_web.html\"/>");
        double teardownMs = 0.0;

        for (auto _ : state)
        {
            auto ui = std::make_unique<PluginUI>();
            ui->ParseXmlUI (description);
            benchmark::DoNotOptimize (ui->lastBounds);

            state.PauseTiming();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (3000);
            const auto start = juce::Time::getMillisecondCounterHiRes();
            ui.reset();
            teardownMs += juce::Time::getMillisecondCounterHiRes() - start;
            state.ResumeTiming();
        }

        // Not in the timing: a view that goes waits for its WebKit process to end.
        state.counters["teardown_ms_per_view"] = teardownMs / (double) state.iterations() / (double) parameters;

        state.counters["per_parameter"] = benchmark::Counter ((double) parameters,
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
BENCHMARK (parseKeyboards)->Arg (1000)->Unit (benchmark::kMillisecond);
BENCHMARK (parseHtmlViews)->Arg (1000)->Unit (benchmark::kMillisecond);
BENCHMARK (parseWebViews)->Arg (10)->Iterations (3)->Unit (benchmark::kMillisecond);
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
