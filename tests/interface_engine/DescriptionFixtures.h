/*
 * Supplies XML interface descriptions to the engine's tests, either composed from parts or fetched
 * from a table by name. The helpers nest: parameters go into a panel, panels into a product, and
 * the resulting string is what a test has the engine parse. They only join strings, so malformed
 * or unusual input passes through unchanged, which lets tests write odd attributes on purpose. A
 * separate guard pins the platform answers for the length of a scope.
 */
#pragma once

#include "Platform/Platform.h"
#include "PluginUI.h"

#include <map>
#include <optional>
#include <string>

/** Small interface descriptions for the engine's tests, by name. */
namespace fixtures
{
    /** A description with one MainWindow around the given panels. */
    inline juce::String product (const juce::String& panels,
                                 const juce::String& attributes = "Name=\"Test\" Code=\"TST1\" Width=\"1024\" Height=\"768\"")
    {
        /* Several panels are passed as one joined string, as the two-tab description does with
           panel (...) + panel (...). Passing attributes replaces the whole default set, so Name,
           Code, Width and Height must be repeated if a test still needs them. */
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Product " + attributes + ">\n<MainWindow>\n"
               + panels + "\n</MainWindow>\n</Product>\n";
    }

    /** One panel named MAIN around the given parameters. */
    inline juce::String panel (const juce::String& parameters, const juce::String& name = "MAIN",
                               const juce::String& id = "panel_main")
    {
        /* The arguments are pasted in without escaping. Two panels in one product need their own
           name and id, or both become MAIN with the id panel_main. */
        return "<Panel ID=\"" + id + "\" Name=\"" + name + "\" Color=\"0xFFF0F0F0\">\n" + parameters + "\n</Panel>";
    }

    inline const std::map<std::string, juce::String>& table()
    {
        /* Built once, on the first call, and shared by later ones. The entries mix spellings and
           edge values deliberately: "widgets" has tabs and double spaces in a label, positions
           relative to "last", a Default of 2.9, an item with ID 0, one with an empty text and one
           in a lower-case element. "installer-like-two-tabs" uses the id "dup" in both panels and
           starts its second panel with "last". "groups" varies the case and the words of Style.
           Tests depend on these details, so tidying them up changes what is tested. */
        static const std::map<std::string, juce::String> descriptions
        {
            { "widgets", product (panel (R"(
                <Parameter ID="lbl_Plain" Type="Label" PosX="10" PosY="20" Width="200" Height="18">
                    <Label Color="0xFF101010">	 Plain	text  </Label>
                </Parameter>
                <Parameter ID="lbl_Click" Type="Label" PosX="10" PosY="last+30" Width="100" Height="18">
                    <Label Color="0xFF1010F0" Style="Italic" Justify="Centered" Mouse="True">Help?</Label>
                </Parameter>
                <Parameter ID="lbl_Bold" Type="Label" PosX="10" PosY="100" Width="100" Height="36">
                    <Label Style="Bold Italic" Justify="right" BackgroundColor="0xFF00FF00">Title</Label>
                </Parameter>
                <Parameter ID="btn_Toggle" Type="ToggleButton" Label="Toggle me" HelpText="Help" Title="Ignored" Default="1" PosX="10" PosY="150" Width="120" Height="24"/>
                <Parameter ID="btn_Radio1" Type="RadioButton" Label="One" Title="First" Default="1" PosX="10" PosY="200" Width="60" Height="24">
                    <RadioButton GroupID="7" Edge="Left" OffColor="0xFFF0F0F0" OnColor="0xFF101010"/>
                </Parameter>
                <Parameter ID="btn_Radio2" Type="RadioButton" Label="Two" PosX="last+60" PosY="last" Width="60" Height="24">
                    <RadioButton GroupID="7" Edge="Right"/>
                </Parameter>
                <Parameter ID="btn_Text" Type="TextButton" Label="DOWNLOAD" Shadow="0x80000000,10,2,2" PosX="300" PosY="300" Width="100" Height="40">
                    <TextButton Color="0xFF606060" AutoRepeat="true"/>
                </Parameter>
                <Parameter ID="cmb_Plain" Type="ComboBox" Label="" LabelColor="" LabelSize="20" Default="2.9" PosX="500" PosY="100" Width="150" Height="24">
                    <ComboBox Editable="TRUE">
                        <Item ID="1" Text="One"/>
                        <Item ID="2" Text="Two"/>
                        <Item ID="0" Text="Zero"/>
                        <Item ID="3" Text=""/>
                        <item ID="4" Text="Lower case"/>
                    </ComboBox>
                </Parameter>
                <Parameter ID="cmb_Left" Type="ComboBox" Label="Pick" LabelColor="0xFF102030" PosX="500" PosY="200" Width="150" Height="24">
                    <ComboBox LabelPosition="Left"/>
                </Parameter>
            )")) },

            { "installer-like-two-tabs", product (panel (R"(
                <Parameter ID="lbl_A" Type="Label" PosX="5" PosY="5" Width="50" Height="20"><Label>A</Label></Parameter>
                <Parameter ID="dup" Type="Label" PosX="5" PosY="40" Width="50" Height="20"><Label>first</Label></Parameter>
            )", "FIRST", "panel_first") + panel (R"(
                <Parameter ID="lbl_B" Type="Label" PosX="last+100" PosY="last" Width="50" Height="20"><Label>B</Label></Parameter>
                <Parameter ID="dup" Type="Label" PosX="5" PosY="5" Width="50" Height="20"><Label>second</Label></Parameter>
            )", "SECOND", "panel_second")) },

            { "groups", product (panel (R"(
                <Parameter ID="grp_Classic" Type="Group" Label="Classic" LabelColor="0xFF808080" PosX="10" PosY="10" Width="100" Height="100"/>
                <Parameter ID="grp_Filled" Type="Group" Label="Filled" Style="Filled" LabelColor="0xFFE0C0A0" LabelPosition="Center" PosX="120" PosY="10" Width="100" Height="100"/>
                <Parameter ID="grp_Both" Type="Group" Style="framed custom" PosX="230" PosY="10" Width="100" Height="100"/>
                <Parameter ID="grp_Framed" Type="Group" Style="FRAMED" Shadow="0xFF000000,5,1,1" PosX="340" PosY="10" Width="100" Height="100"/>
                <Parameter ID="grp_Empty" Type="Group" Style="" PosX="450" PosY="10" Width="100" Height="100"/>
            )")) },
        };

        return descriptions;
    }

    inline juce::String get (const std::string& name)
    {
        /* at() throws std::out_of_range for an unknown name, so a misspelt fixture fails the test
           instead of yielding an empty description. The caller gets a string of its own and can
           alter it without touching the table. */
        return table().at (name);
    }

    /** Pins the platform answers the engine's restrictions see, for one test. */
    class ScopedPlatform final
    {
    public:
        ScopedPlatform (std::optional<bool> standalone, std::optional<juce::String> word)
        {
            /* The overrides are static state of Platform, so they reach code that never sees this
               object. std::nullopt leaves that answer without an override, so a test can pin just
               one of the two. */
            Platform::overrideStandaloneApplication (standalone);
            Platform::overridePlatformWord (word);
        }

        ~ScopedPlatform()
        {
            /* Clears both overrides instead of restoring earlier ones: with two guards nested, the
               end of the inner one also removes what the outer one had pinned. */
            Platform::overrideStandaloneApplication (std::nullopt);
            Platform::overridePlatformWord (std::nullopt);
        }

        /* A copy would clear the overrides at its own end, while the first guard is still in
           scope. */
        JUCE_DECLARE_NON_COPYABLE (ScopedPlatform)
    };
}
