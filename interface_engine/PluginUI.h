#pragma once

#include "buttons/ImgToggleButton.h"
#include "buttons/SingleFrameImgButton.h"
#include "buttons/TvoSquareButton2.h"
#include "buttons/TvoSVGButton.h"
#include "EngineLookAndFeel.h"
#include "description/PositionExpression.h"
#include "frames/TvoCustomGroupComponent.h"
#include "frames/TvoDropShadower.h"
#include "keyboards/MidiKeyboardWithOverlays.h"
#include "lists/TvoCustomComboBox.h"
#include "menus/TvoSlideMenu.h"
#include "meters/ImgAnimation.h"
#include "meters/NeedleVuMeter.h"
#include "meters/TvoVuMeter2.h"
#include "meters/TvoVuMeter3.h"
#include "pads/TvoPadXY.h"
#include "selectors/TvoImageSlideSelector.h"
#include "selectors/TvoRollerBox.h"
#include "sliders/ImgRotaryKnob.h"
#include "sliders/ImgVerticalSlider.h"
#include "switches/TvoRealisticLED.h"
#include "switches/TvoRockerSwitch.h"
#include "tables/TvoTableList.h"
#include "text/TextFieldWithLabel.h"
#include "text/TvoHtmlTextEdit.h"
#include "web/TvoCustomWebBrowser.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <map>
#include <memory>

/**
    The XML interface engine: builds tabbed panels of widgets from an interface
    description, owns everything it built, reports every widget event through its
    callbacks and lets its owner find, set, show and hide widgets by element ID.

    Typical use:
    @code
    auto ui = std::make_unique<PluginUI>();
    addAndMakeVisible (*ui);
    ui->ParseXmlUI (descriptionText);
    ui->valueCallback = [this] (const juce::String& code, const juce::String& id, double value) { ... };
    @endcode

    Message thread only.
*/
class PluginUI final : public juce::Component,
                       public juce::Slider::Listener,
                       private juce::Button::Listener,
                       private juce::ComboBox::Listener,
                       private juce::MidiKeyboardState::Listener
{
public:
    //==============================================================================
    /** The tab component: one tab per panel, tabs at the top. Tab contents are owned by
        the engine, never by the tab component. */
    class TvoTabbedComponent final : public juce::TabbedComponent
    {
    public:
        TvoTabbedComponent();
        ~TvoTabbedComponent() override;

        void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

        /** The content of the first tab whose name equals name exactly, or nullptr. */
        juce::Component* getTabContentComponentByTabName (const juce::String& name);

        /** Called with the new index and name when the shown tab changes. */
        std::function<void (int newIndex, const juce::String& newName)> tabChangedCallback;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoTabbedComponent)
    };

    //==============================================================================
    /** A label that hands every mouse-up to its callback (and to nothing else). */
    class ClickableLabel final : public juce::Label
    {
    public:
        ClickableLabel (const juce::String& labelName, const juce::String& labelText);
        ~ClickableLabel() override;

        void mouseUp (const juce::MouseEvent& event) override;

        std::function<void (const juce::MouseEvent&)> mouseUpCallback;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
    };

    //==============================================================================
    /** An empty engine: a tab component without tabs and the tooltip window. */
    PluginUI();
    ~PluginUI() override;

    /** Builds the interface described by xmlText. Called once, before the engine is
        shown; a text that does not parse, or parts that are unknown or incomplete,
        simply build less. */
    void ParseXmlUI (const juce::String& xmlText);

    //==============================================================================
    /** Sets every widget whose ID is id, in this engine and in every included one. */
    void Update (const juce::String& id, double value, juce::NotificationType notification);

    /** The first direct child of a panel (panels in document order) whose ID is id. */
    juce::Component* getChildComponentByID (const juce::String& id);

    /** Searches parent's children (this engine's when parent is null), then goes on down
        the chain of children at positions index, index + 1, ... */
    juce::Component* getChildComponentByID (const juce::String& id, juce::Component* parent, int index);

    /** The first label with this ID, here or in an included interface. */
    juce::Label* getLabel (const juce::String& id);

    /** Fades the components with these IDs in or out on the desktop's animator; a
        duration of 0 hides at once. */
    void ShowHideChildComponentList (const juce::StringArray& ids, juce::Component* parent,
                                     bool show, int fadeDurationMs);

    /** Shows text in a new bubble pointing at target, replacing the one in holder. */
    static void showBubbleMessage (juce::Component& target, const juce::String& text,
                                   std::unique_ptr<juce::BubbleMessageComponent>& holder);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;

    //==============================================================================
    /** When true, notes of the keyboard widgets are not passed on. */
    bool suppressMidiOutput = false;

    juce::String productCode;
    juce::String productName;
    int productWidth = 640;
    int productHeight = 480;

    std::function<void (int tabIndex, const juce::String& tabName)> tabChangedCallback;
    std::function<void (const juce::String& productCode, const juce::String& parameterId, double value)> valueCallback;
    std::function<void (const juce::MidiMessage&)> midiMessageCallback;

    std::unique_ptr<TvoTabbedComponent> tabbedComponent;
    EngineLookAndFeel lookAndFeel;

private:
    /** Takes the engine off lookAndFeel once every widget is gone, just before
        lookAndFeel itself goes. Done while the widgets exist, the change would reach
        each of them, and every slider would build a new text box just before its
        deletion. */
    struct LookAndFeelRelease
    {
        juce::Component& engine;
        ~LookAndFeelRelease() { engine.setLookAndFeel (nullptr); }
    };

    LookAndFeelRelease lookAndFeelRelease { *this };

public:
    juce::MidiKeyboardState keyboardState;

    /** The bounds computed for the previous parameter: the anchor "last". */
    PositionExpression::Bounds lastBounds;

    //==============================================================================
    // The widget lists, one per family. Every built component has exactly one owner
    // here; the lookups scan them in this order and they are destroyed from the last
    // to the first. A family whose widget class arrives later gets its list at its
    // place in this order:
    //   panels, groups, imgKnobs, imgButtons, singleImgButtons, imgSliders, sliders,
    //   comboBoxes, customComboBoxes, toggleButtons, textButtons, labels, panelImages,
    //   padXYs, needleVuMeters, htmlViews, tableLists, imgSlideSelectors, textFields,
    //   textEditors, keyboards, vuMeters, vuMeters3, imgAnimations, slideMenus, leds,
    //   dropShadowers, rollerBoxes, includedUIs, webBrowsers
    juce::OwnedArray<juce::Component> panels;
    juce::OwnedArray<TvoCustomGroupComponent> groups;
    juce::OwnedArray<ImgRotaryKnob> imgKnobs;
    juce::OwnedArray<ImgToggleButton> imgButtons;
    juce::OwnedArray<SingleFrameImgButton> singleImgButtons;
    juce::OwnedArray<ImgVerticalSlider> imgSliders;
    juce::OwnedArray<juce::Slider> sliders;
    juce::OwnedArray<juce::ComboBox> comboBoxes;
    juce::OwnedArray<TvoCustomComboBox> customComboBoxes;
    juce::OwnedArray<juce::Button> toggleButtons;
    juce::OwnedArray<juce::TextButton> textButtons;
    juce::OwnedArray<juce::Label> labels;
    juce::OwnedArray<juce::ImageComponent> panelImages;
    juce::OwnedArray<TvoPadXY> padXYs;
    juce::OwnedArray<NeedleVuMeter> needleVuMeters;
    juce::OwnedArray<TvoHtmlTextEdit> htmlViews;
    juce::OwnedArray<TvoTableList> tableLists;
    juce::OwnedArray<TvoImageSlideSelector> imgSlideSelectors;
    juce::OwnedArray<TextFieldWithLabel> textFields;
    juce::OwnedArray<juce::TextEditor> textEditors;
    juce::OwnedArray<MidiKeyboardWithOverlays> keyboards;
    juce::OwnedArray<TvoVuMeter2> vuMeters;
    juce::OwnedArray<TvoVuMeter3> vuMeters3;
    juce::OwnedArray<ImgAnimation> imgAnimations;
    juce::OwnedArray<TvoSlideMenu> slideMenus;
    juce::OwnedArray<TvoRealisticLED> leds;
    juce::OwnedArray<TvoDropShadower> dropShadowers;
    juce::OwnedArray<TvoRollerBox> rollerBoxes;
    juce::OwnedArray<PluginUI> includedUIs;
    juce::OwnedArray<TvoCustomWebBrowser> webBrowsers;

    /** What is built instead of web views while setWebViewsArePlaceholders is set. */
    juce::OwnedArray<juce::Component> webViewPlaceholders;

    juce::TooltipWindow tooltipWindow { nullptr, 700 };

    /** Hides a shown tip on a press or a wheel turn in the engine. The tip window is no
        global mouse listener: one made JUCE ask the X server for the pointer's position
        ten times a second for as long as the engine lived. */
    struct TipDismisser final : juce::MouseListener
    {
        explicit TipDismisser (juce::TooltipWindow& tipToHide) : tip (tipToHide) {}

        void mouseDown (const juce::MouseEvent&) override { hideShownTip(); }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { hideShownTip(); }

        void hideShownTip()
        {
            if (tip.isVisible() && ! tip.getBounds().isEmpty())
                tip.hideTip();
        }

        juce::TooltipWindow& tip;
    };

    TipDismisser tipDismisser { tooltipWindow };
    std::unique_ptr<juce::BubbleMessageComponent> helpBubble;

    /** Included interfaces nest at most this many levels below the outermost one. */
    static constexpr int maximumIncludeDepth = 8;

    /** For hosts that may start no web process (a fuzz target, a run without display):
        while set, every engine builds each CustomWebBrowser as an inert placeholder, a
        plain component with the web view's ID and bounds, and loads no page. Applies to
        engines built afterwards, included ones too. */
    static void setWebViewsArePlaceholders (bool placeholders) noexcept;

private:
    //==============================================================================
    /** What every element type reads before it builds its widget. */
    struct ParameterInfo
    {
        ParameterInfo (juce::Component& panelToFill, const juce::XmlElement& parameterElement)
            : panel (panelToFill), parameter (parameterElement) {}

        juce::Component& panel;
        const juce::XmlElement& parameter;
        const juce::XmlElement* widgetElement = nullptr;

        juce::String id, label, type, title, helpText;
        juce::Colour labelColour;
        double labelSize = 15.0;
        int x = 0, y = 0, width = 0, height = 0;
        double minimum = 0.0, maximum = 1.0, step = 0.0, defaultValue = 0.0;

        bool hasShadow = false;
        juce::Colour shadowColour;
        int shadowRadius = 0;
        juce::Point<int> shadowOffset;
    };

    using TypeBuilder = void (PluginUI::*) (ParameterInfo&);

    /** One row of the Type table. */
    struct ElementType
    {
        const char* name;
        TypeBuilder build;          // nullptr: the type is known but builds nothing yet
        bool needsWidgetElement;
    };

    static const ElementType* findElementType (const juce::String& type);

    void parsePanel (const juce::XmlElement& panelElement);
    void parseParameter (juce::Component& panel, const juce::XmlElement& parameter);
    bool isRemovedByRestriction (const juce::XmlElement& parameter) const;
    void buildGroup (ParameterInfo& info);

    //==============================================================================
    // The element types, one builder each, registered in findElementType's table.
    void buildImgButton (ParameterInfo& info);
    void buildSquareButton (ParameterInfo& info);
    void buildSVGButton (ParameterInfo& info);
    void buildSingleImgButton (ParameterInfo& info);
    void buildComboBox (ParameterInfo& info);
    void buildCustomComboBox (ParameterInfo& info);
    void buildToggleButton (ParameterInfo& info);
    void buildRadioButton (ParameterInfo& info);
    void buildTextButton (ParameterInfo& info);
    void buildLabel (ParameterInfo& info);
    void buildRockerSwitch (ParameterInfo& info);
    void buildLED (ParameterInfo& info);
    void buildPadXY (ParameterInfo& info);
    void buildNeedleVuMeter (ParameterInfo& info);
    void buildVuMeter (ParameterInfo& info);
    void buildVuMeter3 (ParameterInfo& info);
    void buildImgAnimation (ParameterInfo& info);
    void buildImgSlideSelector (ParameterInfo& info);
    void buildRollerBox (ParameterInfo& info);
    void buildSlideMenu (ParameterInfo& info);
    void buildImgKnob (ParameterInfo& info);
    void buildImgSlider (ParameterInfo& info);
    void buildSlider (ParameterInfo& info);
    void buildCustomSlider (ParameterInfo& info);
    void buildCustomKnob (ParameterInfo& info);
    void buildKeyboard (ParameterInfo& info);
    void buildHtmlView (ParameterInfo& info);
    void buildCustomWebBrowser (ParameterInfo& info);
    void buildTableList (ParameterInfo& info);
    void buildTextField (ParameterInfo& info);
    void buildTextEditor (ParameterInfo& info);
    void buildInclude (ParameterInfo& info);

    //==============================================================================
    // Steps the element types share.
    enum class Naming { nameAndTitle, titleOnly, none };

    template <typename Widget, typename Owned>
    Widget* placeWidget (juce::OwnedArray<Owned>& list, std::unique_ptr<Widget> widget,
                         const ParameterInfo& info, Naming naming);

    juce::Label* addCaptionLabel (const ParameterInfo& info, juce::Component& widget,
                                  const juce::String& position, bool centred = false);

    void addDropShadow (const ParameterInfo& info, juce::Component& widget, const juce::Path& shape = {});

    /** The font of Label and combo box faces: the default font, or the typeface of the
        FontFace resource, of height max (h - 4, 8) * 0.75. */
    static juce::Font makeWidgetFont (const juce::String& fontFace, int parameterHeight);

    //==============================================================================
    // Handlers installed into widgets' callback members.
    std::function<void (const juce::MouseEvent&)> onClickableLabelMouseUp (const juce::String& parameterId);

    /** The one behaviour of the momentary buttons' click handlers: the help bubble, then
        the value 0. */
    std::function<void()> onMomentaryButtonClick (const juce::String& parameterId,
                                                  const juce::String& helpText,
                                                  juce::Component& widget);

    std::function<void()> onCustomComboBoxChange (const juce::String& parameterId, TvoCustomComboBox& comboBox);

    std::function<void (float, float)> onPadXYChange (const juce::String& parameterIdX, const juce::String& parameterIdY);
    std::function<void (int)> onImgSlideSelectorChange (const juce::String& parameterId, TvoImageSlideSelector& selector);
    std::function<void (int)> onRollerBoxChange (const juce::String& parameterId);

    void forwardTabChange (int tabIndex, const juce::String& tabName);

    void forwardIncludedValue (const juce::String& code, const juce::String& parameterId, double value);
    void forwardIncludedMidiMessage (const juce::MidiMessage& message);
    void forwardIncludedTabChange (int tabIndex, const juce::String& tabName);

    /** The description texts of this engine and of the engines that include it, the
        outermost first: an Include of any of them would never end. */
    juce::StringArray descriptionChain;

    /** The typeface of a FontFace resource, made once per engine (nullptr when the
        resource is missing or holds no font): FreeType keeps every face in one list, so
        a face per widget makes each further one slower to open and to close. */
    juce::Typeface::Ptr getResourceTypeface (const juce::String& fontFace);
    std::map<const void*, juce::Typeface::Ptr> resourceTypefaces;

    //==============================================================================
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void handleNoteOn (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginUI)
};

//==============================================================================
// Shared by the element-type builders, which live in one file per family.
template <typename Widget, typename Owned>
Widget* PluginUI::placeWidget (juce::OwnedArray<Owned>& list, std::unique_ptr<Widget> widget,
                               const ParameterInfo& info, Naming naming)
{
    auto* placed = widget.get();
    list.add (widget.release());
    info.panel.addAndMakeVisible (placed);
    placed->setComponentID (info.id);

    if (naming == Naming::nameAndTitle)
        placed->setName (info.label);

    if (naming != Naming::none)
        placed->setTitle (info.title);

    placed->setBounds (info.x, info.y, info.width, info.height);
    return placed;
}
