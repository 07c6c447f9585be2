#include "PluginUI.h"

#include "common/FontResource.h"
#include "description/DescriptionValues.h"

#include <algorithm>

// The view element types: table lists, text fields and editors, and included interfaces.

namespace
{
    constexpr auto sizeLimit = PositionExpression::maximumNumber;

    // Sizes and times read the way PositionExpression reads numbers, saturating, so that
    // a field's label width plus its editor width cannot overflow.
    int readWholeNumber (const juce::XmlElement& element, const char* name)
    {
        return DescriptionValues::readPlainInteger (element.getStringAttribute (name, "0"), sizeLimit);
    }

    int readSelectionMode (const juce::String& text)
    {
        if (text.equalsIgnoreCase ("Single"))
            return 1;

        if (text.equalsIgnoreCase ("Multi"))
            return 2;

        return 0;
    }

    /** The text of a description resource up to its first zero byte. */
    juce::String readDescriptionResource (const void* data, int size)
    {
        const auto* bytes = static_cast<const char*> (data);
        const auto length = (int) (std::find (bytes, bytes + size, '\0') - bytes);
        return DescriptionValues::decodeText (data, length);
    }
}

//==============================================================================
void PluginUI::buildTableList (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto headerHeight = readWholeNumber (element, "HeaderHeight");
    const auto rowHeight = readWholeNumber (element, "RowHeight");
    const auto selectionMode = readSelectionMode (element.getStringAttribute ("AllowSelection"));
    const auto mobileStyle = element.getBoolAttribute ("MobileStyle", false);
    const auto background = DescriptionValues::readColour (element.getStringAttribute ("BackgroundColor", "0xFF000000"));
    const auto readOnly = element.getBoolAttribute ("ReadOnly", false);
    const auto rowDragDelay = readWholeNumber (element, "RowDragDelay");

    // Configured while 0 x 0 with its table hidden: a hidden list box leaves its rows
    // alone on each setting, and lays them out once when shown at its real size.
    auto list = std::make_unique<TvoTableList>();
    list->table.setVisible (false);

    // Negative heights and delays are held at 0 by the widget; a row is at least 1 high.
    list->setHeaderHeight (headerHeight);
    list->setRowHeight (juce::jmax (0, rowHeight));

    list->selectionEnabled = selectionMode != 0;
    list->table.setRowSelectedOnMouseDown (selectionMode != 0);
    list->table.setMultipleSelectionEnabled (selectionMode == 2);

    list->setMobileStyle (mobileStyle);
    list->setBackgroundColour (background);
    list->readOnly = readOnly;
    list->setRowDragDelay (rowDragDelay);

    // A width of 0 or less gives the widget's default width, never an invisible column.
    for (auto* column : element.getChildIterator())
        if (column->getTagName() == "Column")
            list->addColumn (column->getStringAttribute ("Title"),
                             readWholeNumber (*column, "Width"),
                             column->getBoolAttribute ("Sortable", false),
                             column->getStringAttribute ("ToolTip"),
                             column->getBoolAttribute ("ReadOnly", false));

    list->table.updateContent();
    list->table.deselectAllRows();

    placeWidget (tableLists, std::move (list), info, Naming::titleOnly)->table.setVisible (true);
}

void PluginUI::buildTextField (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto labelWidth = readWholeNumber (element, "LabelWidth");
    const auto maxLength = readWholeNumber (element, "MaxLength");
    const auto restriction = element.getStringAttribute ("InputRestriction");

    auto field = std::make_unique<TextFieldWithLabel> (info.id, info.label, juce::String(), labelWidth, info.width, info.height);

    // The Parameter's width is the editor's: the field is as wide as caption and editor.
    const auto fieldWidth = field->getWidth();
    auto* placed = placeWidget (textFields, std::move (field), info, Naming::titleOnly);
    placed->setBounds (info.x, info.y, fieldWidth, info.height);

    // A negative length counts as no limit.
    placed->setInputRestrictions (maxLength, restriction);
}

void PluginUI::buildTextEditor (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto background = DescriptionValues::readColour (element.getStringAttribute ("Color", "0x00000000"));
    const auto textColour = element.getStringAttribute ("TextColor");
    const auto readOnly = element.getBoolAttribute ("ReadOnly", false);
    const auto multiline = element.getBoolAttribute ("Multiline", true);
    const auto maxLength = readWholeNumber (element, "MaxLength");
    const auto restriction = element.getStringAttribute ("InputRestriction");
    const auto position = element.getStringAttribute ("LabelPosition", "Top");
    const auto fontFace = element.getStringAttribute ("FontFace", "Verdana");
    const auto fontSize = element.getDoubleAttribute ("FontSize", 18.0);
    const auto text = info.parameter.getAllSubText().trim().removeCharacters ("\t");

    auto* editor = placeWidget (textEditors, std::make_unique<juce::TextEditor> (info.id), info, Naming::titleOnly);

    editor->setMultiLine (multiline, true);
    editor->setInputRestrictions (juce::jmax (0, maxLength), restriction);
    editor->setReturnKeyStartsNewLine (multiline && ! readOnly);
    editor->setReadOnly (readOnly);

    if (! multiline)
        editor->setIndents (4, 2);

    editor->setColour (juce::TextEditor::backgroundColourId, background);
    editor->setColour (juce::TextEditor::textColourId,
                       textColour.isNotEmpty() ? DescriptionValues::readColour (textColour) : background.contrasting (1.0f));

    // Limited first so that the conversion to float is always defined.
    const auto height = DescriptionValues::toFloatLimited (multiline ? fontSize : 0.8 * info.height, 0.1f, 10000.0f);
    const auto typeface = getResourceTypeface (fontFace);
    editor->setFont (typeface != nullptr ? juce::Font (typeface).withHeight (height) : juce::Font (height));
    editor->setText (text, false);

    addDropShadow (info, *editor);

    if (info.label.isNotEmpty())
        addCaptionLabel (info, *editor, position);
}

juce::Typeface::Ptr PluginUI::getResourceTypeface (const juce::String& fontFace)
{
    int size = 0;
    const auto* data = DescriptionValues::findResource (fontFace, size);

    if (data == nullptr || size <= 0)
        return nullptr;

    auto found = resourceTypefaces.find (data);

    // The resource may hold anything: only bytes that make a font give a typeface.
    if (found == resourceTypefaces.end())
        found = resourceTypefaces.emplace (data, FontResource::createTypeface (data, (size_t) size)).first;

    return found->second;
}

//==============================================================================
void PluginUI::buildInclude (ParameterInfo& info)
{
    const auto file = info.widgetElement->getStringAttribute ("File");
    int size = 0;
    const auto* data = DescriptionValues::findResource (file, size);

    if (data == nullptr || size <= 0)
        return;

    const auto description = readDescriptionResource (data, size);

    // A description that includes itself, directly or through others, would nest
    // engines until the stack ran out; so would a long enough chain.
    if (description.isEmpty() || descriptionChain.contains (description)
         || descriptionChain.size() > maximumIncludeDepth)
        return;

    auto nested = std::make_unique<PluginUI>();
    nested->descriptionChain = descriptionChain;

    // Laid out while the engine is still at 0, 0 with its own product size.
    nested->ParseXmlUI (description);

    auto* included = includedUIs.add (std::move (nested));
    info.panel.addAndMakeVisible (included);
    included->setComponentID (included->productName);
    included->setBounds (info.x, info.y, info.width, info.height);

    // Bounds of its own product size are no resize, yet its tab component, which it sizes
    // only while visible, has not been laid out.
    included->resized();

    included->valueCallback = [this] (const juce::String& code, const juce::String& parameterId, double value)
    {
        forwardIncludedValue (code, parameterId, value);
    };

    included->midiMessageCallback = [this] (const juce::MidiMessage& message) { forwardIncludedMidiMessage (message); };
    included->tabChangedCallback = [this] (int tabIndex, const juce::String& tabName) { forwardIncludedTabChange (tabIndex, tabName); };
}

void PluginUI::forwardIncludedValue (const juce::String& code, const juce::String& parameterId, double value)
{
    if (valueCallback)
        valueCallback (code, parameterId, value);
}

void PluginUI::forwardIncludedMidiMessage (const juce::MidiMessage& message)
{
    if (midiMessageCallback)
        midiMessageCallback (message);
}

void PluginUI::forwardIncludedTabChange (int tabIndex, const juce::String& tabName)
{
    if (tabChangedCallback)
        tabChangedCallback (tabIndex, tabName);
}
