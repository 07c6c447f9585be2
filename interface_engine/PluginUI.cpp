/*
 * Builds an interface from an XML description and carries values both ways between its widgets and
 * the code that owns it. ParseXmlUI reads the product attributes, then hands panels to parsePanel
 * and their parameters to parseParameter, which picks a build method from a table by type name.
 * Widgets are known by component ID from then on: Update pushes a value in to those with a
 * matching ID, and the listener methods and stored lambdas send changes out through valueCallback
 * with productCode. The engine's lists own the components, while panels and tabs merely refer to
 * them. Positions depend on lastBounds, so the order of parameters matters.
 */
#include "PluginUI.h"

#include "common/FontResource.h"
#include "common/KeptMouseCursors.h"
#include "description/DescriptionValues.h"
#include "common/XmlInputGuard.h"
#include "Platform/Platform.h"

#include <cmath>
#include <limits>

//==============================================================================
PluginUI::TvoTabbedComponent::TvoTabbedComponent()
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
}

PluginUI::TvoTabbedComponent::~TvoTabbedComponent() = default;

// JUCE calls this on a change of tab. The callback is the lambda set in the PluginUI constructor,
// which passes the change on to forwardTabChange.
void PluginUI::TvoTabbedComponent::currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName)
{
    if (tabChangedCallback)
        tabChangedCallback (newCurrentTabIndex, newCurrentTabName);
}

// Names are compared exactly and the search stops at the first match, so of two tabs with the same
// name the later one can't be reached here.
juce::Component* PluginUI::TvoTabbedComponent::getTabContentComponentByTabName (const juce::String& name)
{
    const auto names = getTabNames();

    for (int i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return getTabContentComponent (i);

    return nullptr;
}

//==============================================================================
PluginUI::ClickableLabel::ClickableLabel (const juce::String& labelName, const juce::String& labelText)
    : juce::Label (labelName, labelText)
{
    setMouseCursor (KeptMouseCursors::get (juce::MouseCursor::PointingHandCursor));
}

PluginUI::ClickableLabel::~ClickableLabel() = default;

// The base class's mouseUp is not called, so a click goes to the callback and never opens the
// label's own text editor.
void PluginUI::ClickableLabel::mouseUp (const juce::MouseEvent& event)
{
    if (mouseUpCallback)
        mouseUpCallback (event);
}

//==============================================================================
PluginUI::PluginUI()
{
    // The tab component exists before anything else because parsing sets its depth and indent and
    // adds tabs to it without checking for null.
    tabbedComponent = std::make_unique<TvoTabbedComponent>();
    addAndMakeVisible (*tabbedComponent);
    tabbedComponent->setColour (juce::TabbedComponent::outlineColourId, juce::Colour (0x00000000));
    // Connected before any tab exists: JUCE selects the first tab added and reports that change
    // from inside addTab.
    tabbedComponent->tabChangedCallback = [this] (int index, const juce::String& name) { forwardTabChange (index, name); };

    lookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFFA0A0A8));
    lookAndFeel.setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF000000));
    lookAndFeel.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFA101010));
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xFA101010));
    // Child components without a look of their own find this one through their parents, so widgets
    // need no call of their own to get these colours.
    setLookAndFeel (&lookAndFeel);

    lookAndFeel.setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0xFF2D0F02));
    lookAndFeel.setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xFFE2DD20));
    lookAndFeel.setColour (juce::TooltipWindow::textColourId, juce::Colour (0xFF101010));

    tooltipWindow.setLookAndFeel (&lookAndFeel);
    // As a child of the engine the tooltip window draws its tips inside the engine's area. Without
    // a parent, JUCE would open a desktop window for them.
    addAndMakeVisible (tooltipWindow);

    // The tip hears the presses of the engine's own widgets instead of the desktop's.
    juce::Desktop::getInstance().removeGlobalMouseListener (&tooltipWindow);
    // The true asks for events from nested children as well. Without it, presses on widgets inside
    // the panels would not reach tipDismisser.
    addMouseListener (&tipDismisser, true);
}

PluginUI::~PluginUI()
{
    // Members then go in reverse order of declaration: the help bubble, the tooltip
    // window, the widget lists from the last to the first (included engines before this
    // one's panels), then the keyboard state, the engine's own hold on the look-and-feel
    // (lookAndFeelRelease), the look-and-feel and the tab component, which holds only
    // weak references to its contents. Widgets given lookAndFeel are all deleted before
    // it; a knob lets go of its own look-and-feel itself.
    removeMouseListener (&tipDismisser);
    tooltipWindow.setLookAndFeel (nullptr);
}

//==============================================================================
void PluginUI::paint (juce::Graphics&)
{
}

// A size set while the engine is hidden does not reach the tab component. Its bounds follow on a
// resize that happens while the engine is visible.
void PluginUI::resized()
{
    if (isVisible())
        tabbedComponent->setBounds (0, 0, getWidth(), getHeight());
}

//==============================================================================
void PluginUI::ParseXmlUI (const juce::String& xmlText)
{
    // Descriptions may come from anywhere: JUCE's parser must not see one that can
    // crash it or make it loop.
    const auto root = XmlInputGuard::parse (xmlText);
    // The text joins the chain whether or not it parsed, and before any widget is built, so code
    // running during this parse finds the description already there.
    descriptionChain.add (xmlText);

    // A refused or malformed text gives a null root. Returning here leaves the product data, size
    // and panels as they were.
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("Product"))
        return;

    constexpr auto limit = PositionExpression::maximumNumber;

    // The lambdas and listener methods read productCode when they fire, not when the widget is
    // made, so a later parse changes the code sent by widgets that already exist.
    productCode = root->getStringAttribute ("Code");
    productName = root->getStringAttribute ("Name");
    productWidth = DescriptionValues::readPlainInteger (root->getStringAttribute ("Width", "640"), limit);
    productHeight = DescriptionValues::readPlainInteger (root->getStringAttribute ("Height", "480"), limit);

    // Without the attribute, or with a negative result, the bar keeps the depth it had. A depth of
    // 0 is accepted and leaves no room for tab buttons.
    if (root->hasAttribute ("TabHeight"))
        if (const auto depth = DescriptionValues::readPlainInteger (root->getStringAttribute ("TabHeight"), limit); depth >= 0)
            tabbedComponent->setTabBarDepth (depth);

    tabbedComponent->setIndent (DescriptionValues::readPlainInteger (root->getStringAttribute ("Indent", "0"), limit));
    // The size must be set before the panels are parsed: parseParameter passes getBounds() to the
    // position expressions, which would otherwise be worked out against the old size.
    setSize (productWidth, productHeight);

    const juce::XmlElement* mainWindow = nullptr;

    // The first MainWindow found is used, in any letter case, and later ones are ignored.
    for (auto* child : root->getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("MainWindow"))
        {
            mainWindow = child;
            break;
        }
    }

    // A product without a MainWindow still sets its code, name, size and tab settings, but adds no
    // panels.
    if (mainWindow == nullptr)
        return;

    // The list may already hold panels from an earlier parse, so the count before is kept and the
    // difference tells how many this description added.
    const auto panelsBefore = panels.size();

    // The tag is matched exactly here, unlike Product and MainWindow: an element written "panel"
    // is skipped.
    for (auto* child : mainWindow->getChildIterator())
        if (child->getTagName() == "Panel")
            parsePanel (*child);

    // A single new panel needs no tab bar, and this overrides TabHeight. With two panels already
    // there and one added, 3 - 2 is 1 and the bar goes. A panel with an empty name counts too, but
    // a settings panel left out by parsePanel does not.
    if (panels.size() - panelsBefore == 1)
        tabbedComponent->setTabBarDepth (0);
}

void PluginUI::parsePanel (const juce::XmlElement& panelElement)
{
    // The audio and MIDI settings panel is built in the standalone application alone. Returning
    // before panels.add keeps it out of the count that decides on the tab bar.
    if (panelElement.getStringAttribute ("SpecialFunction") == "AudioMidiSettings"
         && ! Platform::runsInStandaloneApplication())
        return;

    const auto name = panelElement.getStringAttribute ("Name");

    // The panels list owns the component. The false passed to addTab below tells the tab component
    // not to delete it, which would otherwise free it twice.
    auto* panel = panels.add (std::make_unique<juce::Component> (panelElement.getStringAttribute ("ID")));
    panel->setDescription ("Panel: " + name);

    // The tab bar makes no button for an empty name but would still keep the content,
    // and every later tab would then show the content of the one before it. Such a
    // panel is built, but not made a tab.
    if (name.isNotEmpty())
        tabbedComponent->addTab (name, DescriptionValues::readColour (panelElement.getStringAttribute ("Color", "0xFF202020")),
                                 panel, false);

    int size = 0;

    // The background is added before any parameter, so it lies behind the widgets. It keeps the
    // picture's own size at the top left corner and is not stretched to the panel. A name that
    // matches no resource leaves the panel plain.
    if (const auto* data = DescriptionValues::findResource (panelElement.getStringAttribute ("Background"), size))
    {
        const auto picture = juce::ImageCache::getFromMemory (data, size);
        auto* image = panelImages.add (std::make_unique<juce::ImageComponent>());
        image->setImage (picture, juce::RectanglePlacement::centred);
        image->setBounds (0, 0, picture.getWidth(), picture.getHeight());
        panel->addAndMakeVisible (image);
    }

    // Parameters are built in document order, which decides both what "last" means in a position
    // and which widget lies in front of another.
    for (auto* child : panelElement.getChildIterator())
        if (child->getTagName() == "Parameter")
            parseParameter (*panel, *child);
}

// True means the parameter must not be built. The first Restriction child decides, and a parameter
// without one is kept.
bool PluginUI::isRemovedByRestriction (const juce::XmlElement& parameter) const
{
    const juce::XmlElement* restriction = nullptr;

    for (auto* child : parameter.getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("Restriction"))
        {
            restriction = child;
            break;
        }
    }

    if (restriction == nullptr)
        return false;

    // The words that hold for this run, in one string. In the standalone application it starts
    // with "Standalone ", and in a plug-in it is the platform word alone.
    const auto conditions = (Platform::runsInStandaloneApplication() ? juce::String ("Standalone ") : juce::String())
                              + Platform::getPlatformWord();

    // A token matches when it occurs anywhere inside the conditions, with case respected.
    // "Standalone" matches in the standalone application, "standalone" does not. One matching
    // token is enough.
    const auto anyMatches = [&conditions] (const juce::String& list)
    {
        juce::StringArray tokens;
        tokens.addTokens (list, " \n\r\t", "\"");

        for (const auto& token : tokens)
            if (conditions.contains (token.trim()))
                return true;

        return false;
    };

    const auto showIf = restriction->getStringAttribute ("ShowIf");

    // An empty or absent ShowIf sets no condition. ShowIf="Standalone" in a plug-in finds no
    // match, so the parameter is removed.
    if (showIf.isNotEmpty() && ! anyMatches (showIf))
        return true;

    // HideIf is still asked after ShowIf has matched, so it wins when both apply. An absent HideIf
    // gives no tokens and therefore false, which keeps the parameter.
    return anyMatches (restriction->getStringAttribute ("HideIf"));
}

void PluginUI::parseParameter (juce::Component& panel, const juce::XmlElement& parameter)
{
    // This comes before lastBounds is touched, so a removed parameter leaves no trace and "last"
    // in the next one means the parameter before it.
    if (isRemovedByRestriction (parameter))
        return;

    // The info refers to the panel and the XML element and lasts for this call. Anything a widget
    // needs later, such as the ID in a callback, has to be copied out of it.
    ParameterInfo info { panel, parameter };
    info.id = parameter.getStringAttribute ("ID");
    info.label = parameter.getStringAttribute ("Label");
    info.labelColour = DescriptionValues::readColour (parameter.getStringAttribute ("LabelColor", "0xFFFFFFFF"));
    info.labelSize = parameter.getStringAttribute ("LabelSize", "15").getDoubleValue();
    info.type = parameter.getStringAttribute ("Type");
    info.title = parameter.getStringAttribute ("Title");
    info.helpText = parameter.getStringAttribute ("HelpText");

    // HelpText goes before Title, and Title before Label. With HelpText "Sets the tone", Title
    // "Tone" and Label "T" the title becomes "Sets the tone"; with the label alone it becomes "T".
    if (info.helpText.isNotEmpty())
        info.title = info.helpText;
    else if (info.title.isEmpty())
        info.title = info.label;

    // Each result is stored at once: "last" on the next axis already sees it.
    const auto engineBounds = getBounds();
    // The first argument is the axis, 0 for horizontal and 1 for vertical. The bounds are stored
    // before the type is looked up, so a parameter of unknown type builds nothing but still moves
    // "last" for the next one.
    lastBounds.x = info.x = PositionExpression::evaluatePosition (0, parameter.getStringAttribute ("PosX", "5"), engineBounds, lastBounds);
    lastBounds.y = info.y = PositionExpression::evaluatePosition (1, parameter.getStringAttribute ("PosY", "5"), engineBounds, lastBounds);
    lastBounds.width = info.width = PositionExpression::evaluateSize (0, parameter.getStringAttribute ("Width", "64"), engineBounds, lastBounds);
    lastBounds.height = info.height = PositionExpression::evaluateSize (1, parameter.getStringAttribute ("Height", "32"), engineBounds, lastBounds);

    // A group is not in the type table and has neither a value range nor a shadow, so it is built
    // and left here.
    if (info.type == "Group")
    {
        buildGroup (info);
        return;
    }

    // Text that is not a number reads as 0, so a default such as Max's 1 applies when the
    // attribute is absent, not when it is unreadable.
    info.minimum = parameter.getStringAttribute ("Min", "0").getDoubleValue();
    info.maximum = parameter.getStringAttribute ("Max", "1").getDoubleValue();
    info.step = parameter.getStringAttribute ("Step", "0").getDoubleValue();
    info.defaultValue = parameter.getStringAttribute ("Default", "0").getDoubleValue();

    // The order is colour, radius, x offset, y offset: "0xFF000000,8,2,3" gives a radius of 8 and
    // an offset of 2 and 3. JUCE returns an empty string for an index past the end, so a shorter
    // list does not read out of bounds.
    if (const auto shadow = parameter.getStringAttribute ("Shadow"); shadow.isNotEmpty())
    {
        juce::StringArray parts;
        parts.addTokens (shadow, ",", "");

        constexpr auto limit = PositionExpression::maximumNumber;
        info.hasShadow = true;
        info.shadowColour = DescriptionValues::readColour (parts[0]);
        info.shadowRadius = DescriptionValues::readPlainInteger (parts[1], limit);
        info.shadowOffset = { DescriptionValues::readPlainInteger (parts[2], limit),
                              DescriptionValues::readPlainInteger (parts[3], limit) };
    }

    const auto* elementType = findElementType (info.type);

    // An unknown type is passed over silently and parsing goes on with the next parameter.
    if (elementType == nullptr)
        return;

    // ToggleButton is the one table entry that is built without a child element of its own. For
    // the others a missing element ends the build, so their build methods can rely on
    // widgetElement not being null.
    if (elementType->needsWidgetElement)
    {
        // Only the widget element is found ignoring case; "Slider" may be written "slider".
        for (auto* child : parameter.getChildIterator())
        {
            if (child->getTagName().equalsIgnoreCase (info.type))
            {
                info.widgetElement = child;
                break;
            }
        }

        if (info.widgetElement == nullptr)
            return;
    }

    // The table holds pointers to member functions, hence the call through this.
    if (elementType->build != nullptr)
        (this->*(elementType->build)) (info);
}

// The result points into a static table, so it stays valid after the call and must not be deleted.
// Null means the type is unknown.
const PluginUI::ElementType* PluginUI::findElementType (const juce::String& type)
{
    // Compared exactly, in this order. A type whose widget class is not part of the
    // library yet is known here but builds nothing.
    static const ElementType table[] =
    {
        { "ImgKnob",          &PluginUI::buildImgKnob,       true },
        { "ImgButton",        &PluginUI::buildImgButton,     true },
        { "SquareButton",     &PluginUI::buildSquareButton,  true },
        { "SVGButton",        &PluginUI::buildSVGButton,     true },
        { "SingleImgButton",  &PluginUI::buildSingleImgButton, true },
        { "ImgSlider",        &PluginUI::buildImgSlider,     true },
        { "Slider",           &PluginUI::buildSlider,        true },
        { "CustomSlider",     &PluginUI::buildCustomSlider,  true },
        { "CustomKnob",       &PluginUI::buildCustomKnob,    true },
        { "ComboBox",         &PluginUI::buildComboBox,      true },
        { "CustomComboBox",   &PluginUI::buildCustomComboBox, true },
        { "ToggleButton",     &PluginUI::buildToggleButton,  false },
        { "RadioButton",      &PluginUI::buildRadioButton,   true },
        { "TextButton",       &PluginUI::buildTextButton,    true },
        { "Label",            &PluginUI::buildLabel,         true },
        { "PadXY",            &PluginUI::buildPadXY,         true },
        { "NeedleVuMeter",    &PluginUI::buildNeedleVuMeter, true },
        { "Keyboard",         &PluginUI::buildKeyboard,      true },
        { "HtmlView",         &PluginUI::buildHtmlView,      true },
        { "CustomWebBrowser", &PluginUI::buildCustomWebBrowser, true },
        { "TableList",        &PluginUI::buildTableList,     true },
        { "ImgSlideSelector", &PluginUI::buildImgSlideSelector, true },
        { "TextField",        &PluginUI::buildTextField,     true },
        { "TextEditor",       &PluginUI::buildTextEditor,    true },
        { "vuMeter",          &PluginUI::buildVuMeter,       true },
        { "vuMeter3",         &PluginUI::buildVuMeter3,      true },
        { "ImgAnimation",     &PluginUI::buildImgAnimation,  true },
        { "SlideMenu",        &PluginUI::buildSlideMenu,     true },
        { "RockerSwitch",     &PluginUI::buildRockerSwitch,  true },
        { "LED",              &PluginUI::buildLED,           true },
        { "Include",          &PluginUI::buildInclude,       true },
        { "RollerBox",        &PluginUI::buildRollerBox,     true },
    };

    for (const auto& entry : table)
        if (type == entry.name)
            return &entry;

    return nullptr;
}

//==============================================================================
void PluginUI::buildGroup (ParameterInfo& info)
{
    auto group = std::make_unique<TvoCustomGroupComponent> (info.id, info.label);
    group->setTextLabelPosition (juce::Justification::left);
    // Style 0 stays for "Classic" and for any word not recognised below.
    group->style = 0;

    const auto style = info.parameter.getStringAttribute ("Style", "Classic");

    // Tested before Framed, so a style naming both, such as "Custom Framed", becomes 1.
    if (style.containsIgnoreCase ("Custom") || style.containsIgnoreCase ("Filled"))
        group->style = 1;
    else if (style.containsIgnoreCase ("Framed"))
        group->style = 2;

    group->setColour (juce::GroupComponent::textColourId, info.labelColour);
    // JUCE divides the colour parts by 1 + 0.8, so the default white label gives an outline of
    // about 141 per channel.
    group->setColour (juce::GroupComponent::outlineColourId, info.labelColour.darker (0.8f));

    if (info.parameter.getStringAttribute ("LabelPosition").containsIgnoreCase ("center"))
        group->setTextLabelPosition (juce::Justification::centred);

    // The list takes ownership and leaves the local pointer empty, so the rest works through
    // frame.
    auto* frame = groups.add (std::move (group));
    info.panel.addAndMakeVisible (frame);
    frame->setBounds (info.x, info.y, info.width, info.height);
    // The lookups by ID compare the component ID, which is separate from the component's name.
    frame->setComponentID (info.id);
}

//==============================================================================
juce::Label* PluginUI::addCaptionLabel (const ParameterInfo& info, juce::Component& widget,
                                        const juce::String& position, bool centred)
{
    auto* caption = labels.add (std::make_unique<juce::Label> (juce::String(), info.label));
    // The prefix keeps the caption apart from its widget: for "cutoff", getLabel finds the caption
    // as "label_for_cutoff", while a search for "cutoff" still gives the widget.
    caption->setComponentID ("label_for_" + info.id);
    caption->setColour (juce::Label::textColourId, info.labelColour);
    // The font keeps heights between 0.1 and 10000; limited first so that the
    // conversion to float is always defined. A new label has the default font already,
    // at the usual height of 15.
    if (const auto height = DescriptionValues::toFloatLimited (info.labelSize, 0.1f, 10000.0f);
        caption->getFont().getHeight() != height)
        caption->setFont (juce::Font (height));

    if (centred)
        caption->setJustificationType (juce::Justification::centred);

    info.panel.addAndMakeVisible (caption);
    // The caption goes above the widget for exactly "Top" and to its left for any other text,
    // including an empty one. Once attached, JUCE moves, shows and hides it together with the
    // widget.
    caption->attachToComponent (&widget, position != "Top");
    return caption;
}

void PluginUI::addDropShadow (const ParameterInfo& info, juce::Component& widget, const juce::Path& shape)
{
    // The shadower keeps to the shape given here. The list owns it, apart from the widget it
    // belongs to.
    if (info.hasShadow)
        dropShadowers.add (std::make_unique<TvoDropShadower> (widget, info.shadowColour, info.shadowRadius,
                                                              info.shadowOffset, shape));
}

juce::Font PluginUI::makeWidgetFont (const juce::String& fontFace, int parameterHeight)
{
    // Three quarters of the height left after a margin of 4, with a floor of 8 before scaling: a
    // height of 32 gives 28 * 0.75 = 21, and a height of 12 or less gives 6.
    const auto height = (float) juce::jmax (parameterHeight - 4, 8) * 0.75f;
    int size = 0;

    // A face that is not found, is empty or yields no typeface falls through to the default font
    // at the same height.
    if (const auto* data = DescriptionValues::findResource (fontFace, size); data != nullptr && size > 0)
        if (auto typeface = FontResource::createTypeface (data, (size_t) size))
            return juce::Font (typeface).withHeight (height);

    return juce::Font (height);
}

//==============================================================================
std::function<void (const juce::MouseEvent&)> PluginUI::onClickableLabelMouseUp (const juce::String& parameterId)
{
    // The ID is copied because the XML it came from is gone by the time of a click. valueCallback
    // is tested at the click, so it may be set after parsing. A click has no value of its own and
    // sends 0.
    return [this, parameterId] (const juce::MouseEvent&)
    {
        if (valueCallback)
            valueCallback (productCode, parameterId, 0.0);
    };
}

std::function<void()> PluginUI::onCustomComboBoxChange (const juce::String& parameterId, TvoCustomComboBox& comboBox)
{
    // The box is held by reference and read when the function runs, so it reports the current
    // selection. The box and the engine must both outlive the function.
    return [this, parameterId, &comboBox]
    {
        if (valueCallback)
            valueCallback (productCode, parameterId, (double) comboBox.selectedId);
    };
}

std::function<void()> PluginUI::onMomentaryButtonClick (const juce::String& parameterId,
                                                        const juce::String& helpText,
                                                        juce::Component& widget)
{
    return [this, parameterId, helpText, &widget]
    {
        // The bubble goes up before the callback runs. The engine has one helpBubble, so a further
        // click replaces the bubble still showing.
        if (helpText.isNotEmpty())
            showBubbleMessage (widget, helpText, helpBubble);

        if (valueCallback)
            valueCallback (productCode, parameterId, 0.0);
    };
}

void PluginUI::forwardTabChange (int tabIndex, const juce::String& tabName)
{
    // The tab component reaches the callback through this method, so one assigned or replaced
    // after construction is still the one called.
    if (tabChangedCallback)
        tabChangedCallback (tabIndex, tabName);
}

void PluginUI::showBubbleMessage (juce::Component& target, const juce::String& text,
                                  std::unique_ptr<juce::BubbleMessageComponent>& holder)
{
    // The old bubble is deleted before the new one is made. Assignment alone would build the
    // second while the first still existed.
    holder.reset();
    holder = std::make_unique<juce::BubbleMessageComponent>();
    holder->setColour (juce::BubbleComponent::backgroundColourId, juce::Colours::white.darker (0.1f).withAlpha ((juce::uint8) 0xE6));
    holder->setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xFF000000));
    holder->setTitle (text);
    holder->setAlwaysOnTop (true);
    // The bubble needs a desktop window or a parent before showAt, which works out its position
    // from that. As a window of its own it may reach beyond the engine's edges.
    holder->addToDesktop (0);

    juce::AttributedString attributed;
    attributed.append (text, juce::Font (16.0f, juce::Font::plain), juce::Colours::black);
    attributed.setJustification (juce::Justification::centred);
    attributed.setWordWrap (juce::AttributedString::byWord);

    // It hides after 5000 ms. JUCE's default leaves deletion to the holder, so the hidden bubble
    // stays allocated until the next message or the end of the holder.
    holder->showAt (&target, attributed, 5000);
}

//==============================================================================
void PluginUI::sliderValueChanged (juce::Slider* slider)
{
    // The component ID serves as the parameter ID, so a slider must have been given its ID before
    // its changes mean anything to the receiver.
    if (valueCallback)
        valueCallback (productCode, slider->getComponentID(), slider->getValue());
}

void PluginUI::buttonClicked (juce::Button* button)
{
    // A button reports its toggle state as 1 or 0, the form Update reads back.
    if (valueCallback)
        valueCallback (productCode, button->getComponentID(), button->getToggleState() ? 1.0 : 0.0);
}

void PluginUI::comboBoxChanged (juce::ComboBox* comboBox)
{
    if (valueCallback)
        valueCallback (productCode, comboBox->getComponentID(), (double) comboBox->getSelectedId());
}

void PluginUI::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    // While suppressMidiOutput is set, changes in the keyboard state send no message, so notes can
    // be shown on the keys without being played out again.
    if (! suppressMidiOutput && midiMessageCallback)
        midiMessageCallback (juce::MidiMessage::noteOn (midiChannel, midiNoteNumber, velocity));
}

void PluginUI::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    if (! suppressMidiOutput && midiMessageCallback)
        midiMessageCallback (juce::MidiMessage::noteOff (midiChannel, midiNoteNumber, velocity));
}

//==============================================================================
void PluginUI::Update (const juce::String& id, double value, juce::NotificationType notification)
{
    // Values other than 1 and 0 are on when above 0, as a Default is.
    const auto on = value > 0.0;

    // The loops do not stop at a match: widgets sharing an ID all take the value, whatever their
    // kind. With a notification that reaches listeners, a change made here can come back out
    // through valueCallback.
    for (auto* button : imgButtons)
        if (button->getComponentID() == id)
            button->setToggleState (on, notification);

    for (auto* button : toggleButtons)
        if (button->getComponentID() == id)
            button->setToggleState (on, notification);

    for (auto* button : textButtons)
        if (button->getComponentID() == id)
            button->setToggleState (on, notification);

    // A value that is not a number would reach the sliders' drawing as a position.
    const auto isNumber = ! std::isnan (value);

    // A NaN leaves knobs and sliders at their present value, whereas the buttons above treat it as
    // off, since NaN > 0 is false.
    for (auto* knob : imgKnobs)
        if (isNumber && knob->getComponentID() == id)
            knob->setValue (value, notification);

    for (auto* slider : imgSliders)
        if (isNumber && slider->getComponentID() == id)
            slider->setValue (value, notification);

    for (auto* slider : sliders)
        if (isNumber && slider->getComponentID() == id)
            slider->setValue (value, notification);

    // Selections are whole-number IDs, so the value is converted before it is set.
    for (auto* comboBox : comboBoxes)
        if (comboBox->getComponentID() == id)
            comboBox->setSelectedId (DescriptionValues::truncateToInt (value), notification);

    for (auto* comboBox : customComboBoxes)
        if (comboBox->getComponentID() == id)
            comboBox->setSelectedId (DescriptionValues::truncateToInt (value));

    // A double beyond float's range has no float value: it is brought inside first (NaN
    // to the lowest, shown as empty). The meters hold the rest inside their own ranges.
    const auto meterValue = DescriptionValues::toFloatLimited (value, std::numeric_limits<float>::lowest(),
                                                               std::numeric_limits<float>::max());

    for (auto* meter : needleVuMeters)
        if (meter->getComponentID() == id)
            meter->setValue (meterValue);

    // The selector moves only if the value belongs to another slide, so repeating a value starts
    // no new move.
    for (auto* selector : imgSlideSelectors)
        if (selector->getComponentID() == id)
            if (const auto slide = selector->getSlideForValue (value); slide != selector->currentSlide)
                selector->moveToSlide (slide);

    for (auto* animation : imgAnimations)
        if (animation->getComponentID() == id)
            animation->setValue (meterValue);

    for (auto* meter : vuMeters)
        if (meter->getComponentID() == id)
            meter->setValue (meterValue);

    for (auto* meter : vuMeters3)
        if (meter->getComponentID() == id)
            meter->setValue (meterValue);

    // The level is a brightness: kept within 0...1, a value that is not a number gives 0.
    const auto level = DescriptionValues::toFloatLimited (value, 0.0f, 1.0f);

    // The level is a plain field, so the repaint has to be requested here. A value of 1.7 lights
    // the LED at 1, and -2 gives 0.
    for (auto* led : leds)
    {
        if (led->getComponentID() == id)
        {
            led->level = level;
            led->repaint();
        }
    }

    for (auto* rollerBox : rollerBoxes)
        if (rollerBox->getComponentID() == id)
            rollerBox->setSelectedId (DescriptionValues::truncateToInt (value));

    // Included engines get the original value, not one of the limited copies, and apply the same
    // conversions themselves, down through any engines they include in turn.
    for (auto* included : includedUIs)
        included->Update (id, value, notification);
}

// Looks at the direct children of the panels and no deeper. On a duplicate ID the earlier panel
// wins, and within a panel the child lying further back.
juce::Component* PluginUI::getChildComponentByID (const juce::String& id)
{
    for (auto* panel : panels)
        for (auto* child : panel->getChildren())
            if (child->getComponentID() == id)
                return child;

    return nullptr;
}

// Follows a single path downwards instead of searching the whole tree. With index 0 it searches
// the parent's children, then those of its child 0, then those of that component's child 1, and so
// on.
juce::Component* PluginUI::getChildComponentByID (const juce::String& id, juce::Component* parent, int index)
{
    for (;;)
    {
        // A null parent stands for the engine itself.
        auto* container = parent != nullptr ? parent : this;

        for (auto* child : container->getChildren())
            if (child->getComponentID() == id)
                return child;

        // Ends the walk when the container has no child at this index, which includes an empty
        // container at index 0. Since the other passes go one level down, the loop cannot run
        // forever.
        if (index >= container->getNumChildComponents())
            return nullptr;

        if (index < 0)
        {
            // Every pass with a negative index searches this engine again and finds
            // nothing new, so they are skipped: the chain starts over from the engine.
            parent = nullptr;
            index = 0;
            continue;
        }

        // The index grows with the depth, so the next level is left through its next child along,
        // not its first.
        parent = container->getChildComponent (index);
        ++index;
    }
}

// This engine's own labels are searched before those of included engines, so on a duplicate ID the
// outer one is returned. The included ones search their own included engines in the same way.
juce::Label* PluginUI::getLabel (const juce::String& id)
{
    for (auto* label : labels)
        if (label->getComponentID() == id)
            return label;

    for (auto* included : includedUIs)
        if (auto* label = included->getLabel (id))
            return label;

    return nullptr;
}

void PluginUI::ShowHideChildComponentList (const juce::StringArray& ids, juce::Component* parent,
                                           bool show, int fadeDurationMs)
{
    // The desktop's animator runs the fades after this method has returned.
    auto& animator = juce::Desktop::getInstance().getAnimator();

    for (const auto& id : ids)
    {
        // An ID found nowhere on the path is skipped and the rest of the list still runs. The
        // search gives one component per ID, so a second one with the same ID keeps its state.
        if (auto* component = getChildComponentByID (id, parent, 0))
        {
            // The fades change visibility as well as opacity: fadeIn makes a hidden component
            // visible, and fadeOut leaves it hidden.
            if (show)
                animator.fadeIn (component, fadeDurationMs);
            else
                animator.fadeOut (component, fadeDurationMs);
        }
    }
}
