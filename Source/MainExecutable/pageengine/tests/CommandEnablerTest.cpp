// The state of every editing command, asked of an enabler over a real
// document, a real page on its current page and a tool manager whose tools
// each test sets: the states without a page, the lock masks that block
// cut, delete, copy and clone, zoom at its ends, page navigation, select
// all, the line, font, lock, transparency and colour rules, undo, the
// screen shade and usage logging.
#include "pageengine/CommandEnabler.h"
#include "SelectionFixtures.h"
#include "TestColours.h"
#include "TestPage.h"
#include "annotations/TextHelper.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TestSupport/DocumentPtr.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "RecordingStatCollector.h"
#include "pageengine/StatCollector.h"
#include "pageengine/TestSupport/FakeToolManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Says the page's own undo (a text edit's typing) has something to undo.
class COverridingUndoLayer : public CPageLayer
{
public:
    using CPageLayer::CPageLayer;
    // Returning true lets the enabler offer undo from the page alone while the document's undo
    // list is empty.
    bool OnOverrideCanUndo() override { return true; }
};

// A collector that stands for usage logging switched on.

class CommandEnablerTest : public ::testing::Test
{
protected:
    // Members are initialized in declaration order. The enabler, declared last, therefore receives
    // a created document and the tool fake, so it must stay below them. The mouse stream gets the
    // selection tool before the first page is shown, so states that depend on the tool start from
    // the selection tool.
    CommandEnablerTest()
        : document(CreateVantricaDocument(u"Untitled", nullptr, COrvelFilePath(), COrvelFilePath())),
          enabler(document.get(), &tools, 0)
    {
        EXPECT_EQ(document->CreateNewEmptyVantrica(), S_OK);
        document->GetDocUIState()->ResetForNewDocument(document.get(), 100);
        tools.SetTool(kMouseInputStream, TOOL_SELECT);
        ShowCurrentPage();
    }

    // The page object on the document's current page, as the view makes it
    // on every page change.
    void ShowCurrentPage()
    {
        // The page object is rebuilt from the current page's model and controller and then handed
        // to the enabler. Changing the document's current page alone does not replace the object
        // the enabler holds.
        const tagPAGEID current = document->GetDocUIState()->GetCurrentPage();
        model = document->GetPageListModel()->GetPageModel(current);
        controller = document->GetPageListModel()->GetPageController(current);
        page = std::make_unique<CTestPage>();
        // addAbove must be set before Initialize builds the page's layers, so a test that changes
        // it calls ShowCurrentPage again.
        page->addAbove = addAbove;
        (void)page->Initialize(nullptr, &platform, &parent, &tools, document->GetDocUIState(), model, controller,
                               document->GetTempFileManager());
        enabler.SetCurrentPage(page.get());
    }
    void AddPage() { (void)document->GetPageListController()->AddPage(0xFFFFFFFFu); }
    void GoToPage(UINT index)
    {
        // The document's current page is switched by index, then the page object is rebuilt so the
        // enabler sees the new page.
        document->GetDocUIState()->SetCurrentPage(document->GetPageListModel()->GetIDFromIndex(index), false);
        ShowCurrentPage();
    }

    CComPtr<IAnnotation4Base> Show(const CComPtr<IAnnotation4Base>& object)
    {
        // The object enters the master list and then the foreground at the top, so each new object
        // sits above the earlier ones.
        EXPECT_EQ(controller->AddToForeground(controller->AddToMasterList(object), kTopOfPage), S_OK);
        return object;
    }
    // Places a 50 by 50 picture spanning left to left + 50 and 100 to 150. Tests pass different
    // lefts so that two pictures do not overlap.
    CComPtr<IAnnotation4Base> Picture(float left = 100) { return PlacePicture(*controller, left, 100, left + 50, 150); }
    CComPtr<IAnnotation4Base> Line(COLORREF colour)
    {
        CComPtr<IAnnotation4Base> line = CreateAnnotationObject(ANNOTATION_STRAIGHT_LINE, nullptr);
        EXPECT_EQ(line->put_RawPosition(10, 10, 200, 60), S_OK);
        EXPECT_EQ(line->PutProperty(CColorProp(PROP_COLOR, colour)), S_OK);
        return Show(line);
    }
    CComPtr<IAnnotation4Base> Text()
    {
        CComPtr<IAnnotation4Base> text;
        // Creates a text object holding "words" in 20-point regular Arial and shows it on the
        // page.
        EXPECT_EQ(CTextHelper::CreateTextAnnotation(u"words", CFontInfo(u"Arial", 0, 20.0f, false, false, false, 0),
                                                    nullptr, 800.0f, 400.0f, true, text),
                  S_OK);
        return Show(text);
    }
    void Select(std::initializer_list<IAnnotation4Base*> objects)
    {
        CAtlArray<tagANNOTATION_ID> ids;
        for (IAnnotation4Base* object : objects)
            ids.Add(Id(object));
        // The selection goes through the page's own selection commands, the same object the
        // enabler reads.
        page->SelectionCommands().Select(ids);
    }
    int State(ZRK_COMMAND command) { return enabler.EnableCommand(command); }

    DocumentPtr document;
    CFakeToolManager tools;
    CallLog log;
    CRecordingPageParent parent{log};
    CRecordingPlatformServices platform{log};
    CNotePageModel* model = nullptr;
    CNotePageController* controller = nullptr;
    std::function<CPageLayer*(CPageLayer*)> addAbove;
    std::unique_ptr<CTestPage> page;
    CCommandEnabler enabler;
};

TEST_F(CommandEnablerTest, EveryCommandIsDisabledWithoutAPage)
{
    CCommandEnabler fresh(document.get(), &tools, 0);
    // Both an enabler that was never given a page and the fixture's enabler with its page cleared
    // must disable every command from -1 to 60. Both must also report the two colours as kMixed.
    for (CCommandEnabler* asked : {&fresh, &enabler}) {
        asked->SetCurrentPage(nullptr);
        for (ZRK_COMMAND command = -1; command <= 60; command++)
            EXPECT_EQ(asked->EnableCommand(command), CMDSTATE_DISABLED) << command;
        DWORD line = 0, fill = 0;
        EXPECT_EQ(asked->GetColorButtonState(&line, &fill), CMDSTATE_DISABLED);
        EXPECT_EQ(line, CColorProp::kMixed);
        EXPECT_EQ(fill, CColorProp::kMixed);
    }
}

TEST_F(CommandEnablerTest, FixedCommandsAndNumbersOutsideTheTable)
{
    EXPECT_EQ(State(ZRK_CMD_NONE), CMDSTATE_DISABLED);
    EXPECT_EQ(State(ZRK_CMD_UNUSED_11), CMDSTATE_DISABLED);
    EXPECT_EQ(State(ZRK_CMD_DELETE_PAGE), CMDSTATE_ENABLED);
    // -1 and numbers past the command table are disabled, like ZRK_CMD_NONE and ZRK_CMD_UNUSED_11.
    // Deleting a page needs only a page.
    for (ZRK_COMMAND command : {58, 59, 100, -1})
        EXPECT_EQ(State(command), CMDSTATE_DISABLED) << command;
}

TEST_F(CommandEnablerTest, NothingSelectedDisablesTheSelectionCommands)
{
    (void)Picture();
    // A picture is on the page but not selected, so each of these commands is disabled for want of
    // a selection.
    for (ZRK_COMMAND command :
         {ZRK_CMD_CUT, ZRK_CMD_COPY, ZRK_CMD_CLONE, ZRK_CMD_DELETE, ZRK_CMD_ITEM_PROPERTIES, ZRK_CMD_MOVE_TO_FRONT,
          ZRK_CMD_GROUP, ZRK_CMD_UNGROUP, ZRK_CMD_MIRROR_HORIZONTAL, ZRK_CMD_UNSELECT_ALL, ZRK_CMD_INFINITE_CLONER,
          ZRK_CMD_EDIT_TEXT, ZRK_CMD_PICTURE_TRANSPARENCY})
        EXPECT_EQ(State(command), CMDSTATE_DISABLED) << command;
}

// Cut and delete are held by the bits that keep an object in place (30),
// copy and clone by any lock bit (62).
TEST_F(CommandEnablerTest, LockBitsBlockCutDeleteCopyAndClone)
{
    struct Case
    {
        LONG flags;
        int cutAndDelete;
        int copyAndClone;
    };
    // Worked masks: 62 = 32 + 30, so flag 32 lies in the any-lock mask but not in the in-place
    // mask. It therefore blocks copy and clone while leaving cut and delete enabled.
    const Case cases[] = {
        {0, CMDSTATE_ENABLED, CMDSTATE_ENABLED},
        {LOCK_NO_MOVE, CMDSTATE_DISABLED, CMDSTATE_DISABLED},
        {LOCK_NO_RESIZE, CMDSTATE_DISABLED, CMDSTATE_DISABLED},
        {LOCK_NO_ROTATE, CMDSTATE_DISABLED, CMDSTATE_DISABLED},
        {LOCK_LOCKED, CMDSTATE_DISABLED, CMDSTATE_DISABLED},
        {32, CMDSTATE_ENABLED, CMDSTATE_DISABLED},
    };
    // An unlocked picture is selected alongside the locked one, which shows that one locked member
    // is enough to change the state.
    const CComPtr<IAnnotation4Base> free = Picture(10);
    const CComPtr<IAnnotation4Base> locked = Picture(300);
    for (const Case& c : cases) {
        SetLockFlags(locked, c.flags);
        Select({free, locked});
        ASSERT_EQ(page->SelectionCommands().GetSelectedAnnotationCount(), 2u);
        EXPECT_EQ(State(ZRK_CMD_CUT), c.cutAndDelete) << c.flags;
        EXPECT_EQ(State(ZRK_CMD_DELETE), c.cutAndDelete) << c.flags;
        EXPECT_EQ(State(ZRK_CMD_COPY), c.copyAndClone) << c.flags;
        EXPECT_EQ(State(ZRK_CMD_CLONE), c.copyAndClone) << c.flags;
    }
}

TEST_F(CommandEnablerTest, ZoomItemsAndTheirEnds)
{
    struct Case
    {
        tagZOOMRATIO zoom;
        ZRK_COMMAND checkedItem;
        int zoomIn;
        int zoomOut;
    };
    // 300 is the top end, so zoom in is disabled there, and 50 is the bottom end, so zoom out is
    // disabled. -2 and -1 select the entire-page and page-width items. The matching item reports
    // CMDSTATE_SELECTED_VALUE and every other item reports enabled.
    const Case cases[] = {
        {300, ZRK_CMD_ZOOM_300, CMDSTATE_DISABLED, CMDSTATE_ENABLED},
        {50, ZRK_CMD_ZOOM_50, CMDSTATE_ENABLED, CMDSTATE_DISABLED},
        {125, ZRK_CMD_ZOOM_125, CMDSTATE_ENABLED, CMDSTATE_ENABLED},
        {-2, ZRK_CMD_ZOOM_ENTIRE_PAGE, CMDSTATE_ENABLED, CMDSTATE_ENABLED},
        {-1, ZRK_CMD_ZOOM_PAGE_WIDTH, CMDSTATE_ENABLED, CMDSTATE_ENABLED},
    };
    const ZRK_COMMAND items[] = {ZRK_CMD_ZOOM_ENTIRE_PAGE, ZRK_CMD_ZOOM_PAGE_WIDTH, ZRK_CMD_ZOOM_50,
                                 ZRK_CMD_ZOOM_75,          ZRK_CMD_ZOOM_100,        ZRK_CMD_ZOOM_125,
                                 ZRK_CMD_ZOOM_150,         ZRK_CMD_ZOOM_200,        ZRK_CMD_ZOOM_300};
    for (const Case& c : cases) {
        document->GetDocUIState()->SetGlobalZoomRatio(c.zoom);
        EXPECT_EQ(State(ZRK_CMD_ZOOM_IN), c.zoomIn) << c.zoom;
        EXPECT_EQ(State(ZRK_CMD_ZOOM_OUT), c.zoomOut) << c.zoom;
        for (ZRK_COMMAND item : items)
            EXPECT_EQ(State(item), item == c.checkedItem ? CMDSTATE_SELECTED_VALUE : CMDSTATE_ENABLED)
                << c.zoom << " item " << item;
    }
}

TEST_F(CommandEnablerTest, NextPageOnTheLastPageOnlyWhenItHoldsSomething)
{
    // With two pages, the first page offers next but not previous. On the last page, next is
    // disabled while the page is empty and enabled once it holds a picture.
    AddPage();
    GoToPage(0);
    EXPECT_EQ(State(ZRK_CMD_NEXT_PAGE), CMDSTATE_ENABLED);
    EXPECT_EQ(State(ZRK_CMD_PREVIOUS_PAGE), CMDSTATE_DISABLED);

    GoToPage(1);
    EXPECT_EQ(State(ZRK_CMD_NEXT_PAGE), CMDSTATE_DISABLED);
    EXPECT_EQ(State(ZRK_CMD_PREVIOUS_PAGE), CMDSTATE_ENABLED);
    (void)Picture();
    EXPECT_EQ(State(ZRK_CMD_NEXT_PAGE), CMDSTATE_ENABLED);
}

TEST_F(CommandEnablerTest, ClearPageAndSelectAllFollowThePageContent)
{
    EXPECT_EQ(State(ZRK_CMD_CLEAR_PAGE), CMDSTATE_DISABLED);
    EXPECT_EQ(State(ZRK_CMD_SELECT_ALL), CMDSTATE_DISABLED);
    EXPECT_EQ(State(ZRK_CMD_SELECT_ALL_LOCKED), CMDSTATE_DISABLED);
    const CComPtr<IAnnotation4Base> picture = Picture();
    EXPECT_EQ(State(ZRK_CMD_CLEAR_PAGE), CMDSTATE_ENABLED);
    EXPECT_EQ(State(ZRK_CMD_SELECT_ALL), CMDSTATE_ENABLED);
    EXPECT_EQ(State(ZRK_CMD_SELECT_ALL_LOCKED), CMDSTATE_DISABLED);
    // Select all locked becomes enabled only once some object on the page carries lock flags.
    SetLockFlags(picture, LOCK_MODE_MAY_MOVE);
    EXPECT_EQ(State(ZRK_CMD_SELECT_ALL_LOCKED), CMDSTATE_ENABLED);
}

TEST_F(CommandEnablerTest, WithoutAPageModelSelectAllStaysEnabled)
{
    // ShowCurrentPage is not called, so only the document's current page changes. With no model
    // for that id, clear page and select all locked are disabled, while select all stays enabled.
    document->GetDocUIState()->SetCurrentPage(u"no-such-page.svg", false);
    EXPECT_EQ(State(ZRK_CMD_SELECT_ALL), CMDSTATE_ENABLED);
    EXPECT_EQ(State(ZRK_CMD_CLEAR_PAGE), CMDSTATE_DISABLED);
    EXPECT_EQ(State(ZRK_CMD_SELECT_ALL_LOCKED), CMDSTATE_DISABLED);
}

TEST_F(CommandEnablerTest, LinePropertiesWithNothingSelectedFollowTheTool)
{
    struct Case
    {
        TOOL tool;
        int state;
    };
    // With nothing selected, line properties are enabled for the pen, highlighter, creative pen,
    // connector and shape tools. They are disabled for the select, text, eraser and none tools.
    const Case cases[] = {
        {TOOL_PEN, CMDSTATE_ENABLED},       {TOOL_HIGHLIGHTER, CMDSTATE_ENABLED}, {TOOL_CREATIVE_PEN, CMDSTATE_ENABLED},
        {TOOL_CONNECTOR, CMDSTATE_ENABLED}, {TOOL_SHAPE, CMDSTATE_ENABLED},       {TOOL_SELECT, CMDSTATE_DISABLED},
        {TOOL_TEXT, CMDSTATE_DISABLED},     {TOOL_ERASER, CMDSTATE_DISABLED},     {TOOL_NONE, CMDSTATE_DISABLED},
    };
    for (const Case& c : cases) {
        tools.SetTool(kMouseInputStream, c.tool);
        EXPECT_EQ(State(ZRK_CMD_LINE_PROPERTIES), c.state) << c.tool;
    }
}

TEST_F(CommandEnablerTest, LinePropertiesOfASelectionNeedALineProperty)
{
    // A picture has no line property, so line properties are disabled for it. A line has one,
    // until it is locked in place.
    const CComPtr<IAnnotation4Base> picture = Picture();
    Select({picture});
    EXPECT_EQ(State(ZRK_CMD_LINE_PROPERTIES), CMDSTATE_DISABLED);
    const CComPtr<IAnnotation4Base> line = Line(kInkRed);
    Select({line});
    EXPECT_EQ(State(ZRK_CMD_LINE_PROPERTIES), CMDSTATE_ENABLED);
    SetLockFlags(line, LOCK_MODE_IN_PLACE);
    EXPECT_EQ(State(ZRK_CMD_LINE_PROPERTIES), CMDSTATE_DISABLED);
}

TEST_F(CommandEnablerTest, FontFlagsWithNothingSelectedComeFromTheMousesTool)
{
    // The selection tool has no font.
    EXPECT_EQ(State(ZRK_CMD_BOLD), CMDSTATE_DISABLED);
    // No tool at all on the mouse: the empty font stands.
    tools.SetTool(kMouseInputStream, TOOL_NONE);
    EXPECT_EQ(State(ZRK_CMD_BOLD), CMDSTATE_ENABLED);

    // Stream 3 is active and holds a pen, yet bold and underline follow the text tool's font on
    // kMouseInputStream. The font is therefore read from the mouse stream, not from the active
    // stream.
    tools.PutActiveInputStream(3);
    tools.SetTool(3, TOOL_PEN);
    tools.SetTool(kMouseInputStream, TOOL_TEXT);
    const CFontInfo boldUnderlined(u"Arial", 0, 20.0f, true, false, true, 0);
    tools.SetProperty(kMouseInputStream, CFontInfoProp(&boldUnderlined));
    EXPECT_EQ(State(ZRK_CMD_BOLD), CMDSTATE_CHECKED);
    EXPECT_EQ(State(ZRK_CMD_ITALIC), CMDSTATE_ENABLED);
    EXPECT_EQ(State(ZRK_CMD_UNDERLINE), CMDSTATE_CHECKED);
}

TEST_F(CommandEnablerTest, FontFlagsOfASelectedText)
{
    const CComPtr<IAnnotation4Base> text = Text();
    Select({text});
    // A new text is not bold, so bold is only enabled. Putting an italic font through the
    // selection makes italic checked.
    EXPECT_EQ(State(ZRK_CMD_BOLD), CMDSTATE_ENABLED);
    const CFontInfo italic(u"Arial", 0, 20.0f, false, true, false, 0);
    ASSERT_EQ(page->SelectionCommands().PutSelectedItemsProperty(CFontInfoProp(&italic)), S_OK);
    EXPECT_EQ(State(ZRK_CMD_ITALIC), CMDSTATE_CHECKED);
}

TEST_F(CommandEnablerTest, LockCommandsShowTheLockInForce)
{
    // Tools hold no lock flags.
    for (ZRK_COMMAND command : {ZRK_CMD_LOCK_IN_PLACE, ZRK_CMD_UNLOCK, ZRK_CMD_LOCK_ALLOW_MOVE,
                                ZRK_CMD_LOCK_ALLOW_MOVE_ROTATE, ZRK_CMD_LOCK_ALL})
        EXPECT_EQ(State(command), CMDSTATE_DISABLED) << command;

    const CComPtr<IAnnotation4Base> picture = Picture();
    Select({picture});
    // An unlocked picture shows unlock as the selected value and offers lock in place.
    EXPECT_EQ(State(ZRK_CMD_UNLOCK), CMDSTATE_SELECTED_VALUE);
    EXPECT_EQ(State(ZRK_CMD_LOCK_IN_PLACE), CMDSTATE_ENABLED);

    SetLockFlags(picture, LOCK_MODE_MAY_MOVE);
    EXPECT_EQ(State(ZRK_CMD_LOCK_ALLOW_MOVE), CMDSTATE_SELECTED_VALUE);
    EXPECT_EQ(State(ZRK_CMD_UNLOCK), CMDSTATE_ENABLED);

    // Once the picture is a cloner, these lock commands are disabled even though its flags stay as
    // they were.
    ASSERT_EQ(picture->PutProperty(CBoolProp(PROP_CLONER, true)), S_OK);
    for (ZRK_COMMAND command : {ZRK_CMD_LOCK_IN_PLACE, ZRK_CMD_UNLOCK, ZRK_CMD_LOCK_ALLOW_MOVE})
        EXPECT_EQ(State(command), CMDSTATE_DISABLED) << command;
}

TEST_F(CommandEnablerTest, InfiniteClonerShowsTheSelectionsFlag)
{
    const CComPtr<IAnnotation4Base> picture = Picture();
    Select({picture});
    EXPECT_EQ(State(ZRK_CMD_INFINITE_CLONER), CMDSTATE_ENABLED);
    SetLockFlags(picture, LOCK_MODE_IN_PLACE);
    EXPECT_EQ(State(ZRK_CMD_INFINITE_CLONER), CMDSTATE_DISABLED);
    // A cloner is locked in place too, and still offers to switch off.
    ASSERT_EQ(picture->PutProperty(CBoolProp(PROP_CLONER, true)), S_OK);
    // Even while locked in place, the cloner reports CMDSTATE_CHECKED.
    EXPECT_EQ(State(ZRK_CMD_INFINITE_CLONER), CMDSTATE_CHECKED);
}

TEST_F(CommandEnablerTest, CreativePenDisablesTransparencyAndColours)
{
    tools.SetTool(kMouseInputStream, TOOL_PEN);
    tools.SetProperty(kMouseInputStream, CLongProp(PROP_ALPHA, 255));
    tools.SetProperty(kMouseInputStream, CColorProp(PROP_COLOR, kInkBlue));
    EXPECT_EQ(State(ZRK_CMD_TRANSPARENCY), CMDSTATE_ENABLED);
    DWORD line = 0, fill = 0;
    // With the pen, the line output takes the tool's colour and fill stays kMixed. Switching to
    // the creative pen disables both transparency and the colour button and sets line back to
    // kMixed.
    EXPECT_EQ(enabler.GetColorButtonState(&line, &fill), CMDSTATE_ENABLED);
    EXPECT_EQ(line, kInkBlue);
    EXPECT_EQ(fill, CColorProp::kMixed);

    tools.SetTool(kMouseInputStream, TOOL_CREATIVE_PEN);
    EXPECT_EQ(State(ZRK_CMD_TRANSPARENCY), CMDSTATE_DISABLED);
    EXPECT_EQ(enabler.GetColorButtonState(&line, &fill), CMDSTATE_DISABLED);
    EXPECT_EQ(line, CColorProp::kMixed);
}

TEST_F(CommandEnablerTest, ColourButtonShowsTheSelectionsColours)
{
    const CComPtr<IAnnotation4Base> red = Line(kInkRed);
    const CComPtr<IAnnotation4Base> blue = Line(kInkBlue);
    Select({red});
    DWORD line = 0, fill = 0;
    // One selected line reports its own colour. Two lines of different colours report kMixed. A
    // locked member disables the button.
    EXPECT_EQ(enabler.GetColorButtonState(&line, &fill), CMDSTATE_ENABLED);
    EXPECT_EQ(line, kInkRed);
    Select({red, blue});
    EXPECT_EQ(enabler.GetColorButtonState(&line, &fill), CMDSTATE_ENABLED);
    EXPECT_EQ(line, CColorProp::kMixed);
    SetLockFlags(blue, LOCK_MODE_IN_PLACE);
    EXPECT_EQ(enabler.GetColorButtonState(&line, &fill), CMDSTATE_DISABLED);
}

TEST_F(CommandEnablerTest, PictureTransparencyForOneStillPicture)
{
    const CComPtr<IAnnotation4Base> first = Picture(10);
    const CComPtr<IAnnotation4Base> second = Picture(300);
    Select({first});
    // Picture transparency needs exactly one picture: two pictures, or a text, disable it.
    EXPECT_EQ(State(ZRK_CMD_PICTURE_TRANSPARENCY), CMDSTATE_ENABLED);
    Select({first, second});
    EXPECT_EQ(State(ZRK_CMD_PICTURE_TRANSPARENCY), CMDSTATE_DISABLED);
    const CComPtr<IAnnotation4Base> text = Text();
    Select({text});
    EXPECT_EQ(State(ZRK_CMD_PICTURE_TRANSPARENCY), CMDSTATE_DISABLED);
    // Edit text is enabled for a selected text and is disabled once the text is locked.
    EXPECT_EQ(State(ZRK_CMD_EDIT_TEXT), CMDSTATE_ENABLED);
    SetLockFlags(text, LOCK_LOCKED);
    EXPECT_EQ(State(ZRK_CMD_EDIT_TEXT), CMDSTATE_DISABLED);
}

TEST_F(CommandEnablerTest, SelectionCommandsWithAnUnlockedSelection)
{
    const CComPtr<IAnnotation4Base> lower = Picture(10);
    const CComPtr<IAnnotation4Base> upper = Picture(300);
    Select({lower, upper});
    EXPECT_EQ(State(ZRK_CMD_ITEM_PROPERTIES), CMDSTATE_ENABLED);
    EXPECT_EQ(State(ZRK_CMD_GROUP), CMDSTATE_ENABLED);
    EXPECT_EQ(State(ZRK_CMD_UNGROUP), CMDSTATE_DISABLED);
    EXPECT_EQ(State(ZRK_CMD_MIRROR_VERTICAL), CMDSTATE_ENABLED);
    EXPECT_EQ(State(ZRK_CMD_UNSELECT_ALL), CMDSTATE_ENABLED);
    // Already the top two: nothing to bring forward, but they can go back.
    EXPECT_EQ(State(ZRK_CMD_MOVE_TO_FRONT), CMDSTATE_DISABLED);
    EXPECT_EQ(State(ZRK_CMD_MOVE_FORWARD), CMDSTATE_DISABLED);
    (void)Picture(500);
    // The third picture goes on top, leaving the selected pair below it. Move to front becomes
    // enabled, while move backward stays disabled because the pair is now the bottom two.
    EXPECT_EQ(State(ZRK_CMD_MOVE_TO_FRONT), CMDSTATE_ENABLED);
    EXPECT_EQ(State(ZRK_CMD_MOVE_BACKWARD), CMDSTATE_DISABLED);

    // LOCK_NO_MOVE blocks reordering but leaves item properties enabled. LOCK_LOCKED also blocks
    // item properties and mirroring.
    SetLockFlags(upper, LOCK_NO_MOVE);
    EXPECT_EQ(State(ZRK_CMD_MOVE_TO_FRONT), CMDSTATE_DISABLED);
    EXPECT_EQ(State(ZRK_CMD_ITEM_PROPERTIES), CMDSTATE_ENABLED);
    SetLockFlags(upper, LOCK_LOCKED);
    EXPECT_EQ(State(ZRK_CMD_ITEM_PROPERTIES), CMDSTATE_DISABLED);
    EXPECT_EQ(State(ZRK_CMD_MIRROR_VERTICAL), CMDSTATE_DISABLED);
}

TEST_F(CommandEnablerTest, UndoFromTheDocumentOrThePagesOwnHistory)
{
    EXPECT_EQ(State(ZRK_CMD_UNDO), CMDSTATE_DISABLED);
    EXPECT_EQ(State(ZRK_CMD_REDO), CMDSTATE_DISABLED);
    (void)controller->PushPageStateForUndo(UNDOTYPE_MOVE, false);
    EXPECT_EQ(State(ZRK_CMD_UNDO), CMDSTATE_ENABLED);
    document->GetUndoRedoManager()->Undo();
    EXPECT_EQ(State(ZRK_CMD_UNDO), CMDSTATE_DISABLED);
    EXPECT_EQ(State(ZRK_CMD_REDO), CMDSTATE_ENABLED);
}

TEST_F(CommandEnablerTest, ThePagesOwnUndoEnablesUndoWithAnEmptyList)
{
    // The hook is set before the page is rebuilt, so the new page carries the overriding layer.
    addAbove = [](CPageLayer* head) { return new COverridingUndoLayer(head); };
    ShowCurrentPage();
    EXPECT_EQ(State(ZRK_CMD_UNDO), CMDSTATE_ENABLED);
    EXPECT_EQ(State(ZRK_CMD_REDO), CMDSTATE_DISABLED);
    // Without a current page the page's own history is not asked.
    document->GetDocUIState()->SetCurrentPage(tagPAGEID(), false);
    EXPECT_EQ(State(ZRK_CMD_UNDO), CMDSTATE_DISABLED);
}

TEST_F(CommandEnablerTest, ScreenShadeIsCheckedWhileShown)
{
    EXPECT_EQ(State(ZRK_CMD_SCREEN_SHADE), CMDSTATE_ENABLED);
    // Showing the shade on the page's controller turns the command from enabled to checked.
    controller->SetScreenShade(CRect(0, 0, 800, 600), 15, false);
    EXPECT_EQ(State(ZRK_CMD_SCREEN_SHADE), CMDSTATE_CHECKED);
}

TEST_F(CommandEnablerTest, ExactlyOneUsageLoggingCommandIsEnabled)
{
    EXPECT_EQ(State(ZRK_CMD_USAGE_LOGGING_ON), CMDSTATE_ENABLED);
    EXPECT_EQ(State(ZRK_CMD_USAGE_LOGGING_OFF), CMDSTATE_DISABLED);
    // Constructing the collector, with no other call, swaps which of the two logging commands is
    // enabled. Exactly one of the pair is enabled either way.
    CRecordingStatCollector collector;
    EXPECT_EQ(State(ZRK_CMD_USAGE_LOGGING_ON), CMDSTATE_DISABLED);
    EXPECT_EQ(State(ZRK_CMD_USAGE_LOGGING_OFF), CMDSTATE_ENABLED);
}

TEST_F(CommandEnablerTest, SpellingOnlyWhileTextIsEdited)
{
    for (ZRK_COMMAND command : {ZRK_CMD_SPELLING, ZRK_CMD_CHECK_SPELLING, ZRK_CMD_CHECK_SPELLING_AS_YOU_TYPE})
        EXPECT_EQ(State(command), CMDSTATE_DISABLED) << command;
    // Starting text editing enables all three spelling commands. Checking as you type reports
    // enabled rather than checked.
    page->StartTextEditing();
    // The test editor cannot say whether it checks as it goes: off.
    for (ZRK_COMMAND command : {ZRK_CMD_SPELLING, ZRK_CMD_CHECK_SPELLING, ZRK_CMD_CHECK_SPELLING_AS_YOU_TYPE})
        EXPECT_EQ(State(command), CMDSTATE_ENABLED) << command;
}

} // namespace
