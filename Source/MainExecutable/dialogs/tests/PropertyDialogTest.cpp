// The properties window and its controller: which panels a preview gets and
// how they are stacked, the window's size, what OK, Cancel and the close box
// hand back through the two entry points, tool variants, help, the sheet and
// a window that cannot be made. Windows are opened without a modal run: the
// runner opens them and a test's steps press the buttons.
#include "dialogs/PropertyDialog.h"
#include "DefaultToolManager.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/AnnotationTypes.h"
#include "annotations/XMLAnnotationHelper.h"
#include "dialogs/ColorPropertyPanel.h"
#include "dialogs/LinePropertyPanel.h"
#include "dialogs/MacPropertyDialog.h"
#include "dialogs/PropertyDialogController.h"
#include "dialogs/PropertyDialogStrings.h"
#include "dialogs/SampleView.h"
#include "dialogs/TextPropertyPanel.h"
#include "dialogs/ToolPickerView.h"
#include "dialogs/TransparencyPanel.h"
#include "drawing/KXImage.h"
#include "drawing/TextProperties.h"
#include "foundation/ComPtr.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelFilePath.h"
#include "pageengine/HilighterTool.h"
#include "pageengine/PenTool.h"
#include "pageengine/TextTool.h"
#include "pageengine/ToolManager.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "XmlObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// CRect takes left, top, right, bottom, so this is 600 by 400 at (100, 100). A window whose panels
// fit keeps that size.
const CRect kLocation(100, 100, 700, 500);

// Outline, line width, both ends, dash style and transparency; no fill.
CComPtr<IAnnotation4Base> LineObject()
{
    return ObjectFromXml(R"(<line x1="0" y1="0" x2="80" y2="0" stroke="#FF0000" stroke-width="4"/>)");
}

CComPtr<IAnnotation4Base> PictureObject()
{
    return ObjectFromXml(R"(<image x="0" y="0" width="6" height="4" xlink:href="images/pic.png"/>)");
}

CComPtr<IAnnotation4Base> TextObject(COLORREF colour = 0x000000)
{
    // An Arial 24 text tool. Its prototype is the object the text cases edit, and a text variant
    // labels itself "Arial - 24".
    CTextTool tool(CFontInfo(CAtlString(u"Arial"), 0, 24.0f, true, false, false, colour), 255);
    return tool.CreateToolPrototype(nullptr);
}

// Opacity defaults to 255. The highlighter test passes 89, which the transparency panel shows as
// its step 4.
CComPtr<IAnnotation4Base> PenToolObject(COLORREF colour, int opacity = 255)
{
    CPenTool tool(colour, 6, opacity, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor, nullptr);
    return tool.CreateToolPrototype(nullptr);
}

CComPtr<IAnnotation4Base> HilighterObject(COLORREF colour)
{
    CHilighterTool tool(colour, 20, nullptr);
    return tool.CreateToolPrototype(nullptr);
}

// Serialises an object, so comparing the strings taken before and after a run shows whether the
// window touched the original.
std::string Xml(IAnnotation4Base* object)
{
    CAtlStringA xml;
    EXPECT_EQ(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(object, xml, XSAVE_CURRENT), S_OK);
    return xml.GetString();
}

// The XML of a copy made as the window makes its copies (a tool prototype
// without points takes its rotation centre from its copy's empty extent).
std::string CopyXml(IAnnotation4Base* object)
{
    return Xml(CAnnotationManipulator::CloneAnnotation(object, nullptr));
}

// Keeps the given order, which the group preview's members and the variant indices follow.
void Fill(CAnnotationArray& array, const std::vector<CComPtr<IAnnotation4Base>>& objects)
{
    for (const CComPtr<IAnnotation4Base>& object : objects)
        array.Add(object);
}

tagPROPERTYDIALOG_STRINGS Labels()
{
    tagPROPERTYDIALOG_STRINGS strings;
    CreateDialogStrings(strings);
    return strings;
}

// What a test does with the open window; then, unless a step closed it,
// the close box closes it.
using Steps = std::function<void(PropertyDialog&)>;

// Records, in order, which help page each press asked for.
class RecordingHelp : public IPropertyDialogHelp
{
public:
    void actionHelpCustomizeTools(QObject*) override { pages.push_back("customize tools"); }
    void actionHelpSelectionProperties(QObject*) override { pages.push_back("selection properties"); }
    std::vector<std::string> pages;
};

class PropertyDialogTest : public ::testing::Test
{
protected:
    // Replaces the modal run. The runner opens the window, marks that it ran, plays the current
    // steps, and then closes the window if it is still up, which acts as the close box. Steps is
    // read through this at run time, so assigning it before a run sets what the next window does.
    void SetUp() override
    {
        PropertyDialogController::SetRunner([this](QDialog& dialog) {
            dialog.open();
            ran = true;
            if (steps)
                steps(static_cast<PropertyDialog&>(dialog));
            if (dialog.isVisible())
                dialog.close();
        });
    }
    // The runner, help delegate and failure switch are static on the controller. Resetting them
    // keeps them out of later tests.
    void TearDown() override
    {
        PropertyDialogController::SetRunner(nullptr);
        PropertyDialogController::SetHelpDelegate(nullptr);
        PropertyDialogController::SetWindowCreationFails(false);
    }

    // Runs the window over objects; the records it hands back.
    std::vector<std::unique_ptr<CAnnProp>> RunOnObjects(const std::vector<CComPtr<IAnnotation4Base>>& objects)
    {
        // The entry point is expected to report true even when Cancel, the close box or a window
        // that fails to build leaves the records empty.
        CAnnotationArray array;
        Fill(array, objects);
        tagPROPERTYDIALOG_STRINGS strings = Labels();
        CAtlArray<KXImage*> images;
        std::vector<std::unique_ptr<CAnnProp>> records;
        EXPECT_TRUE(CMacPropertyDialog::DoAnnotationPropertyDialog(kLocation, CAtlString(u"Selection Properties"),
                                                                   array, strings, records, qApp, images, nullptr));
        return records;
    }

    // Returns the chosen variant index, or -1 on Cancel, the close box or a failed window. The
    // result receives the window's copies.
    int RunOnVariants(const std::vector<CComPtr<IAnnotation4Base>>& variants, CAnnotationArray& result)
    {
        CAnnotationArray array;
        Fill(array, variants);
        tagPROPERTYDIALOG_STRINGS strings = Labels();
        CAtlArray<KXImage*> images;
        return CMacPropertyDialog::DoCustomizeToolDialog(kLocation, CAtlString(u"Customize Pens"), array, result,
                                                         nullptr, nullptr, strings, qApp, images, nullptr);
    }

    // Presses by mouse click, so the buttons' own action wiring runs.
    static void PressOK(PropertyDialog& window) { QTest::mouseClick(window.buttons().ok(), Qt::LeftButton); }
    static void PressCancel(PropertyDialog& window) { QTest::mouseClick(window.buttons().cancel(), Qt::LeftButton); }

    Steps steps;
    bool ran = false;
};

// The names of the window's panels, from the top down.
std::vector<std::string> PanelsFromTop(const PropertyDialog& window)
{
    // Null and hidden panels are skipped. The rest are ordered by their top edge, and equal tops
    // by name.
    std::vector<std::pair<int, std::string>> shown;
    const auto add = [&](const QWidget* panel, const char* name) {
        if (panel != nullptr && !panel->isHidden())
            shown.emplace_back(panel->geometry().top(), name);
    };
    add(window.panels().colorPanel(), "colour");
    add(window.panels().linePanel(), "line");
    add(window.panels().transparencyPanel(), "transparency");
    add(window.panels().textPanel(), "font");
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> names;
    for (const auto& [top, name] : shown)
        names.push_back(name);
    return names;
}

// tools picks the tool-variant form of createDialog. A baseColumn of 330 marks a wide column.
struct PanelCase
{
    const char* name;
    std::function<std::vector<CComPtr<IAnnotation4Base>>()> objects;
    bool tools;
    std::vector<std::string> panels;
    int baseColumn;
};

TEST_F(PropertyDialogTest, PanelsFollowWhatThePreviewHas)
{
    // A filled shape, or any set holding one, gets the wide base of 330. Text gets a font panel
    // but no line panel, a picture only transparency, and an empty set no panels.
    const std::vector<PanelCase> cases = {
        {"shape", [] { return std::vector{FilledEllipseObject()}; }, false, {"colour", "line", "transparency"}, 330},
        {"line", [] { return std::vector{LineObject()}; }, false, {"colour", "line", "transparency"}, 265},
        {"text", [] { return std::vector{TextObject()}; }, false, {"colour", "transparency", "font"}, 265},
        {"picture", [] { return std::vector{PictureObject()}; }, false, {"transparency"}, 265},
        // A highlighter's opacity is fixed: no transparency panel.
        {"highlighter", [] { return std::vector{HilighterObject(0x00FFFF)}; }, true, {"colour", "line"}, 265},
        {"two objects",
         [] {
             return std::vector{FilledEllipseObject(), LineObject()};
         },
         false,
         {"colour", "line", "transparency"},
         330},
        {"no object", [] { return std::vector<CComPtr<IAnnotation4Base>>{}; }, false, {}, 265},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAnnotationArray array;
        Fill(array, c.objects());
        PropertyDialogController controller;
        // The form with two extra null arguments builds the tool-variant window, which has a tool
        // list and shifts the panels right.
        if (c.tools)
            controller.createDialog(kLocation, CAtlString(u"t"), array, nullptr, nullptr, Labels(), qApp, nullptr,
                                    nullptr);
        else
            controller.createDialog(kLocation, CAtlString(u"t"), array, Labels(), qApp, nullptr, nullptr);
        PropertyDialog* window = controller.window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(PanelsFromTop(*window), c.panels);
        // At least the base, since labels may widen the column further.
        EXPECT_GE(window->panels().layout().ColumnWidth(), c.baseColumn);
        EXPECT_EQ(window->panels().isWide(), c.baseColumn == 330);
        // The buttons and the sample are always there.
        EXPECT_NE(window->buttons().ok(), nullptr);
        EXPECT_NE(window->sample().view(), nullptr);
        EXPECT_EQ(window->toolList().picker() != nullptr, c.tools);
        // Matches the layout's column x: 160 beside the tool list, 10 without.
        const int columnX = c.tools ? 160 : 10;
        for (QWidget* panel :
             std::initializer_list<QWidget*>{window->panels().colorPanel(), window->panels().linePanel(),
                                             window->panels().transparencyPanel(), window->panels().textPanel()}) {
            if (panel != nullptr) {
                EXPECT_EQ(panel->geometry().left(), columnX);
                EXPECT_EQ(panel->width(), window->panels().layout().ColumnWidth());
            }
        }
    }
}

// The long line-style label widens the column only for the line. The ellipse stays at its wide
// base of 330.
TEST_F(PropertyDialogTest, OnlyObjectsWithLineEndsWidenTheColumnForTheirLabels)
{
    tagPROPERTYDIALOG_STRINGS strings = Labels();
    strings.sLineStyleName = CAtlString(u"A very long line style label indeed, much longer");
    for (const bool withEnds : {true, false}) {
        CAnnotationArray array;
        Fill(array, {withEnds ? LineObject() : FilledEllipseObject()});
        PropertyDialogController controller;
        controller.createDialog(kLocation, CAtlString(u"t"), array, strings, qApp, nullptr, nullptr);
        ASSERT_NE(controller.window(), nullptr);
        if (withEnds)
            EXPECT_GT(controller.window()->panels().layout().ColumnWidth(), 330);
        else
            EXPECT_EQ(controller.window()->panels().layout().ColumnWidth(), 330);
    }
}

TEST_F(PropertyDialogTest, ShortStackKeepsTheMadeSizeAndMovesUpTallStackGrows)
{
    CAnnotationArray shortArray;
    Fill(shortArray, {PictureObject()});
    PropertyDialogController small;
    // One transparency panel is a short stack, so the window keeps kLocation's 600 by 400 and the
    // panel slides up to 10 from the top.
    small.createDialog(kLocation, CAtlString(u"t"), shortArray, Labels(), qApp, nullptr, nullptr);
    ASSERT_NE(small.window(), nullptr);
    EXPECT_EQ(small.window()->size(), QSize(600, 400));
    EXPECT_EQ(small.window()->panels().transparencyPanel()->geometry().top(), 10);
    // The buttons sit along the bottom, OK at the right.
    EXPECT_EQ(small.window()->buttons().ok()->geometry().bottom(), 400 - 10 - 1);
    EXPECT_EQ(small.window()->buttons().ok()->geometry().right(), 600 - 10 - 1);
    EXPECT_EQ(small.window()->buttons().help()->geometry().left(), 10);

    CAnnotationArray tallArray;
    // All four panels make a stack taller than 400, so the window grows downwards. Its lowest
    // panel keeps the 45 stack base below it.
    Fill(tallArray, {FilledEllipseObject(), LineObject(), TextObject()});
    PropertyDialogController tall;
    tall.createDialog(kLocation, CAtlString(u"t"), tallArray, Labels(), qApp, nullptr, nullptr);
    PropertyDialog* window = tall.window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(PanelsFromTop(*window), (std::vector<std::string>{"colour", "line", "transparency", "font"}));
    EXPECT_GT(window->height(), 400);
    EXPECT_EQ(window->width(), 750);
    EXPECT_EQ(window->panels().colorPanel()->geometry().top(), 10);
    // The lowest panel stands 45 above the bottom, the others 10 apart.
    EXPECT_EQ(window->height() - window->panels().textPanel()->geometry().bottom() - 1, 45);
    EXPECT_EQ(window->panels().transparencyPanel()->geometry().top() -
                  window->panels().linePanel()->geometry().bottom() - 1,
              10);
    // The window cannot be resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

// A record reduced to its property id and value, compared field by field. The printer writes the
// value in hex for failure messages.
struct Record
{
    PROPERTYID id;
    int64_t value;
    bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Record& r)
{
    return out << "{" << r.id << ", " << std::hex << r.value << "}";
}

// Tries the colour, number, cap, dash and font casts in that order. A font record is summarised by
// its colour, and any other kind by 0.
std::vector<Record> Summary(const std::vector<std::unique_ptr<CAnnProp>>& records)
{
    std::vector<Record> summary;
    for (const std::unique_ptr<CAnnProp>& record : records) {
        int64_t value = 0;
        if (auto* colour = AnnPropCast<CColorProp>(record.get()))
            value = colour->m_value;
        else if (auto* number = AnnPropCast<CLongProp>(record.get()))
            value = number->m_value;
        else if (auto* cap = AnnPropCast<CLineCapProp>(record.get()))
            value = cap->m_value;
        else if (auto* dash = AnnPropCast<CDashStyleProp>(record.get()))
            value = dash->m_value;
        else if (auto* font = AnnPropCast<CFontInfoProp>(record.get()))
            value = font->m_value.m_colour;
        summary.push_back({record->GetPropertyId(), value});
    }
    return summary;
}

struct EditCase
{
    const char* name;
    std::function<CComPtr<IAnnotation4Base>()> object;
    Steps edits;
    std::vector<Record> records;
};

TEST_F(PropertyDialogTest, OKReportsTheChangedPropertiesInTheirOrder)
{
    // Untouched gives no records. A text outline gives both a colour and a font record carrying
    // the colour. No fill gives 0xFFFFFFFF. Two colour edits leave one record with the last value.
    // Edits made in any order come back as colour, fill, width, start, dash, end, alpha.
    const std::vector<EditCase> cases = {
        {"untouched", FilledEllipseObject, [](PropertyDialog&) {}, {}},
        {"text outline",
         [] { return TextObject(); },
         [](PropertyDialog& w) { w.changeOutlineColor(0x0000FF); },
         {{PROP_COLOR, 0x0000FF}, {PROP_FONT, 0x0000FF}}},
        {"no fill",
         FilledEllipseObject,
         [](PropertyDialog& w) { QTest::mouseClick(w.panels().colorPanel()->noFillButton(), Qt::LeftButton); },
         {{PROP_FILL_COLOR, 0xFFFFFFFF}}},
        {"line end only", LineObject, [](PropertyDialog& w) { w.changeLineEnd(20); }, {{PROP_END_CAP, 20}}},
        {"colour set back",
         FilledEllipseObject,
         [](PropertyDialog& w) {
             w.changeOutlineColor(0x00FF00);
             w.changeOutlineColor(0x800000);
         },
         {{PROP_COLOR, 0x800000}}},
        {"everything, out of order",
         LineObject,
         [](PropertyDialog& w) {
             w.changeTransparency(89);
             w.changeLineEnd(18);
             w.changeLineStyle(2);
             w.changeLineStart(19);
             w.changeLineThickness(10);
             w.changeFillColor(0x123456);
             w.changeOutlineColor(0x654321);
         },
         {{PROP_COLOR, 0x654321},
          {PROP_FILL_COLOR, 0x123456},
          {PROP_LINE_WIDTH, 10},
          {PROP_START_CAP, 19},
          {PROP_DASH_STYLE, 2},
          {PROP_END_CAP, 18},
          {PROP_ALPHA, 89}}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CComPtr<IAnnotation4Base> object = c.object();
        const std::string before = Xml(object);
        // Captures the case by reference. RunOnObjects runs the window to the end inside this
        // iteration, so the reference is still live when the steps run.
        steps = [&](PropertyDialog& w) {
            c.edits(w);
            PressOK(w);
        };
        const std::vector<std::unique_ptr<CAnnProp>> records = RunOnObjects({object});
        EXPECT_TRUE(ran);
        EXPECT_EQ(Summary(records), c.records);
        // The window edited its copy, never the object.
        EXPECT_EQ(Xml(object), before);
    }
}

// Before and after the outline change, the edit's font mask has no CFM_COLOR. The font is still
// marked changed and the preview shows the colour. The second record carries 0x00AA00 with that
// flag still clear.
TEST_F(PropertyDialogTest, TextOutlineMarksTheFontWithoutItsColourFlag)
{
    steps = [](PropertyDialog& w) {
        ASSERT_NE(w.preview().Edits().m_font.get(), nullptr);
        EXPECT_EQ(w.preview().Edits().m_font->m_mask & CFM_COLOR, 0u);
        w.changeOutlineColor(0x00AA00);
        EXPECT_TRUE(w.preview().Edits().m_bFontChanged);
        CFontInfoProp shown;
        ASSERT_EQ(w.preview().Object()->GetProperty(&shown), S_OK);
        EXPECT_EQ(shown.m_value.GetFontColor(), 0x00AA00u);
        PressOK(w);
    };
    const std::vector<std::unique_ptr<CAnnProp>> records = RunOnObjects({TextObject()});
    ASSERT_EQ(records.size(), 2u);
    const auto* font = AnnPropCast<CFontInfoProp>(records[1].get());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->m_value.m_colour, 0x00AA00u);
    EXPECT_EQ(font->m_value.m_mask & CFM_COLOR, 0u);
}

TEST_F(PropertyDialogTest, CancelAndTheCloseBoxHandBackNothing)
{
    // Each pass runs once pressing Cancel and once with the close box.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        const CComPtr<IAnnotation4Base> object = FilledEllipseObject();
        const std::string before = Xml(object);
        steps = [closeBox](PropertyDialog& w) {
            w.changeFillColor(0x00FF00);
            w.changeLineThickness(28);
            if (closeBox)
                w.close();
            else
                PressCancel(w);
        };
        // The selection form hands back no records, and the original is unchanged.
        EXPECT_TRUE(RunOnObjects({object}).empty());
        EXPECT_EQ(Xml(object), before);

        CAnnotationArray result;
        steps = [closeBox](PropertyDialog& w) {
            w.changeOutlineColor(0x00FF00);
            if (closeBox)
                w.close();
            else
                PressCancel(w);
        };
        const CComPtr<IAnnotation4Base> pen = PenToolObject(0x000000);
        const std::string penBefore = Xml(pen);
        // The variant form answers -1, yet still fills the result with unedited copies.
        EXPECT_EQ(RunOnVariants({pen}, result), -1);
        // The unchanged copies come back, and nothing was edited.
        ASSERT_EQ(result.GetCount(), 1u);
        EXPECT_EQ(Xml(result[0]), CopyXml(pen));
        EXPECT_EQ(Xml(pen), penBefore);
    }
}

// Two objects are previewed as a group of copies in the given order, never the originals. One
// outline edit and one width edit reach both copies, and each comes back as a single record.
TEST_F(PropertyDialogTest, TwoObjectsArePreviewedAsAGroupOfCopies)
{
    const CComPtr<IAnnotation4Base> shape = FilledEllipseObject();
    const CComPtr<IAnnotation4Base> line = LineObject();
    const std::string shapeBefore = Xml(shape);
    const std::string lineBefore = Xml(line);
    steps = [&](PropertyDialog& w) {
        IAnnotation4Base* preview = w.preview().Object();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->GetAnnotationType(), ANNOTATION_GROUP);
        EXPECT_NE(preview, shape.p());
        EXPECT_NE(preview, line.p());
        CMembersProp members;
        ASSERT_EQ(preview->GetProperty(&members), S_OK);
        ASSERT_NE(members.m_value, nullptr);
        ASSERT_EQ(members.m_value->GetCount(), 2u);
        EXPECT_EQ(Xml(members.m_value->GetAt(0)), shapeBefore);
        EXPECT_EQ(Xml(members.m_value->GetAt(1)), lineBefore);
        w.changeOutlineColor(0x00FF00);
        w.changeLineThickness(21);
        // The edit reached both copies.
        CColorProp outline(PROP_COLOR, 0);
        ASSERT_EQ(members.m_value->GetAt(1)->GetProperty(&outline), S_OK);
        EXPECT_EQ(outline.m_value, 0x00FF00u);
        PressOK(w);
    };
    const std::vector<std::unique_ptr<CAnnProp>> records = RunOnObjects({shape, line});
    EXPECT_EQ(Summary(records), (std::vector<Record>{{PROP_COLOR, 0x00FF00}, {PROP_LINE_WIDTH, 21}}));
    EXPECT_EQ(Xml(shape), shapeBefore);
    EXPECT_EQ(Xml(line), lineBefore);
}

// Untouched OK answers 0, with one picker row per prototype. The copies are new objects whose XML
// equals a fresh copy's.
TEST_F(PropertyDialogTest, CustomiseUntouchedGivesVariantZeroAndEqualCopies)
{
    const std::vector<CComPtr<IAnnotation4Base>> prototypes = {PenToolObject(0x000000), PenToolObject(0x0000FF),
                                                               HilighterObject(0x00FFFF)};
    steps = [](PropertyDialog& w) {
        EXPECT_EQ(w.type(), PropertyDialog::kToolVariants);
        EXPECT_EQ(w.callerType(), PropertyDialog::kModalWindow);
        ASSERT_NE(w.toolList().picker(), nullptr);
        EXPECT_EQ(w.toolList().picker()->numberOfRows(), 3);
        PressOK(w);
    };
    CAnnotationArray result;
    EXPECT_EQ(RunOnVariants(prototypes, result), 0);
    ASSERT_EQ(result.GetCount(), prototypes.size());
    for (UINT i = 0; i < result.GetCount(); ++i) {
        EXPECT_NE(result[i].p(), prototypes[i].p());
        EXPECT_EQ(Xml(result[i]), CopyXml(prototypes[i]));
    }
}

// The outline edit lands only on variant 1, the one shown, and 1 comes back as the choice.
TEST_F(PropertyDialogTest, CustomiseHandsBackTheEditedVariantsAndTheChosenOne)
{
    steps = [](PropertyDialog& w) {
        w.changeTool(1);
        w.changeOutlineColor(0x00FF00);
        PressOK(w);
    };
    CAnnotationArray result;
    EXPECT_EQ(RunOnVariants({PenToolObject(0x000000), PenToolObject(0x0000FF)}, result), 1);
    ASSERT_EQ(result.GetCount(), 2u);
    CColorProp first(PROP_COLOR, 0);
    CColorProp second(PROP_COLOR, 0);
    ASSERT_EQ(result[0]->GetProperty(&first), S_OK);
    ASSERT_EQ(result[1]->GetProperty(&second), S_OK);
    EXPECT_EQ(first.m_value, 0x000000u);
    EXPECT_EQ(second.m_value, 0x00FF00u);
}

TEST_F(PropertyDialogTest, AHighlighterVariantHidesTheTransparencyPanel)
{
    steps = [](PropertyDialog& w) {
        TransparencyPanel* panel = w.panels().transparencyPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        // Clicks the middle of the second picker row, half a row below kRowHeight, which selects
        // variant 1, the highlighter.
        QTest::mouseClick(w.toolList().picker(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(70, ToolPickerView::kRowHeight + ToolPickerView::kRowHeight / 2));
        EXPECT_EQ(w.preview().CurrentVariantIndex(), 1);
        EXPECT_EQ(w.preview().Object()->GetAnnotationType(), ANNOTATION_HILIGHTER);
        EXPECT_EQ(w.sample().view()->previewAnnotation(), w.preview().Object());
        EXPECT_FALSE(panel->isVisible());
        // Back on the pen, the panel shows the pen's own step.
        w.changeTool(0);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->transparencyView()->curSelected(), 4);
        PressOK(w);
    };
    CAnnotationArray result;
    EXPECT_EQ(RunOnVariants({PenToolObject(0x000000, 89), HilighterObject(0x00FFFF)}, result), 0);
}

TEST_F(PropertyDialogTest, HelpAsksForThePageOfTheMode)
{
    RecordingHelp help;
    PropertyDialogController::SetHelpDelegate(&help);
    steps = [](PropertyDialog& w) {
        QTest::mouseClick(w.buttons().help(), Qt::LeftButton);
        PressCancel(w);
    };
    CAnnotationArray result;
    // The variant form asks for the customise-tools page, then the selection form asks for the
    // selection-properties page.
    RunOnVariants({PenToolObject(0)}, result);
    RunOnObjects({FilledEllipseObject()});
    EXPECT_EQ(help.pages, (std::vector<std::string>{"customize tools", "selection properties"}));
}

TEST_F(PropertyDialogTest, AWindowThatCannotBeMadeHandsBackNothing)
{
    // Creation fails before the runner is reached, so ran stays false. Unlike Cancel, the variant
    // form leaves the result empty.
    PropertyDialogController::SetWindowCreationFails(true);
    EXPECT_TRUE(RunOnObjects({FilledEllipseObject()}).empty());
    CAnnotationArray result;
    EXPECT_EQ(RunOnVariants({PenToolObject(0), PenToolObject(1)}, result), -1);
    EXPECT_EQ(result.GetCount(), 0u);
    EXPECT_FALSE(ran);
}

TEST_F(PropertyDialogTest, TheSheetPostsItsObjectOnOKAndNoneOnCancel)
{
    // The sheet starts with no variant picked. An outline edit made before picking variant 1 is
    // carried onto it. changedProperties fires once: on OK with the shown object first, on Cancel
    // with a null array. The controller confirms no records and reports tool index -1.
    for (const bool ok : {true, false}) {
        CAnnotationArray variants;
        Fill(variants, {PenToolObject(0x000000), PenToolObject(0x0000FF)});
        PropertyDialogController controller;
        controller.createDialog(kLocation, CAtlString(u"t"), variants, nullptr, nullptr, Labels(), qApp, nullptr,
                                nullptr);
        std::vector<std::string> posted;
        QObject::connect(&controller, &PropertyDialogController::changedProperties,
                         [&](NotificationObject* notification) {
                             CAnnotationArray* objects = notification->getToolAnnotationsArray();
                             posted.push_back(objects == nullptr ? "none" : Xml(objects->GetAt(0)));
                         });
        QWidget parent;
        controller.showPropertyDialogAsSheet(&parent);
        PropertyDialog* window = controller.window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->callerType(), PropertyDialog::kSheet);
        EXPECT_EQ(window->toolList().picker()->curSelected(), -1);
        // In a sheet the edits follow the variant picked.
        window->changeOutlineColor(0x00FF00);
        window->changeTool(1);
        CColorProp outline(PROP_COLOR, 0);
        ASSERT_EQ(window->preview().Object()->GetProperty(&outline), S_OK);
        EXPECT_EQ(outline.m_value, 0x00FF00u);
        if (ok)
            PressOK(*window);
        else
            PressCancel(*window);
        ASSERT_EQ(posted.size(), 1u);
        if (ok)
            EXPECT_EQ(posted[0], Xml(window->preview().Object()));
        else
            EXPECT_EQ(posted[0], "none");
        // The sheet confirms no records.
        std::vector<std::unique_ptr<CAnnProp>> records;
        controller.getChangedProperties(records);
        EXPECT_TRUE(records.empty());
        EXPECT_EQ(controller.getCurrentToolIndex(), -1);
    }
}

// The line menu's customise item over the real tool manager: Cancel leaves
// the variants and the current tool alone; OK replaces the variants with the
// edited copies and selects the variant shown.
TEST_F(PropertyDialogTest, CustomisingThroughTheToolMenusReachesTheToolManager)
{
    DefaultToolManager defaults;
    CToolManager& manager = defaults.manager;
    ToolMenuFactory factory(&defaults.tools);
    CPropertyDialogToolCustomizer customizer;
    factory.setCustomizeDialog(&customizer);
    // Reads the outline colour of each connector tool's prototype. The copies are deleted after
    // reading, so each call leaves the manager's tools as they were.
    const auto lineColours = [&manager] {
        std::vector<COLORREF> colours;
        CAtlArray<CDrawingTool*> copies;
        manager.GetCopyOfToolsForMenu(TOOL_CONNECTOR, copies);
        for (UINT i = 0; i < copies.GetCount(); ++i) {
            CComPtr<IAnnotation4Base> prototype = copies[i]->CreateToolPrototype(nullptr);
            CColorProp colour(PROP_COLOR, 0);
            EXPECT_EQ(prototype->GetProperty(&colour), S_OK);
            colours.push_back(colour.m_value);
            delete copies[i];
        }
        return colours;
    };
    const std::vector<COLORREF> before = lineColours();
    // At least three variants are needed, since the steps edit variant 2.
    ASSERT_GT(before.size(), 2u);
    const int selectedBefore = manager.GetCurrentSelectedToolIndex(TOOL_CONNECTOR);

    steps = [](PropertyDialog& w) {
        w.changeTool(2);
        w.changeOutlineColor(0x00FF00);
        PressCancel(w);
    };
    // Cancel leaves every colour and the current tool as they were.
    factory.lineMenuCustomize();
    EXPECT_TRUE(ran);
    EXPECT_EQ(lineColours(), before);
    EXPECT_EQ(manager.GetCurrentSelectedToolIndex(TOOL_CONNECTOR), selectedBefore);

    steps = [](PropertyDialog& w) {
        w.changeTool(2);
        w.changeOutlineColor(0x00FF00);
        PressOK(w);
    };
    // OK replaces the variants, so only variant 2 turns green, and variant 2 becomes the current
    // tool.
    factory.lineMenuCustomize();
    std::vector<COLORREF> after = before;
    after[2] = 0x00FF00;
    EXPECT_EQ(lineColours(), after);
    EXPECT_EQ(manager.GetCurrentSelectedToolIndex(TOOL_CONNECTOR), 2);
}

// Reads the object's plain text, which a text variant sets to its font name and size.
std::string PlainText(IAnnotation4Base* object)
{
    CStringProp text(PROP_PLAIN_TEXT, CAtlString());
    EXPECT_EQ(object->GetProperty(&text), S_OK);
    return FilePathText::ToUtf8(text.m_value);
}

TEST_F(PropertyDialogTest, ATextVariantShowsItsFontAndFollowsFontChanges)
{
    steps = [](PropertyDialog& w) {
        EXPECT_EQ(PlainText(w.preview().Object()), "Arial - 24");
        ASSERT_NE(w.panels().textPanel(), nullptr);
        // The font is edited in place through the preview's edit record. changeFont then applies
        // it, relabelling the preview "Arial - 36", and the returned copy keeps size 36.
        CFontInfo* font = const_cast<CFontInfo*>(w.preview().Edits().m_font.get());
        font->m_size = 36.0f;
        font->m_mask |= CFM_SIZE;
        w.changeFont();
        EXPECT_EQ(PlainText(w.preview().Object()), "Arial - 36");
        PressOK(w);
    };
    CAnnotationArray result;
    EXPECT_EQ(RunOnVariants({TextObject()}, result), 0);
    ASSERT_EQ(result.GetCount(), 1u);
    CFontInfoProp font;
    ASSERT_EQ(result[0]->GetProperty(&font), S_OK);
    EXPECT_EQ(font.m_value.m_size, 36.0f);
}

TEST_F(PropertyDialogTest, TheDisplayFormPreviewsACopyOfTheDisplayObject)
{
    // Variants are given with a separate display object. The preview is a copy of the display
    // shape, so the panels are wide, and no variant copies exist before the run.
    CAnnotationArray variants;
    Fill(variants, {PenToolObject(0x000000), PenToolObject(0x0000FF)});
    CAnnotationArray display;
    Fill(display, {FilledEllipseObject()});
    PropertyDialogController controller;
    controller.createDialog(kLocation, CAtlString(u"t"), variants, display, Labels(), qApp, nullptr, nullptr);
    PropertyDialog* window = controller.window();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->preview().Object(), nullptr);
    EXPECT_NE(window->preview().Object(), display[0].p());
    EXPECT_EQ(window->preview().Object()->GetAnnotationType(), ANNOTATION_SHAPE);
    // The shape's panels, and no copies sent before OK.
    EXPECT_TRUE(window->panels().isWide());
    EXPECT_FALSE(controller.getAnnotationByIndex(0));
    // The green fill goes to the preview copy only. The display object still reads 0x00FFFF after
    // OK.
    window->changeFillColor(0x00FF00);
    steps = [](PropertyDialog& w) { PressOK(w); };
    controller.showPropertyDialog();
    // After OK the current index is 0, and each variant comes back as an unedited copy.
    EXPECT_EQ(controller.getCurrentToolIndex(), 0);
    ASSERT_TRUE(controller.getAnnotationByIndex(1));
    EXPECT_EQ(Xml(controller.getAnnotationByIndex(1)), CopyXml(variants[1]));
    CColorProp fill(PROP_FILL_COLOR, 0);
    EXPECT_EQ(display[0]->GetProperty(&fill), S_OK);
    EXPECT_EQ(fill.m_value, 0x00FFFFu);
}

// With no array, and for an index equal to the count or below zero, the answer is false.
TEST(PropertyDialogController, IndexOutsideTheVariantsAnswersNone)
{
    PropertyDialogController controller;
    EXPECT_FALSE(controller.getAnnotationByIndex(0));
    CAnnotationArray variants;
    Fill(variants, {PenToolObject(0)});
    controller.setAnnotationArray(&variants);
    EXPECT_TRUE(controller.getAnnotationByIndex(0));
    EXPECT_FALSE(controller.getAnnotationByIndex(1));
    EXPECT_FALSE(controller.getAnnotationByIndex(-1));
}

} // namespace
