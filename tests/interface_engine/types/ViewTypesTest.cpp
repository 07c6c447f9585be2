// The view element types: table lists, text fields, text editors and included interfaces.

#include "ElementTypeChecks.h"

#include "description/DescriptionValues.h"

using namespace elementTypes;

namespace
{
    // Feeds small XML descriptions to a PluginUI and checks the components, bounds, colours and
    // callbacks that come out. Helpers in the unnamed namespace wrap one element in its Parameter
    // tag. Most tests hand runCases a name, a description and a lambda, which looks the element up
    // in the built PluginUI and inspects it. The include tests also parse stored resources
    // directly and walk down includedUIs, since an included interface is a PluginUI of its own.
    // Callbacks are checked last, by firing them in the innermost engine and recording what
    // reaches the outermost.
    juce::String tableList (const juce::String& attributes, const juce::String& columns = {})
    {
        return parameter ("ID=\"tbl\" Type=\"TableList\" Label=\"Files\" PosX=\"10\" PosY=\"20\" Width=\"300\" Height=\"200\"",
                          "<TableList " + attributes + ">" + columns + "</TableList>");
    }

    // The text lands after the TextEditor element but inside the Parameter, so it is text of the
    // Parameter and not of the TextEditor. The ID is fixed to "txt", so a case that builds two
    // editors has to reach them by index in ui.textEditors.
    juce::String textEditor (const juce::String& parameterAttributes, const juce::String& attributes,
                             const juce::String& text = {})
    {
        return "<Parameter ID=\"txt\" Type=\"TextEditor\" " + parameterAttributes + "><TextEditor " + attributes + "/>"
               + text + "</Parameter>\n";
    }

    // Label and Shadow are set on purpose: the first include case checks that neither a caption
    // nor a shadow comes of them. The bounds 100, 50, 400, 250 are expected literally there too,
    // so changing them here breaks that case.
    juce::String include (const juce::String& file, const juce::String& id = "inc")
    {
        return parameter ("ID=\"" + id + "\" Type=\"Include\" Label=\"Ignored\" Shadow=\"0xFF000000,4,1,1\" "
                          "PosX=\"100\" PosY=\"50\" Width=\"400\" Height=\"250\"",
                          "<Include File=\"" + file + "\"/>");
    }

    /** How many rows a table list keeps selected after rows 0 and 1 were selected in turn. */
    int rowsSelectedAfterTwo (TvoTableList& list)
    {
        // The row count has to be set before updateContent, because a JUCE list box takes its
        // count from the model there and selects no row beyond it.
        list.numRows = 3;
        list.table.updateContent();
        list.table.selectRow (0);
        // The last argument, deselectOthersFirst, is false, so row 1 is added to row 0 where
        // several rows may be selected, giving 2. A single-selection table still replaces row 0,
        // giving 1. With the default of true both modes would give 1 and the result would tell
        // nothing.
        list.table.selectRow (1, false, false);
        return list.table.getNumSelectedRows();
    }

    /** Filters text the way typing or pasting into the editor does. */
    juce::String typed (juce::TextEditor& editor, const juce::String& text)
    {
        // Clearing first keeps text already in the editor from using up part of a length limit.
        // insertTextAtCaret runs the input filter, which setText would bypass.
        editor.clear();
        editor.insertTextAtCaret (text);
        return editor.getText();
    }

    // Counts the levels below the given engine, 0 when it includes nothing. It follows the first
    // included engine at each level, so siblings after the first don't count.
    int includeDepth (PluginUI& ui)
    {
        int depth = 0;

        for (auto* engine = &ui; engine->includedUIs.size() > 0; engine = engine->includedUIs.getFirst())
            ++depth;

        return depth;
    }
}

// Two checks work together for the selection mode: selectionEnabled tells no selection from some,
// and rowsSelectedAfterTwo tells single from multiple.
TEST (ElementTypes, TableListsTakeTheirSelectionModeColumnsAndSettings)
{
    runCases ({
        { "every attribute",
          tableList ("HeaderHeight=\"24\" RowHeight=\"20\" AllowSelection=\"Single\" MobileStyle=\"true\" "
                     "BackgroundColor=\"0xFF203040\" ReadOnly=\"1\" RowDragDelay=\"300\"",
                     "<Column Title=\"Name\" Width=\"120\" Sortable=\"true\" ToolTip=\"Edit me\"/>"
                     "<Column Title=\"Size\" Width=\"80\" ReadOnly=\"yes\"/>"
                     "<column Title=\"Ignored\"/><Item Title=\"Ignored too\"/>"),
          [] (PluginUI& ui)
          {
              auto* list = find<TvoTableList> (ui, "tbl");
              // A failed ASSERT returns from this lambda, so the lines below it don't run with a
              // null list.
              ASSERT_NE (list, nullptr);
              EXPECT_TRUE (ui.tableLists.contains (list));
              EXPECT_EQ (list->getBounds(), rect (10, 20, 300, 200));
              EXPECT_EQ (list->getTitle(), "Files");
              EXPECT_EQ (list->getName(), "");
              EXPECT_TRUE (list->isVisible());

              // Set up before it was placed, the table is shown and laid out at the placed size.
              EXPECT_TRUE (list->table.isVisible());
              EXPECT_EQ (list->table.getBounds(), rect (0, 0, 300, 200));
              // The rows lie below the header with a margin of 2 on every side: y is 24 + 2 = 26,
              // the width 300 - 4 = 296 and the height 200 - 24 - 4 = 172.
              EXPECT_EQ (list->table.getViewport()->getBounds(), rect (2, 26, 296, 172));
              EXPECT_EQ (list->getMobileEditor()->getBounds(), list->table.getBounds());
              EXPECT_EQ (list->table.getHeaderHeight(), 24);
              EXPECT_EQ (list->table.getRowHeight(), 20);
              EXPECT_TRUE (list->selectionEnabled);
              EXPECT_EQ (rowsSelectedAfterTwo (*list), 1);
              EXPECT_NE (list->getMobileEditor(), nullptr);
              EXPECT_EQ (list->table.findColour (juce::ListBox::backgroundColourId).getARGB(), 0xFF203040u);
              EXPECT_TRUE (list->readOnly);
              EXPECT_EQ (list->rowDragDelay, 300);

              auto& header = list->table.getHeader();
              // Four child elements were written. The lower-case "column" and the Item are passed
              // over, so tag names are matched by exact case and 2 columns remain.
              ASSERT_EQ (list->getNumColumns(), 2);
              // Column IDs count from 1 in the order of the elements. JUCE keeps 0 to mean no
              // column, for instance when nothing is sorted.
              EXPECT_EQ (header.getColumnName (1), "Name");
              EXPECT_EQ (header.getColumnWidth (1), 120);
              EXPECT_EQ (header.getColumnName (2), "Size");
              EXPECT_EQ (header.getColumnWidth (2), 80);

              // A click on a header sorts by its column only when the column is sortable.
              header.columnClicked (1, {});
              EXPECT_EQ (header.getSortColumnId(), 1);
              // The second column has no Sortable attribute, so this click must leave the sorting
              // on column 1.
              header.columnClicked (2, {});
              EXPECT_EQ (header.getSortColumnId(), 1);
              // The Label went into the title of the list; no separate caption is made for it.
              EXPECT_EQ (ui.getLabel ("label_for_tbl"), nullptr);
          } },

        { "AllowSelection in any case",
          tableList ("AllowSelection=\"mUlTi\""),
          [] (PluginUI& ui)
          {
              auto* list = find<TvoTableList> (ui, "tbl");
              ASSERT_NE (list, nullptr);
              EXPECT_TRUE (list->selectionEnabled);
              EXPECT_EQ (rowsSelectedAfterTwo (*list), 2);
          } },

        { "single in lower case",
          tableList ("AllowSelection=\"single\""),
          [] (PluginUI& ui)
          {
              auto* list = find<TvoTableList> (ui, "tbl");
              ASSERT_NE (list, nullptr);
              EXPECT_TRUE (list->selectionEnabled);
              EXPECT_EQ (rowsSelectedAfterTwo (*list), 1);
          } },

        { "defaults: no selection, no columns, black, no mobile editor",
          tableList (""),
          [] (PluginUI& ui)
          {
              auto* list = find<TvoTableList> (ui, "tbl");
              ASSERT_NE (list, nullptr);
              EXPECT_FALSE (list->selectionEnabled);
              EXPECT_EQ (list->table.getHeaderHeight(), 0);
              EXPECT_EQ (list->getNumColumns(), 0);
              EXPECT_EQ (list->getMobileEditor(), nullptr);
              EXPECT_EQ (list->table.findColour (juce::ListBox::backgroundColourId).getARGB(), 0xFF000000u);
              EXPECT_FALSE (list->readOnly);
              EXPECT_EQ (list->rowDragDelay, 0);
          } },

        { "an unknown mode allows no selection",
          tableList ("AllowSelection=\"Multiple\""),
          [] (PluginUI& ui)
          {
              auto* list = find<TvoTableList> (ui, "tbl");
              ASSERT_NE (list, nullptr);
              // "Multiple" begins with the accepted word "Multi", so this also shows that the
              // whole value is compared and not just its start.
              EXPECT_FALSE (list->selectionEnabled);
          } },

        { "a table 100,000 pixels tall without a row height builds a bounded number of rows",
          parameter ("ID=\"tbl\" Type=\"TableList\" PosX=\"0\" PosY=\"0\" Width=\"300\" Height=\"100000\"",
                     "<TableList HeaderHeight=\"20\"><Column Title=\"Name\" Width=\"120\"/></TableList>"),
          [] (PluginUI& ui)
          {
              auto* list = find<TvoTableList> (ui, "tbl");
              ASSERT_NE (list, nullptr);
              EXPECT_EQ (list->table.getBounds(), rect (0, 0, 300, 100000));
              // With no RowHeight given the height is 1 pixel, the worst case for the number of
              // rows that fit the view.
              EXPECT_EQ (list->table.getRowHeight(), 1);

              auto* rows = list->table.getViewport()->getViewedComponent();
              ASSERT_NE (rows, nullptr);
              // Nearly 100,000 rows of 1 pixel would fit below the header. The limit depends on
              // minimumRowsHeld and not on the height of the table, so a tall description can't
              // make the list create a component for each visible row.
              EXPECT_LE (rows->getNumChildComponents(), 4 + TvoTableList::Table::minimumRowsHeld);
          } },

        { "negative sizes and delays held at 0, columns without width usable",
          tableList ("HeaderHeight=\"-30\" RowHeight=\"-12\" RowDragDelay=\"-500\"",
                     "<Column Title=\"Zero\" Width=\"0\"/><Column Title=\"Negative\" Width=\"-40\"/><Column Title=\"None\"/>"),
          [] (PluginUI& ui)
          {
              auto* list = find<TvoTableList> (ui, "tbl");
              ASSERT_NE (list, nullptr);
              EXPECT_EQ (list->table.getHeaderHeight(), 0);
              // The row height stops at 1 and not at 0, because a JUCE list box divides by it to
              // work out which rows are in view.
              EXPECT_EQ (list->table.getRowHeight(), 1);
              EXPECT_EQ (list->rowDragDelay, 0);

              auto& header = list->table.getHeader();
              // Passing true counts only visible columns, so this also shows that none of the
              // three was hidden because of its width.
              ASSERT_EQ (header.getNumColumns (true), 3);

              // A width of 0, a negative one and a missing one all end at the same default, so
              // each header stays wide enough to see and to grab.
              for (int id = 1; id <= 3; ++id)
                  EXPECT_EQ (header.getColumnWidth (id), TvoTableList::defaultColumnWidth) << id;

              // Each column starts where the one before it ends.
              EXPECT_EQ (header.getColumnPosition (1).getX(), TvoTableList::defaultColumnWidth);
              // getColumnPosition takes an index from 0, unlike getColumnWidth, which takes an ID
              // from 1. Index 2 is therefore the third column, which starts after two default
              // widths.
              EXPECT_EQ (header.getColumnPosition (2).getX(), 2 * TvoTableList::defaultColumnWidth);
          } },
    });
}

// The Width of a text field is that of its editor alone. The caption width is added to it, so the
// whole component is wider than the description says.
TEST (ElementTypes, TextFieldsAreCaptionPlusEditorWide)
{
    runCases ({
        { "caption, width, limits",
          parameter ("ID=\"fld\" Type=\"TextField\" Label=\"Name\" Title=\"Your name\" PosX=\"30\" PosY=\"40\" Width=\"120\" Height=\"24\"",
                     "<TextField LabelWidth=\"80\" MaxLength=\"5\" InputRestriction=\"0123456789\"/>"),
          [] (PluginUI& ui)
          {
              auto* field = find<TextFieldWithLabel> (ui, "fld");
              ASSERT_NE (field, nullptr);
              EXPECT_TRUE (ui.textFields.contains (field));
              // 80 for the caption plus 120 for the editor gives 200. The editor then starts at x
              // = 80 and keeps its full 120.
              EXPECT_EQ (field->getBounds(), rect (30, 40, 200, 24));
              EXPECT_EQ (field->editor->getBounds(), rect (80, 0, 120, 24));
              EXPECT_EQ (field->label->getText(), "Name");
              EXPECT_EQ (field->getTitle(), "Your name");
              EXPECT_EQ (field->getName(), "");
              EXPECT_EQ (field->editor->getText(), "");
              // Characters are filtered before the length is cut: "12a345678" loses its "a" and
              // becomes "12345678", then its first 5 characters stay. Cutting first would leave
              // "12a34" and so only "1234".
              EXPECT_EQ (typed (*field->editor, "12a345678"), "12345");
              EXPECT_EQ (ui.getLabel ("label_for_fld"), nullptr);
          } },

        { "defaults: no caption width, no limits; a negative length is no limit",
          parameter ("ID=\"a\" Type=\"TextField\" PosX=\"0\" PosY=\"0\" Width=\"100\" Height=\"20\"", "<TextField/>")
            + parameter ("ID=\"b\" Type=\"TextField\" PosX=\"0\" PosY=\"50\" Width=\"100\" Height=\"20\"", "<TextField MaxLength=\"-3\"/>"),
          [] (PluginUI& ui)
          {
              // Field "a" has no MaxLength and "b" has -3; both must take the whole text. Without
              // a LabelWidth nothing is added to the width of 100.
              for (const auto* id : { "a", "b" })
              {
                  auto* field = find<TextFieldWithLabel> (ui, id);
                  ASSERT_NE (field, nullptr) << id;
                  EXPECT_EQ (field->getWidth(), 100) << id;
                  EXPECT_EQ (typed (*field->editor, "any text, Any Length"), "any text, Any Length") << id;
              }
          } },
    });
}

TEST (ElementTypes, TextEditorsTakeTheirModeColoursFontAndText)
{
    // The name of the typeface JUCE picks when none is asked for, read at run time because it
    // differs between platforms. The height of 10 has no bearing on the name.
    const auto defaultTypeface = juce::Font (10.0f).getTypefaceName();

    runCases ({
        { "defaults: multi-line, transparent, white text of 18, return starts new lines",
          textEditor ("Label=\"Notes\" PosX=\"10\" PosY=\"60\" Width=\"200\" Height=\"100\"", ""),
          [&] (PluginUI& ui)
          {
              auto* editor = find<juce::TextEditor> (ui, "txt");
              ASSERT_NE (editor, nullptr);
              EXPECT_TRUE (ui.textEditors.contains (editor));
              EXPECT_EQ (editor->getBounds(), rect (10, 60, 200, 100));
              EXPECT_EQ (editor->getName(), "txt");
              EXPECT_EQ (editor->getTitle(), "Notes");
              EXPECT_TRUE (editor->isMultiLine());
              EXPECT_TRUE (editor->getReturnKeyStartsNewLine());
              EXPECT_FALSE (editor->isReadOnly());
              EXPECT_EQ (editor->getPasswordCharacter(), 0);
              EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId).getARGB(), 0x00000000u);
              // White is the choice for this background when no TextColor is given; the light
              // background further down gets black.
              EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId).getARGB(), 0xFFFFFFFFu);
              EXPECT_FLOAT_EQ (editor->getFont().getHeight(), 18.0f);
              EXPECT_EQ (editor->getFont().getTypefaceName(), defaultTypeface);
              EXPECT_EQ (editor->getText(), "");

              // The caption goes above unless told otherwise.
              auto* caption = ui.getLabel ("label_for_txt");
              ASSERT_NE (caption, nullptr);
              EXPECT_EQ (caption->getText(), "Notes");
              EXPECT_EQ (caption->getAttachedComponent(), editor);
              EXPECT_FALSE (caption->isAttachedOnLeft());
              EXPECT_EQ (shadowOf (ui, *editor), nullptr);
          } },

        { "single line: font 0.8 x height, indents 4 and 2",
          textEditor ("Label=\"Name\" PosX=\"10\" PosY=\"60\" Width=\"200\" Height=\"30\" " + juce::String (plainShadow),
                      "Multiline=\"false\" LabelPosition=\"Left\" FontSize=\"40\""),
          [] (PluginUI& ui)
          {
              auto* editor = find<juce::TextEditor> (ui, "txt");
              ASSERT_NE (editor, nullptr);
              EXPECT_FALSE (editor->isMultiLine());
              EXPECT_FALSE (editor->getReturnKeyStartsNewLine());
              // The FontSize of 40 is disregarded for a single line: the font follows the height
              // of the editor, 0.8 x 30 = 24.
              EXPECT_FLOAT_EQ (editor->getFont().getHeight(), 24.0f);
              EXPECT_EQ (editor->getLeftIndent(), 4);
              EXPECT_EQ (editor->getTopIndent(), 2);

              auto* caption = ui.getLabel ("label_for_txt");
              ASSERT_NE (caption, nullptr);
              EXPECT_TRUE (caption->isAttachedOnLeft());
              EXPECT_NE (shadowOf (ui, *editor), nullptr);
          } },

        { "read-only: return starts no line; a light colour gets black text; limits",
          textEditor ("PosX=\"10\" PosY=\"60\" Width=\"200\" Height=\"100\"",
                      "ReadOnly=\"true\" Color=\"0xFFF0F0F0\" MaxLength=\"4\" InputRestriction=\"abc\" FontSize=\"12.5\""),
          [] (PluginUI& ui)
          {
              auto* editor = find<juce::TextEditor> (ui, "txt");
              ASSERT_NE (editor, nullptr);
              EXPECT_TRUE (editor->isMultiLine());
              EXPECT_TRUE (editor->isReadOnly());
              // The editor is still multi-line, so it is ReadOnly that turns the new lines off
              // here.
              EXPECT_FALSE (editor->getReturnKeyStartsNewLine());
              EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xFFF0F0F0u);
              EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId).getARGB(), 0xFF000000u);
              EXPECT_FLOAT_EQ (editor->getFont().getHeight(), 12.5f);
              // The "x" is dropped first, giving "abccba", and then 4 characters are kept: "abcc".
              // Read-only blocks the keyboard but not insertTextAtCaret, so the limits can be
              // checked on this editor as well.
              EXPECT_EQ (typed (*editor, "abcxcba"), "abcc");
              EXPECT_EQ (ui.getLabel ("label_for_txt"), nullptr);
          } },

        { "the text between the tags, trimmed, without tabs; a text colour given",
          textEditor ("PosX=\"10\" PosY=\"60\" Width=\"200\" Height=\"100\"", "TextColor=\"0xFF112233\" MaxLength=\"-2\"",
                      "\n\t\t  First\tline\n\t\tsecond line\t \n"),
          [] (PluginUI& ui)
          {
              auto* editor = find<juce::TextEditor> (ui, "txt");
              ASSERT_NE (editor, nullptr);
              // The tab inside "First\tline" is removed and not turned into a space, hence
              // "Firstline". Trimming takes the white space at both ends, while the line break and
              // the space within "second line" stay.
              EXPECT_EQ (editor->getText(), "Firstline\nsecond line");
              EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId).getARGB(), 0xFF112233u);
              EXPECT_EQ (typed (*editor, "no limit at all"), "no limit at all");
          } },

        { "a font resource gives its typeface, one for every editor naming it",
          textEditor ("PosX=\"10\" PosY=\"60\" Width=\"200\" Height=\"100\"", "FontFace=\"views_square.ttf\" FontSize=\"20\"")
            + textEditor ("PosX=\"10\" PosY=\"200\" Width=\"200\" Height=\"30\"", "FontFace=\"views_square.ttf\" Multiline=\"no\""),
          [] (PluginUI& ui)
          {
              // Both editors carry the ID "txt", so they are told apart by their order in the
              // description. The size is asserted before either index is used.
              ASSERT_EQ (ui.textEditors.size(), 2);
              auto* editor = ui.textEditors[0];
              EXPECT_EQ (editor->getFont().getTypefaceName(), "Views Square");
              EXPECT_FLOAT_EQ (editor->getFont().getHeight(), 20.0f);
              // The second editor is a single line of height 30, so its font is 24 high although
              // it shares the typeface of the first.
              EXPECT_FLOAT_EQ (ui.textEditors[1]->getFont().getHeight(), 24.0f);
              // Comparing the pointers and not the names shows that both fonts hold one typeface
              // object, so the resource isn't turned into a second one.
              EXPECT_EQ (ui.textEditors[1]->getFont().getTypefacePtr(), editor->getFont().getTypefacePtr());
          } },
    });

    // Bytes that are no font must never reach the typeface maker, which would read a
    // face that FreeType never made.
    for (const auto* fontFace : { "views_notafont.ttf", "icon.png", "sub-panel.xml", "missing.ttf", "" })
    {
        // Puts the font name into each failure message, as every round runs the same checks.
        SCOPED_TRACE (fontFace);
        PluginUI ui;
        ui.ParseXmlUI (fixtures::product (fixtures::panel (
            textEditor ("Height=\"30\"", "Multiline=\"0\" FontFace=\"" + juce::String (fontFace) + "\""))));

        auto* editor = find<juce::TextEditor> (ui, "txt");
        // Outside a lambda a failed ASSERT ends the whole test, so the remaining font names would
        // go unchecked.
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getFont().getTypefaceName(), defaultTypeface);
        // Only the face falls back. The height still comes from the editor, 0.8 x 30 = 24.
        EXPECT_FLOAT_EQ (editor->getFont().getHeight(), 24.0f);
    }
}

TEST (ElementTypes, IncludesBuildANestedEngineFoundByItsProductName)
{
    runCases ({
        { "sub-panel.xml",
          include ("sub-panel.xml") + parameter ("ID=\"lbl_After\" Type=\"Label\"", "<Label>after</Label>"),
          [] (PluginUI& ui)
          {
              ASSERT_EQ (ui.includedUIs.size(), 1);
              auto* nested = ui.includedUIs[0];
              // The nested engine goes by the name in its own description, so the ID of the
              // including Parameter finds nothing.
              EXPECT_EQ (ui.getChildComponentByID ("SubPanel"), nested);
              EXPECT_EQ (ui.getChildComponentByID ("inc"), nullptr);
              EXPECT_EQ (nested->getComponentID(), "SubPanel");
              EXPECT_EQ (nested->productCode, "SUB1");
              EXPECT_EQ (nested->getBounds(), rect (100, 50, 400, 250));
              EXPECT_TRUE (nested->isVisible());
              // The engine is a child of the panel that holds the include, not of the outer engine
              // itself, and its bounds are relative to that panel.
              EXPECT_EQ (nested->getParentComponent(), ui.panels[0]);
              EXPECT_EQ (nested->tabbedComponent->getBounds(), rect (0, 0, 400, 250));

              // Laid out against its own product size, 300 x 200, not the including one's.
              auto* half = nested->getLabel ("lbl_SubHalf");
              ASSERT_NE (half, nullptr);
              // Half of its own 300 is 150. Measured against the 400 the include gives it, the
              // label would be 200 wide.
              EXPECT_EQ (half->getWidth(), 150);

              // Its widgets are its own: reached through getLabel and Update only.
              EXPECT_EQ (ui.getChildComponentByID ("btn_Sub"), nullptr);
              EXPECT_NE (nested->getChildComponentByID ("btn_Sub"), nullptr);
              EXPECT_EQ (ui.getLabel ("lbl_Sub"), nested->getLabel ("lbl_Sub"));
              // Needed beside the line above, which would also hold if both lookups gave null.
              EXPECT_NE (ui.getLabel ("lbl_Sub"), nullptr);
              // The include asked for a Shadow, so an empty list shows that it was disregarded.
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
              EXPECT_EQ (ui.getLabel ("label_for_inc"), nullptr);

              // Stands after the include in the description, so finding it shows that building
              // went on.
              EXPECT_NE (ui.getLabel ("lbl_After"), nullptr);
          } },

        { "bounds of the included product's own size",
          parameter ("ID=\"inc\" Type=\"Include\" PosX=\"10\" PosY=\"10\" Width=\"300\" Height=\"200\"",
                     "<Include File=\"sub-panel.xml\"/>"),
          [] (PluginUI& ui)
          {
              ASSERT_EQ (ui.includedUIs.size(), 1);
              // JUCE calls resized only when a size changes, so an engine that already measures
              // 300 x 200 gets no such call from being placed at that size. Its tabs must fill it
              // all the same.
              EXPECT_EQ (ui.includedUIs[0]->tabbedComponent->getBounds(), rect (0, 0, 300, 200));
          } },

        { "an empty or unknown file builds nothing",
          include ("") + include ("missing.xml", "inc2") + parameter ("ID=\"lbl_After\" Type=\"Label\"", "<Label>after</Label>"),
          [] (PluginUI& ui)
          {
              // No engine is added for either include, not even an empty one, and the label after
              // them is still built.
              EXPECT_TRUE (ui.includedUIs.isEmpty());
              EXPECT_NE (ui.getLabel ("lbl_After"), nullptr);
          } },

        { "a resource that is no description gives an engine without panels",
          include ("views_notafont.ttf"),
          [] (PluginUI& ui)
          {
              // The resource exists, so an engine is added even though its content yields nothing.
              // Code that walks includedUIs must therefore expect engines without panels and
              // without an ID.
              ASSERT_EQ (ui.includedUIs.size(), 1);
              EXPECT_TRUE (ui.includedUIs[0]->panels.isEmpty());
              EXPECT_EQ (ui.includedUIs[0]->getComponentID(), "");
          } },

        { "an included description passes the same guard as every other",
          include ("views_guarded.xml"),
          [] (PluginUI& ui)
          {
              ASSERT_EQ (ui.includedUIs.size(), 1);
              // The outcome matches that of unusable content: the engine is there, but nothing was
              // built in it.
              EXPECT_TRUE (ui.includedUIs[0]->panels.isEmpty());
          } },
    });
}

TEST (ElementTypes, IncludesEndAtCyclesAndAtAFixedDepth)
{
    {
        SCOPED_TRACE ("a description that includes itself");
        PluginUI ui;
        ui.ParseXmlUI (DescriptionValues::getResourceText ("views_selfinclude.xml"));
        // ParseXmlUI is given the text alone and no file name, yet the include of that same
        // description is refused at once, before a single nested engine exists.
        EXPECT_EQ (includeDepth (ui), 0);
        EXPECT_NE (ui.getLabel ("lbl_AfterSelf"), nullptr);
    }

    {
        SCOPED_TRACE ("the same, included from elsewhere");
        PluginUI ui;
        ui.ParseXmlUI (fixtures::product (fixtures::panel (include ("views_selfinclude.xml"))));
        // The outer description is a different one, so the first include is built. The include
        // inside it would repeat the description it stands in, which ends the chain at 1.
        EXPECT_EQ (includeDepth (ui), 1);
        EXPECT_NE (ui.getLabel ("lbl_AfterSelf"), nullptr);
    }

    {
        SCOPED_TRACE ("two descriptions that include each other");
        PluginUI ui;
        ui.ParseXmlUI (DescriptionValues::getResourceText ("views_cyclea.xml"));
        // The first description includes the second, and the second may not include the first
        // again, so one nested engine remains.
        EXPECT_EQ (includeDepth (ui), 1);
        EXPECT_EQ (ui.getChildComponentByID ("CycleB"), ui.includedUIs.getFirst());
        EXPECT_NE (ui.getLabel ("lbl_AfterA"), nullptr);
        // This label belongs to the nested engine, where the include was refused. Finding it from
        // the outside shows that a refused include doesn't stop the elements after it.
        EXPECT_NE (ui.getLabel ("lbl_AfterB"), nullptr);
    }

    {
        SCOPED_TRACE ("a chain longer than the limit");
        PluginUI ui;
        ui.ParseXmlUI (DescriptionValues::getResourceText ("views_chain01.xml"));
        EXPECT_EQ (includeDepth (ui), PluginUI::maximumIncludeDepth);

        // The outermost engine has description 01 at depth 0, so the one at depth n has number n +
        // 1. The label numbers are padded to two digits to match that naming.
        const auto deepest = PluginUI::maximumIncludeDepth + 1;
        EXPECT_NE (ui.getLabel ("lbl_Chain" + juce::String (deepest).paddedLeft ('0', 2)), nullptr);
        // The next link of the chain would lie one level past the limit, so its label must not
        // exist.
        EXPECT_EQ (ui.getLabel ("lbl_Chain" + juce::String (deepest + 1).paddedLeft ('0', 2)), nullptr);
    }
}

TEST (ElementTypes, IncludedEnginesHandTheirEventsOnUnchanged)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::product (fixtures::panel (include ("views_chain10.xml") + include ("views_twotabs.xml", "tabs"))));
    ASSERT_EQ (ui.includedUIs.size(), 2);

    // Going down to the innermost engine makes each event cross several forwarders, so a level
    // that fails to pass it on, or alters it, shows up.
    auto* deepest = ui.includedUIs[0];

    while (deepest->includedUIs.size() > 0)
        deepest = deepest->includedUIs.getFirst();

    ASSERT_EQ (deepest->productCode, "CH12");

    // Nothing is set yet: dropped at every level.
    deepest->valueCallback ("CH12", "x", 1.0);
    deepest->midiMessageCallback (juce::MidiMessage::noteOn (1, 60, 1.0f));
    // Moves to the second tab so that the later return to index 0 is a real change; JUCE reports
    // nothing when the current tab is set again.
    ui.includedUIs[1]->tabbedComponent->setCurrentTabIndex (1);

    // Set after building, as the application does: one forwarder per level.
    juce::StringArray calls;
    // The nested engines were built before this assignment. A forwarder that had copied the outer
    // callback back then would still hold the empty one.
    ui.valueCallback = [&] (const juce::String& code, const juce::String& id, double value) { calls.add (code + " " + id + " " + juce::String (value)); };
    ui.midiMessageCallback = [&] (const juce::MidiMessage& message) { calls.add (message.getDescription()); };
    ui.tabChangedCallback = [&] (int index, const juce::String& name) { calls.add ("tab " + juce::String (index) + " " + name); };

    deepest->valueCallback ("CH12", "lbl_Chain12", 0.5);
    deepest->midiMessageCallback (juce::MidiMessage::noteOn (3, 64, (juce::uint8) 100));
    ui.includedUIs[1]->tabbedComponent->setCurrentTabIndex (0);

    const juce::StringArray expected { "CH12 lbl_Chain12 0.5",
                                       juce::MidiMessage::noteOn (3, 64, (juce::uint8) 100).getDescription(),
                                       "tab 0 ONE" };
    // Comparing the whole list checks order and number too: an event delivered twice, or one from
    // before the callbacks were set, would add an entry. The code "CH12" shows that the event
    // keeps the product code of the engine it came from.
    EXPECT_EQ (calls, expected);
}
