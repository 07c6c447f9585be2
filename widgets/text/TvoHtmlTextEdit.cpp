#include "TvoHtmlTextEdit.h"

#include "ResourceTable.h"
#include "common/FontResource.h"
#include "common/KeptMouseCursors.h"
#include "common/TextContrast.h"
#include "Platform/Platform.h"

#include <cmath>

//==============================================================================
/** Hands the parser's runs to the editor.

    juce::TextEditor lays out its whole text again at every insertion, so inserting a
    long document run by run costs time growing with the square of its length. Two things
    keep it linear: neighbouring runs of one font and colour are inserted at once, and
    runs are inserted while the editor holds only a short chunk of the document. What the
    editor held before, and every chunk once it is long enough, is lifted out as one
    undoable removal; undoing them then puts all of them back in order (each removal is
    put back at the start, the latest first), with one layout for each of the editor's
    undo steps of up to a hundred removals. Fewer steps are gathered than the editor's
    undo manager keeps at least, so none is ever dropped. */
class TvoHtmlTextEdit::EditorWriter final : public HtmlTextParser::Output
{
public:
    explicit EditorWriter (TvoHtmlTextEdit& v)
        : view (v), editor (*v.editor), documentLength (editor.getTotalNumChars()) {}

    ~EditorWriter() override
    {
        finish();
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
        // The picture's place follows from the height of all the text before it.
        finish();

        auto* textArea = view.getTextArea();

        if (textArea == nullptr)
            return;

        auto component = std::make_unique<juce::ImageComponent> (name);
        component->setImage (picture, juce::RectanglePlacement::centred);
        component->setBounds (editor.getLeftIndent(), editor.getTextHeight() - 2 * lineHeight, width, height);
        textArea->addAndMakeVisible (*component);
        view.images.add (component.release());
    }

    /** Puts everything into the editor, in order. */
    void finish()
    {
        flush();
        putBack();
    }

private:
    static constexpr int chunkLength = 1024;
    static constexpr int maxLifted = 25 * 100;

    void flush()
    {
        if (pending.empty())
            return;

        if (! editorHoldsChunkOnly)
        {
            liftOut();
            editorHoldsChunkOnly = true;
        }

        const juce::String text (juce::CharPointer_UTF32 (pending.c_str()));
        const auto length = (int) pending.size();
        const auto font = view.makeFont (pendingFont);
        pending.clear();

        editor.setFont (font);

        if (editor.findColour (juce::TextEditor::textColourId) != pendingColour)
            editor.setColour (juce::TextEditor::textColourId, pendingColour);

        editor.setCaretPosition (editor.getTotalNumChars());
        editor.insertTextAtCaret (text);

        view.sections.push_back ({ documentLength, documentLength + length, font, pendingColour });
        documentLength += length;

        if (editor.getTotalNumChars() >= chunkLength)
        {
            liftOut();

            if (lifted >= maxLifted)
                putBack();
        }
    }

    /** Removes the editor's whole text as one undoable step. */
    void liftOut()
    {
        const auto length = editor.getTotalNumChars();

        if (length == 0)
            return;

        editor.setReadOnly (false);
        editor.setHighlightedRegion ({ 0, length });
        editor.insertTextAtCaret ({});
        editor.setReadOnly (true);
        ++lifted;
    }

    /** Undoes every removal: the lifted text returns before what the editor holds now.
        The editor's undo history holds nothing else, as every removal is undone. */
    void putBack()
    {
        if (lifted > 0)
        {
            editor.setReadOnly (false);

            while (editor.undo())
                ;

            editor.setReadOnly (true);
            lifted = 0;
        }

        editorHoldsChunkOnly = false;
    }

    TvoHtmlTextEdit& view;
    juce::TextEditor& editor;
    HtmlTextParser::Text pending;
    HtmlTextParser::FontSpec pendingFont;
    juce::Colour pendingColour;
    int documentLength = 0;
    int lifted = 0;
    bool editorHoldsChunkOnly = false;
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
    editor->setCaretPosition (editor->getTotalNumChars());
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
            editor->setMouseCursor (KeptMouseCursors::get (juce::MouseCursor::PointingHandCursor));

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
