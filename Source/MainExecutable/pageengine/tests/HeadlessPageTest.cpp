// A whole page driven as the page view drives it, with nothing on screen: a
// real page object over a real page model and controller, a working folder
// and the program's real tool manager, fed with the button-downs, moves and
// button-ups of the mouse and of a board contact. Writing, erasing,
// selecting and painting are each shown from pointer events alone.
#include "CairoImage.h"
#include "TestPage.h"
#include "TestSupport/ScratchFolder.h"
#include "ToolManagerFixture.h"
#include "annotations/IAnnotation4Base.h"
#include "drawing/KXGraphicsContext.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/CurrentToolChangedNotifier.h"
#include "pageengine/ToolManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr short kBoardStream = 0x101; // contact 1 of board 1
constexpr UINT kMouse = POINTER_LEFT_BUTTON;
constexpr UINT kBoard = POINTER_LEFT_BUTTON | POINTER_BOARD_CONTACT;
constexpr int kEraserDiameter = 30;
constexpr DWORD kWhite = 0xFFFFFF;

// The application's part in a tool change: the manager tells it, and it
// tells the page.
class CToolChangesToPage : public ICurrentToolChangedNotifier
{
public:
    explicit CToolChangesToPage(IWhiteboardPage3& page) : m_page(page) {}
    void OnNotifyCurrentToolChanged(TOOL tool, int stream) override { m_page.OnCurrentToolChanged(tool, stream); }

private:
    IWhiteboardPage3& m_page;
};

struct Box
{
    float left = 0, top = 0, right = 0, bottom = 0;
};

Box BoxOf(IAnnotation4Base* object)
{
    Box box;
    (void)object->get_RawPosition(&box.left, &box.top, &box.right, &box.bottom);
    return box;
}

class HeadlessPageTest : public ::testing::Test
{
protected:
    HeadlessPageTest()
    {
        EXPECT_TRUE(scratch.IsReady());
        tools = std::make_unique<CToolManager>(COrvelFilePath(CAtlString(scratch.U16("ToolsMenu.xml").c_str())),
                                               inputs.names, inputs.customise, nullptr, nullptr, inputs.TakeBitmaps());
        folder = std::make_unique<CTempFileManager>(
            nullptr, COrvelDirectoryPath(CAtlString(scratch.U16("doc").c_str())), COrvelFilePath(), COrvelFilePath());
        p.model.SetBackgroundColor(kWhite);
        p.page.SetRawZoom(1.0f);
        p.state.visible = CRect(0, 0, kSide, kSide);
        (void)p.page.Initialize(nullptr, &p.platform, &p.parent, tools.get(), &p.state, &p.model, &p.controller,
                                folder.get());
        tools->SetObservers(&toolChanges);
    }
    ~HeadlessPageTest() override { tools->SetObservers(nullptr); }

    HRESULT Down(short stream, UINT flags, tagPOINT pt)
    {
        CURSORACTION action = 0;
        return p.page.OnLButtonDown(stream, ctx, flags, pt, action);
    }
    HRESULT Move(short stream, UINT flags, tagPOINT pt) { return p.page.OnMouseMove(stream, ctx, flags, pt, 0); }
    HRESULT Up(short stream, UINT flags, tagPOINT pt) { return p.page.OnLButtonUp(stream, ctx, flags, pt); }
    // A press and release without moving; the button-down's answer (the
    // button-up of a click is taken by no layer).
    HRESULT Click(tagPOINT pt)
    {
        const HRESULT down = Down(kMouseInputStream, kMouse, pt);
        (void)Up(kMouseInputStream, kMouse, pt);
        return down;
    }
    // A straight drag of one stream, in steps of 10.
    void Drag(short stream, UINT flags, tagPOINT from, tagPOINT to)
    {
        const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) / 10;
        EXPECT_EQ(Down(stream, flags, from), S_OK);
        for (int i = 1; i < steps; i++)
            EXPECT_EQ(Move(stream, flags, At(from, to, i, steps)), S_OK);
        EXPECT_EQ(Up(stream, flags, to), S_OK);
    }
    static tagPOINT At(tagPOINT from, tagPOINT to, int i, int steps)
    {
        return tagPOINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
    }

    // The mouse takes the first pen of the pen menu and the board a pen of
    // its own; both write at once, the mouse along y = 100 and the board
    // along y = 200, their moves interleaved as they arrive.
    void WriteWithMouseAndBoard()
    {
        tools->OnToolSelectedFromMenu(TOOL_PEN, 0);
        tools->SetPenTool(BoardNumberOfStream(kBoardStream), 0x00FF0000, 6, 255, DashStyleSolid, LineCapNoAnchor,
                          LineCapNoAnchor);
        ASSERT_EQ(tools->GetCurrentTool(kMouseInputStream), TOOL_PEN);
        ASSERT_EQ(tools->GetCurrentTool(BoardNumberOfStream(kBoardStream)), TOOL_PEN);
        constexpr int kSteps = 16;
        const tagPOINT mouseFrom{40, 100}, mouseTo{200, 100};
        const tagPOINT boardFrom{40, 200}, boardTo{200, 200};
        ASSERT_EQ(Down(kMouseInputStream, kMouse, mouseFrom), S_OK);
        ASSERT_EQ(Down(kBoardStream, kBoard, boardFrom), S_OK);
        for (int i = 1; i < kSteps; i++) {
            ASSERT_EQ(Move(kMouseInputStream, kMouse, At(mouseFrom, mouseTo, i, kSteps)), S_OK);
            ASSERT_EQ(Move(kBoardStream, kBoard, At(boardFrom, boardTo, i, kSteps)), S_OK);
        }
        ASSERT_EQ(Up(kMouseInputStream, kMouse, mouseTo), S_OK);
        ASSERT_EQ(Up(kBoardStream, kBoard, boardTo), S_OK);
    }

    // The eraser crosses the mouse's stroke at x = 120, from above to below.
    void EraseAcrossMouseStroke()
    {
        tools->SetEraserTool(kMouseInputStream, kEraserDiameter);
        ASSERT_EQ(tools->GetCurrentTool(kMouseInputStream), TOOL_ERASER);
        Drag(kMouseInputStream, kMouse, {120, 40}, {120, 160});
    }

    // The page's objects from the bottom up.
    std::vector<CComPtr<IAnnotation4Base>> Objects() const
    {
        std::vector<CComPtr<IAnnotation4Base>> objects;
        for (UINT i = 0; i < p.model.GetForegroundAnnotationCount(); i++)
            objects.emplace_back(p.model.GetForegroundAnnotationByIndex(i));
        return objects;
    }
    // The objects whose box reaches the row y.
    std::vector<CComPtr<IAnnotation4Base>> ObjectsOnRow(float y) const
    {
        std::vector<CComPtr<IAnnotation4Base>> found;
        for (const CComPtr<IAnnotation4Base>& object : Objects()) {
            const Box box = BoxOf(object);
            if (box.top <= y && y <= box.bottom)
                found.push_back(object);
        }
        return found;
    }
    std::vector<IAnnotation4Base*> Selected()
    {
        CAnnotationArray objects;
        EXPECT_EQ(p.page.SelectionCommands().GetSelectedAnnotations(objects), S_OK);
        std::vector<IAnnotation4Base*> list;
        for (UINT i = 0; i < objects.GetCount(); i++)
            list.push_back(objects[i]);
        return list;
    }
    size_t UndoCount() { return p.services.undo.GetUndoCount(); }

    static constexpr int kSide = 240;
    ScratchFolder scratch;
    ToolManagerInputs inputs;
    // Made before the page and gone after it: the page's layers ask it for
    // tools until the page is destroyed.
    std::unique_ptr<CToolManager> tools;
    std::unique_ptr<CTempFileManager> folder;
    CPageWithModel p;
    CToolChangesToPage toolChanges{p.page};
    CairoImage image{kSide};
    KXGraphicsContext ctx{image.cr};
};

TEST_F(HeadlessPageTest, MouseAndBoardWriteAtOnceIntoTwoInkObjects)
{
    WriteWithMouseAndBoard();

    const std::vector<CComPtr<IAnnotation4Base>> mouseInk = ObjectsOnRow(100);
    const std::vector<CComPtr<IAnnotation4Base>> boardInk = ObjectsOnRow(200);
    ASSERT_EQ(mouseInk.size(), 1u);
    ASSERT_EQ(boardInk.size(), 1u);
    EXPECT_NE(mouseInk[0], boardInk[0]) << "each stream grows an object of its own";
    EXPECT_EQ(Objects().size(), 2u);
    EXPECT_EQ(mouseInk[0]->GetAnnotationType(), ANNOTATION_PEN);
    EXPECT_EQ(boardInk[0]->GetAnnotationType(), ANNOTATION_PEN);
    const Box mouse = BoxOf(mouseInk[0]);
    EXPECT_LE(mouse.left, 40.0f);
    EXPECT_GE(mouse.right, 200.0f);
    EXPECT_GT(mouse.top, 150.0f - 100.0f) << "the mouse's stroke stays on its own row";
    EXPECT_LT(mouse.bottom, 150.0f);
    // Each stroke recorded one undo step of writing, and nothing is selected.
    EXPECT_EQ(UndoCount(), 2u);
    EXPECT_EQ(p.services.undo.GetUndoType(), UNDOTYPE_WRITING);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(HeadlessPageTest, OneMouseStrokeIsOneInkObjectWithOneUndoRecord)
{
    tools->OnToolSelectedFromMenu(TOOL_PEN, 0);
    Drag(kMouseInputStream, kMouse, {40, 100}, {200, 100});

    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(Objects()[0]->GetAnnotationType(), ANNOTATION_PEN);
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(p.services.undo.GetUndoType(), UNDOTYPE_WRITING);
    p.services.undo.Undo();
    EXPECT_TRUE(Objects().empty());
}

TEST_F(HeadlessPageTest, EraserPassCutsTheStrokeWhereItCrossedAndUndoBringsItBack)
{
    WriteWithMouseAndBoard();
    ASSERT_EQ(ObjectsOnRow(100).size(), 1u);
    const CComPtr<IAnnotation4Base> stroke = ObjectsOnRow(100)[0];
    const CComPtr<IAnnotation4Base> boardStroke = ObjectsOnRow(200)[0];
    const size_t undoBefore = UndoCount();

    EraseAcrossMouseStroke();

    // The stroke is cut where the eraser's band crossed it: what is left of
    // it lies on either side of the band, and the board's stroke, which the
    // eraser never reached, is untouched.
    const std::vector<CComPtr<IAnnotation4Base>> pieces = ObjectsOnRow(100);
    ASSERT_EQ(pieces.size(), 2u);
    const float bandLeft = 120.0f - kEraserDiameter / 2.0f;
    const float bandRight = 120.0f + kEraserDiameter / 2.0f;
    const Box left = BoxOf(pieces[0]).left < BoxOf(pieces[1]).left ? BoxOf(pieces[0]) : BoxOf(pieces[1]);
    const Box right = BoxOf(pieces[0]).left < BoxOf(pieces[1]).left ? BoxOf(pieces[1]) : BoxOf(pieces[0]);
    EXPECT_LE(left.left, 40.0f);
    EXPECT_LE(left.right, bandLeft + 1.0f);
    EXPECT_GE(right.left, bandRight - 1.0f);
    EXPECT_GE(right.right, 200.0f);
    for (const CComPtr<IAnnotation4Base>& piece : pieces)
        EXPECT_NE(piece, stroke);
    ASSERT_EQ(ObjectsOnRow(200).size(), 1u);
    EXPECT_EQ(ObjectsOnRow(200)[0], boardStroke);

    ASSERT_EQ(UndoCount(), undoBefore + 1);
    EXPECT_EQ(p.services.undo.GetUndoType(), UNDOTYPE_ERASING);

    EXPECT_FALSE(p.page.OnOverrideUndo()) << "the page leaves the undo itself to the document";
    p.services.undo.Undo();
    ASSERT_EQ(ObjectsOnRow(100).size(), 1u);
    const Box whole = BoxOf(ObjectsOnRow(100)[0]);
    EXPECT_LE(whole.left, 40.0f);
    EXPECT_GE(whole.right, 200.0f);
    EXPECT_EQ(Objects().size(), 2u);
}

TEST_F(HeadlessPageTest, SelectionToolClickSelectsTheInkAndAToolChangeEmptiesIt)
{
    WriteWithMouseAndBoard();
    EraseAcrossMouseStroke();
    const std::vector<CComPtr<IAnnotation4Base>> pieces = ObjectsOnRow(100);
    ASSERT_EQ(pieces.size(), 2u);
    const CComPtr<IAnnotation4Base> leftPiece = BoxOf(pieces[0]).left < BoxOf(pieces[1]).left ? pieces[0] : pieces[1];

    tools->SetSelectionTool(kMouseInputStream);
    ASSERT_EQ(tools->GetCurrentTool(kMouseInputStream), TOOL_SELECT);
    EXPECT_EQ(Click({60, 100}), S_OK);
    EXPECT_EQ(Selected(), (std::vector<IAnnotation4Base*>{leftPiece}));
    EXPECT_EQ(p.page.SelectionCommands().GetSelectedAnnotationCount(), 1u);

    // A click where nothing lies starts and ends an empty band: the
    // selection empties.
    EXPECT_EQ(Click({120, 150}), S_OK);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Click({60, 100}), S_OK);
    EXPECT_EQ(Selected(), (std::vector<IAnnotation4Base*>{leftPiece}));

    // The board's pen changing to the pen menu's first pen reaches the page
    // through the manager's observer, and the selection empties.
    tools->SetPenTool(BoardNumberOfStream(kBoardStream), 0x000000FF, 3, 255, DashStyleSolid, LineCapNoAnchor,
                      LineCapNoAnchor);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(p.page.SelectionCommands().GetSelectedAnnotationCount(), 0u);
}

TEST_F(HeadlessPageTest, PagePaintsTheInkWhereWrittenAndNotWhereErased)
{
    WriteWithMouseAndBoard();
    EraseAcrossMouseStroke();
    p.page.DrawPage(ctx, CRect(0, 0, kSide, kSide));

    const uint32_t background = image.Pixel(20, 20);
    EXPECT_EQ(background, 0xFFFFFFFFu);
    EXPECT_NE(image.Pixel(60, 100), background) << "the left piece of the mouse's ink";
    EXPECT_NE(image.Pixel(180, 100), background) << "the right piece";
    EXPECT_EQ(image.Pixel(120, 100), background) << "erased";
    EXPECT_EQ(image.Pixel(120, 150), background);
    EXPECT_EQ(image.Pixel(120, 200), 0xFF0000FFu) << "the board's blue ink, which the eraser never reached";
}

} // namespace
