#include "TvoHtmlTextEdit.h"

#include "ResourceTable.h"
#include "common/FontResource.h"
#include "common/TextContrast.h"
#include "Platform/Platform.h"

#include <cmath>

//==============================================================================
/** Hands the parser's runs to the editor. Neighbouring runs of one font and colour are
    gathered and inserted at once: every insertion makes the editor lay out its whole
    text again, so inserting run by run would cost time growing with the square of the
    document. */
class TvoHtmlTextEdit::EditorWriter final : public HtmlTextParser::Output
{
public:
    explicit EditorWriter (TvoHtmlTextEdit& v) : view (v) {}

    ~EditorWriter() override
    {
        flush();
    }

    void appendText (const HtmlTextParser::Text& text, const HtmlTextParser::FontSpec& font, juce::Colour colour) override
    {
        if (! pending.empty() && (font != pendingFont || colour != pendingColour))
            flush();

        pendingFont = font;
        pendingColour = colour;
        pending += text;
    }

    juce::Image findPicture (const juce::String& name) override
    {
        // Pictures come from the embedded resources only: they are part of the program,
        // so their bytes can be trusted to JUCE's decoders.
        int size = 0;
        const auto resourceName = HtmlTextParser::toResourceName (name);
        const auto* data = resourceName.isNotEmpty() ? BinaryData::getNamedResource (resourceName.toRawUTF8(), size) : nullptr;

        if (data == nullptr || size <= 0)
            return {};

        return juce::ImageCache::getFromMemory (data, size);
    }

    void placePicture (const juce::String& name, const juce::Image& picture, int width, int height, int lineHeight) override
    {
        flush();

        auto* textArea = view.getTextArea();

        if (textArea == nullptr)
            return;

        auto component = std::make_unique<juce::ImageComponent> (name);
        component->setImage (picture, juce::RectanglePlacement::centred);
        component->setBounds (view.editor->getLeftIndent(), view.editor->getTextHeight() - 2 * lineHeight, width, height);
        textArea->addAndMakeVisible (*component);
        view.images.add (component.release());
    }

    void flush()
    {
        if (pending.empty())
            return;

        auto& editor = *view.editor;
        const juce::String text (juce::CharPointer_UTF32 (pending.c_str()));
        const auto font = view.makeFont (pendingFont);
        const auto start = editor.getTotalNumChars();

        editor.setFont (font);

        if (editor.findColour (juce::TextEditor::textColourId) != pendingColour)
            editor.setColour (juce::TextEditor::textColourId, pendingColour);

        editor.setCaretPosition (start);
        editor.insertTextAtCaret (text);
        view.sections.push_back ({ start, editor.getTotalNumChars(), font, pendingColour });
        pending.clear();
    }

private:
    TvoHtmlTextEdit& view;
    HtmlTextParser::Text pending;
    HtmlTextParser::FontSpec pendingFont;
    juce::Colour pendingColour;
};

//==============================================================================
TvoHtmlTextEdit::TvoHtmlTextEdit()
    : editor (std::make_unique<juce::TextEditor>())
{
    editor->setReadOnly (true);
    editor->setMultiLine (true, true);
    editor->setScrollbarsShown (false);
    editor->setPopupMenuEnabled (false);
    editor->setLineSpacing (1.1f);
    editor->setIndents (5, 20);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));

    const auto background = editor->findColour (juce::TextEditor::backgroundColourId);
    const auto highlight = editor->findColour (juce::TextEditor::highlightColourId);
    editor->setColour (juce::TextEditor::highlightColourId, TextContrast::textColourFor (background));
    editor->setColour (juce::TextEditor::highlightedTextColourId, TextContrast::textColourFor (highlight));

    addAndMakeVisible (*editor);

    // The view's own events arrive through its overrides; those of the editor, its text
    // area, the cover and the pictures through this listener.
    editor->addMouseListener (this, true);

    Reset (true);
    showLinkTips = true;
    mobileStyle = false;
    resized();
}

TvoHtmlTextEdit::~TvoHtmlTextEdit()
{
    editor->removeMouseListener (this);
    images.clear();
}

//==============================================================================
void TvoHtmlTextEdit::setMobileStyle (bool mobile)
{
    mobileStyle = mobile;

    if (mobile)
    {
        cover = std::make_unique<juce::Component>();
        editor->addAndMakeVisible (*cover);

        mobileViewport.setViewedComponent (editor.get(), false);
        mobileViewport.setScrollBarsShown (false, false, true, false);
        mobileViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
        addAndMakeVisible (mobileViewport);
    }

    resized();
}

void TvoHtmlTextEdit::setVerticalScrollBar (bool show)
{
    editor->setScrollbarsShown (show && ! mobileStyle);
    mobileViewport.setScrollBarsShown (show && mobileStyle, false, true, false);
}

void TvoHtmlTextEdit::Reset (bool resetStyle)
{
    parser.reset (resetStyle);
    images.clear();
    sections.clear();

    editor->clear();
    editor->setCaretPosition (0);

    if (resetStyle)
        applyCurrentStyle();
}

void TvoHtmlTextEdit::appendHtml (const juce::String& html)
{
    parser.linkColour = linkColour;

    {
        EditorWriter writer (*this);
        parser.parse (html, writer);
    }

    applyCurrentStyle();
    contentHeight = editor->getTextHeight();

    if (mobileStyle)
        resized();
}

const TvoHtmlTextEdit::Section* TvoHtmlTextEdit::findSection (int index) const noexcept
{
    const auto found = std::upper_bound (sections.begin(), sections.end(), index,
                                         [] (int i, const Section& s) { return i < s.end; });

    return found != sections.end() && found->start <= index ? &*found : nullptr;
}

//==============================================================================
juce::Font TvoHtmlTextEdit::makeFont (const HtmlTextParser::FontSpec& spec)
{
    const auto resourceName = HtmlTextParser::toResourceName (spec.name);
    auto known = typefaces.find (resourceName);

    if (known == typefaces.end())
    {
        int size = 0;
        const auto* data = resourceName.isNotEmpty() ? BinaryData::getNamedResource (resourceName.toRawUTF8(), size) : nullptr;
        const auto typeface = data != nullptr && size > 0 ? FontResource::createTypeface (data, (size_t) size) : nullptr;
        known = typefaces.emplace (resourceName, typeface).first;
    }

    if (known->second != nullptr)
    {
        // JUCE drops a font's typeface when bold or italic is asked for; a face from the
        // resources is kept as it is, and only underlining is added.
        juce::Font font (known->second);
        font.setHeight (spec.height);
        font.setUnderline ((spec.styleFlags & HtmlTextParser::underlineFlag) != 0);
        return font;
    }

    return juce::Font (spec.name, spec.height, spec.styleFlags);
}

void TvoHtmlTextEdit::applyCurrentStyle()
{
    editor->setFont (makeFont (parser.getAppliedFont()));
    editor->setColour (juce::TextEditor::textColourId, parser.getAppliedColour());
}

juce::Component* TvoHtmlTextEdit::getTextArea() const
{
    for (auto* child : editor->getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
            return viewport->getViewedComponent();

    return nullptr;
}

int TvoHtmlTextEdit::findTextIndex (const juce::MouseEvent& e) const
{
    // Whichever component the event came from, the editor's own coordinates are the
    // ones its text offset applies to.
    return editor->getTextIndexAt (e.getEventRelativeTo (editor.get()).getPosition());
}

void TvoHtmlTextEdit::hideLinkTip()
{
    if (linkTipVisible)
    {
        linkTipVisible = false;
        repaint();
    }
}

//==============================================================================
void TvoHtmlTextEdit::mouseMove (const juce::MouseEvent& e)
{
    if (editor->getMouseCursor() != juce::MouseCursor::NormalCursor)
    {
        editor->setMouseCursor (juce::MouseCursor::NormalCursor);
        linkTipVisible = false;
        repaint();
    }

    const auto index = findTextIndex (e);

    for (const auto& link : parser.getLinks())
    {
        if (link.start <= index && index < link.end)
        {
            editor->setMouseCursor (juce::MouseCursor::PointingHandCursor);

            if (HtmlTextParser::isWebAddress (link.url) && showLinkTips)
            {
                linkTipVisible = true;
                linkTipText = link.url;
                linkTipWidth = (int) std::ceil (linkTipFont.getStringWidthFloat (link.url)) + 10;
                linkTipPosition = e.getEventRelativeTo (this).getPosition() + juce::Point<int> (15, 15);
                repaint();
            }
        }
    }
}

void TvoHtmlTextEdit::mouseExit (const juce::MouseEvent& e)
{
    if (! getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
        hideLinkTip();
}

void TvoHtmlTextEdit::mouseUp (const juce::MouseEvent& e)
{
    // A drag that scrolled the mobile view is no click on what it started over.
    if (mobileStyle && e.getDistanceFromDragStart() > dragTolerance)
        return;

    const auto index = findTextIndex (e);

    for (const auto& link : parser.getLinks())
    {
        if (link.start <= index && index < link.end)
        {
            const auto url = link.url;

            if (HtmlTextParser::isWebAddress (url))
                Platform::openWebPage (url);
            else if (linkClickedCallback != nullptr)
                linkClickedCallback (url); // may reset or delete the view: nothing follows

            return;
        }
    }
}

void TvoHtmlTextEdit::paintOverChildren (juce::Graphics& g)
{
    if (! linkTipVisible)
        return;

    constexpr int tipHeight = 25;
    linkTipPosition.x = linkTipPosition.x < 0 ? 0 : std::min (linkTipPosition.x, getWidth() - linkTipWidth);
    linkTipPosition.y = linkTipPosition.y < 0 ? 0 : std::min (linkTipPosition.y, getHeight() - tipHeight);

    const juce::Rectangle<int> strip (linkTipPosition.x, linkTipPosition.y, linkTipWidth, tipHeight);
    g.setColour (juce::Colour (0xFFF5F5DC));
    g.fillRoundedRectangle (strip.toFloat(), 5.0f);
    g.setColour (juce::Colour (0xFF000000));
    g.setFont (linkTipFont);
    g.drawText (linkTipText, strip, juce::Justification::centred, true);
}

void TvoHtmlTextEdit::resized()
{
    const auto width = std::max (0, getWidth() - mobileViewport.getScrollBarThickness());

    // In the mobile style the editor's position is the viewport's scroll position.
    if (mobileStyle)
        editor->setSize (width, contentHeight);
    else
        editor->setBounds (0, 0, width, getHeight());

    if (cover != nullptr)
        cover->setBounds (editor->getLocalBounds());

    mobileViewport.setBounds (getLocalBounds());
}
