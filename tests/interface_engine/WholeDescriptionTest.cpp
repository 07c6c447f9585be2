// One description holding an element of every type the engine builds, shown in a window:
// each widget must be drawn where its parameter places it.

#include "DescriptionFixtures.h"
#include "PluginUI.h"
#include "TestSupport.h"

#include "description/DescriptionValues.h"

#include <gtest/gtest.h>

#include <set>

#include "ScreenReader.h"

namespace
{
    // The panel's colour, which no widget of the description uses: whatever differs from
    // it in a snapshot was drawn by a widget.
    const juce::Colour panelColour { 0xFF6A4A8A };
    const juce::Colour webPageColour { 0xFF3060C0 };
    const juce::Colour menuColour { 0xFF2060A0 };

    const char* const everyType[] =
    {
        "Group", "ImgKnob", "ImgButton", "SquareButton", "SVGButton", "SingleImgButton", "ImgSlider", "Slider",
        "CustomSlider", "CustomKnob", "ComboBox", "CustomComboBox", "ToggleButton", "RadioButton", "TextButton",
        "Label", "PadXY", "NeedleVuMeter", "Keyboard", "HtmlView", "CustomWebBrowser", "TableList",
        "ImgSlideSelector", "TextField", "TextEditor", "vuMeter", "vuMeter3", "ImgAnimation", "SlideMenu",
        "RockerSwitch", "LED", "Include", "RollerBox",
    };


    /** What a widget drew over the panel in a snapshot: within its bounds, and in a ring
        just outside them. */
    struct Drawn
    {
        int inside = 0;
        int outside = 0;
        juce::Rectangle<int> extent;    // where the inside ones lie
    };

    Drawn drawnAt (const juce::Image& image, juce::Rectangle<int> bounds, int ring)
    {
        Drawn d;
        const auto around = bounds.expanded (ring).getIntersection (image.getBounds());

        for (int y = around.getY(); y < around.getBottom(); ++y)
        {
            for (int x = around.getX(); x < around.getRight(); ++x)
            {
                if (image.getPixelAt (x, y).getARGB() == panelColour.getARGB())
                    continue;

                if (! bounds.contains (x, y))
                    ++d.outside;
                else if (d.inside++ == 0)
                    d.extent = { x, y, 1, 1 };
                else
                    d.extent = d.extent.getUnion ({ x, y, 1, 1 });
            }
        }

        return d;
    }

    int countColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int n = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y).getARGB() == colour.getARGB() ? 1 : 0;

        return n;
    }

    int attribute (const juce::XmlElement& e, const char* name)
    {
        return DescriptionValues::readPlainInteger (e.getStringAttribute (name));
    }

    /** The rectangle a parameter asks for, in its panel's coordinates (the description
        writes every position as a plain number). */
    juce::Rectangle<int> placeOf (const juce::XmlElement& parameter)
    {
        return { attribute (parameter, "PosX"), attribute (parameter, "PosY"),
                 attribute (parameter, "Width"), attribute (parameter, "Height") };
    }

    const juce::XmlElement* widgetElementOf (const juce::XmlElement& parameter)
    {
        for (auto* child : parameter.getChildIterator())
            if (child->getTagName().equalsIgnoreCase (parameter.getStringAttribute ("Type")))
                return child;

        return nullptr;
    }

    /** The description and its parameters, in document order. */
    class WholeDescription : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            description = DescriptionValues::getResourceText ("panels_everything.xml");
            document = juce::parseXML (description);
            ASSERT_NE (document, nullptr);

            for (auto* panel : document->getChildByName ("MainWindow")->getChildIterator())
                for (auto* parameter : panel->getChildWithTagNameIterator ("Parameter"))
                    parameters.add (parameter);
        }

        juce::String description;
        std::unique_ptr<juce::XmlElement> document;
        juce::Array<const juce::XmlElement*> parameters;
    };

    /** Shown in a window whose pixels are read from the screen, which no other window may
        cover meanwhile. */
    class WholeDescriptionOnScreen : public WholeDescription
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";

            WholeDescription::SetUp();
        }

        testing_support::TemporaryFolder temp;
        testing_support::ScopedEnvironmentVariable tmpdir { "TMPDIR", temp.getFolder().getFullPathName() };
    };
}

TEST_F (WholeDescription, HoldsEveryTypeOnce)
{
    std::set<juce::String> described;

    for (auto* parameter : parameters)
        EXPECT_TRUE (described.insert (parameter->getStringAttribute ("Type")).second)
            << parameter->getStringAttribute ("Type") << " twice";

    for (const auto* type : everyType)
        EXPECT_EQ (described.count (type), 1u) << type;

    EXPECT_EQ (described.size(), std::size (everyType));
}

TEST_F (WholeDescriptionOnScreen, EveryWidgetIsDrawnAtItsBounds)
{
    testing_support::ScreenReader screen;
    ASSERT_TRUE (screen.isOpen());

    PluginUI ui;
    ui.setTopLeftPosition (0, 0);
    ui.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    ui.setVisible (true);
    ui.ParseXmlUI (description);
    ASSERT_EQ (ui.panels.size(), 1);
    auto& panel = *ui.panels.getFirst();

    // The web view's page is drawn by WebKit, in a window of its own: it is read from the
    // screen. Waiting for it also lets every load finish before the views go.
    auto* web = ui.getChildComponentByID ("webbrowser");
    ASSERT_NE (web, nullptr);
    const auto page = web->getScreenBounds().reduced (3);
    const auto pageShown = [&]
    {
        for (const auto p : { page.getCentre(), page.getTopLeft(), page.getTopRight().translated (-1, 0),
                              page.getBottomLeft().translated (0, -1), page.getBottomRight().translated (-1, -1) })
            if (screen.pixelAt (p) != (webPageColour.getARGB() & 0xFFFFFF))
                return false;

        return true;
    };
    EXPECT_TRUE (testing_support::pumpUntil (pageShown, 60000)) << "the web page is not drawn in the view's bounds";
    testing_support::pump (300);

    const auto image = ui.createComponentSnapshot (ui.getLocalBounds(), false);

    for (auto* parameter : parameters)
    {
        const auto id = parameter->getStringAttribute ("ID");
        const auto type = parameter->getStringAttribute ("Type");
        SCOPED_TRACE (type + " " + id);

        if (type == "SlideMenu")
            continue;   // it covers everything once opened: checked below

        // A nested interface is found by the name of its product.
        auto* widget = ui.getChildComponentByID (type == "Include" ? juce::String ("Included") : id);
        ASSERT_NE (widget, nullptr);
        EXPECT_TRUE (widget->isVisible());
        EXPECT_EQ (widget->getParentComponent(), &panel);

        auto expected = placeOf (*parameter);

        if (type == "Slider")   // its width holds the caption and the slider
            expected = expected.withTrimmedLeft (attribute (*widgetElementOf (*parameter), "LabelWidth"));

        if (type == "TextField")    // the field's own caption comes on top of the width
            expected = expected.withWidth (expected.getWidth() + attribute (*widgetElementOf (*parameter), "LabelWidth"));

        EXPECT_EQ (widget->getBounds(), expected);

        const auto bounds = ui.getLocalArea (&panel, expected);
        const auto drawn = drawnAt (image, bounds, 3);
        const auto area = bounds.getWidth() * bounds.getHeight();

        EXPECT_GE (drawn.inside * 10, area) << "drew " << drawn.inside << " of " << area << " pixels";
        EXPECT_GE (drawn.extent.getWidth() * 3, bounds.getWidth()) << drawn.extent.toString();
        EXPECT_GE (drawn.extent.getHeight() * 3, bounds.getHeight()) << drawn.extent.toString();

        // The slider's caption sits in the strip on its left.
        if (type != "Slider")
        {
            EXPECT_EQ (drawn.outside, 0);
        }
    }

    // The nested interfaces draw their own widgets at their bounds, in the coordinates of
    // the engine that holds them.
    auto* included = dynamic_cast<PluginUI*> (ui.getChildComponentByID ("Included"));
    ASSERT_NE (included, nullptr);
    EXPECT_TRUE (ui.includedUIs.contains (included));

    if (auto* nestedLabel = included->getChildComponentByID ("included_label"))
    {
        EXPECT_EQ (nestedLabel->getBounds(), juce::Rectangle<int> (10, 10, 120, 24));
        const auto area = ui.getLocalArea (nestedLabel, nestedLabel->getLocalBounds());
        EXPECT_GT (countColour (image, area, juce::Colour (0xFFC0E0E0)) * 10, area.getWidth() * area.getHeight() * 7);
    }
    else
    {
        ADD_FAILURE() << "no label in the included interface";
    }

    if (auto* innermost = dynamic_cast<PluginUI*> (included->getChildComponentByID ("SubPanel")))
    {
        EXPECT_EQ (innermost->getBounds(), juce::Rectangle<int> (140, 60, 150, 130));
        const auto area = ui.getLocalArea (innermost, innermost->getLocalBounds());
        EXPECT_GT (countColour (image, area, juce::Colour (0xFF303030)) * 2, area.getWidth() * area.getHeight());

        auto* button = innermost->getChildComponentByID ("btn_Sub");
        ASSERT_NE (button, nullptr);
        const auto buttonArea = ui.getLocalArea (button, button->getLocalBounds());
        EXPECT_TRUE (area.contains (buttonArea));
        // A button without a colour: its outline and text over the sub-panel.
        EXPECT_GT (buttonArea.getWidth() * buttonArea.getHeight() - countColour (image, buttonArea, juce::Colour (0xFF303030)), 50);
    }
    else
    {
        ADD_FAILURE() << "no interface included in the included one";
    }

    // The drawer menu, once opened, slides in at the left over a darkened engine.
    auto* menu = dynamic_cast<TvoSlideMenu*> (ui.getChildComponentByID ("slidemenu"));
    ASSERT_NE (menu, nullptr);
    EXPECT_FALSE (menu->isVisible());
    EXPECT_EQ (menu->getBounds(), ui.getLocalBounds());
    menu->openMenu();

    const auto menuDrawn = [&]
    {
        const auto drawer = ui.getLocalArea (menu, menu->panel.getBounds());
        const auto shot = ui.createComponentSnapshot (ui.getLocalBounds(), false);
        const auto farCorner = shot.getPixelAt (ui.getWidth() - 5, ui.getHeight() - 5);
        return menu->panel.getX() == 0
            && countColour (shot, drawer, menuColour) * 2 > drawer.getWidth() * drawer.getHeight()
            && farCorner.getBrightness() < panelColour.getBrightness() - 0.05f;
    };
    EXPECT_TRUE (testing_support::pumpUntil (menuDrawn, 10000)) << menu->panel.getBounds().toString();
    EXPECT_EQ (menu->panel.getHeight(), 900);
}
