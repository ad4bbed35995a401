// The page object: codes before Initialize, page navigation by keys and
// characters, text editing, the page transform and paint order, redraws
// after document changes and under the redraw lock.
#include "pageengine/WhiteboardPage.h"

#include "CairoImage.h"
#include "TestPage.h"
#include "drawing/Color.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "pageengine/PageRects.h"
#include "pageengine/TestSupport/RecordingDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A layer put above the chain by a test: answers what the test sets.
class CScriptedLayer : public CPageLayer
{
public:
    // next is the chain below, so this layer sits on top and hands whatever it does not answer to
    // CPageLayer.
    explicit CScriptedLayer(CPageLayer* next) : CPageLayer(next) {}
    HRESULT OnKeyUp(UINT key, UINT flags) override
    {
        // Only the key the test names is answered with S_OK; every other key takes CPageLayer's
        // answer.
        return key == consumedKey ? S_OK : CPageLayer::OnKeyUp(key, flags);
    }
    HRESULT CreateFromChar(tagPOINT pt, UINT ch) override
    {
        return ch == consumedChar ? S_OK : CPageLayer::CreateFromChar(pt, ch);
    }
    // Lets a test pretend a selection exists; DocumentChangesGrowForSelectionHandles expects it to
    // widen redraws.
    UINT GetSelectedAnnotationCount() override { return selected; }
    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override
    {
        CPageLayer::RefreshBackingStore(ctx, dirty);
        // Counted after the base call, so painted tells how often the page asked this layer to
        // paint.
        painted++;
    }

    // 0 leaves every key and character to the chain, since no case sends 0.
    UINT consumedKey = 0;
    UINT consumedChar = 0;
    UINT selected = 0;
    int painted = 0;
};

// A layer that fills one page rectangle with its colour.
class CFillLayer : public CPageLayer
{
public:
    CFillLayer(CPageLayer* next, RectF rect, ARGB colour) : CPageLayer(next), m_rect(rect), m_colour(colour) {}
    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override
    {
        // The base call comes before the fill. Where two fill layers overlap, the test expects the
        // upper one's colour.
        CPageLayer::RefreshBackingStore(ctx, dirty);
        KXSolidBrush brush{Color(m_colour)};
        EXPECT_TRUE(SUCCEEDED(ctx.FillRectangle(&brush, m_rect)));
    }

private:
    RectF m_rect;
    ARGB m_colour;
};

// The recording doubles write each call into log, so a test compares log with the calls it
// expects.
class WhiteboardPageTest : public ::testing::Test
{
protected:
    void Initialize()
    {
        // Passes the recording platform, parent and UI state; the other five arguments are null.
        ASSERT_EQ(page.Initialize(nullptr, &platform, &parent, nullptr, &state, nullptr, nullptr, nullptr), S_OK);
    }
    // Initialises with one scripted layer over the chain.
    void InitializeWithScript()
    {
        // Must be set before Initialize. The layer returned over head is what later calls reach,
        // and script keeps it for the test to steer.
        page.addAbove = [this](CPageLayer* head) { return script = new CScriptedLayer(head); };
        Initialize();
    }

    CallLog log;
    CRecordingPageParent parent{log};
    CRecordingPlatformServices platform{log};
    CRecordingUIState state{log};
    CTestPage page;
    // Stays null until InitializeWithScript runs.
    CScriptedLayer* script = nullptr;
};

TEST_F(WhiteboardPageTest, BeforeInitializeTheEntryPointsAnswerTheirDefaults)
{
    CairoImage image(10);
    KXGraphicsContext ctx(image.cr);
    // A nonzero start shows that the page clears the action to 0 even while failing.
    CURSORACTION action = 7;
    EXPECT_EQ(page.OnLButtonDown(0, ctx, POINTER_LEFT_BUTTON, {1, 1}, action), static_cast<HRESULT>(0x80004005));
    EXPECT_EQ(action, 0);
    EXPECT_EQ(page.SetCursor({1, 1}), static_cast<HRESULT>(0x80004005));
    // Before Initialize a drag start is wanted; an initialized page answers the opposite.
    EXPECT_TRUE(page.WantDragStart({1, 1}));
    EXPECT_EQ(page.OnAppActive(true), static_cast<HRESULT>(0x80004005));
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 0u);
    EXPECT_FALSE(page.FinishAnyTextEditing());
    page.DrawPage(ctx, CRect(0, 0, 10, 10));
    // A zero pixel means DrawPage left the image untouched.
    EXPECT_EQ(image.Pixel(5, 5), 0u);
    // Nothing may reach the doubles before Initialize.
    EXPECT_TRUE(log.empty());
}

TEST_F(WhiteboardPageTest, AnInitializedChainConsumesNothingYet)
{
    Initialize();
    CairoImage image(10);
    KXGraphicsContext ctx(image.cr);
    CURSORACTION action = 3;
    // E_NOTIMPL is the chain's answer when no layer takes the event.
    EXPECT_EQ(page.OnLButtonDown(0, ctx, POINTER_LEFT_BUTTON, {1, 1}, action), E_NOTIMPL);
    EXPECT_EQ(action, 0);
    EXPECT_EQ(page.OnLButtonUp(0, ctx, POINTER_LEFT_BUTTON, {1, 1}), E_NOTIMPL);
    EXPECT_EQ(page.OnKeyDown('a', 0), E_NOTIMPL);
    EXPECT_EQ(page.OnAppActive(true), E_NOTIMPL);
    // The rectangle selection layer always answers the cursor question,
    // and without a tool sets none.
    EXPECT_EQ(page.SetCursor({1, 1}), S_OK);
    EXPECT_FALSE(page.WantDragStart({1, 1}));
    // Without a picture the drop lands where the pointer is.
    EXPECT_EQ(page.RemoveDragDropFeedback({5, 5}), CPoint(5, 5));
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 0u);
    // Initialize and these calls send two activation notices to the doubles and nothing else.
    EXPECT_EQ(log, (CallLog{"OnWhiteboardActivated", "OnWhiteboardActivated"}));
}

struct KeyCase
{
    // Becomes the test name's suffix through the lambda at the instantiation.
    const char* name;
    UINT key;
    bool consumed;
    HRESULT result;
    CallLog log;
};

class PageKeyTest : public WhiteboardPageTest, public ::testing::WithParamInterface<KeyCase>
{};

TEST_P(PageKeyTest, UnhandledArrowKeysTurnPages)
{
    InitializeWithScript();
    // Only a consumed case makes the scripted layer answer the key, which must stop the page turn.
    if (GetParam().consumed)
        script->consumedKey = GetParam().key;
    // The page returns the chain's answer even when it turns a page: E_NOTIMPL for the plain
    // arrows, S_OK once the layer took the key.
    EXPECT_EQ(page.OnKeyUp(GetParam().key, 0), GetParam().result);
    EXPECT_EQ(log, GetParam().log);
}

// Up and Left go back a page, Down and Right forward; 'x' and a consumed arrow turn none.
INSTANTIATE_TEST_SUITE_P(Cases, PageKeyTest,
                         ::testing::Values(KeyCase{"Up", KEY_UP_ARROW, false, E_NOTIMPL, {"ViewPreviousPage"}},
                                           KeyCase{"Left", KEY_LEFT_ARROW, false, E_NOTIMPL, {"ViewPreviousPage"}},
                                           KeyCase{"Down", KEY_DOWN_ARROW, false, E_NOTIMPL, {"ViewNextPage"}},
                                           KeyCase{"Right", KEY_RIGHT_ARROW, false, E_NOTIMPL, {"ViewNextPage"}},
                                           KeyCase{"OtherKey", 'x', false, E_NOTIMPL, {}},
                                           KeyCase{"ConsumedArrow", KEY_DOWN_ARROW, true, S_OK, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CharCase
{
    const char* name;
    UINT ch;
    bool consumed;
    HRESULT result;
    CallLog log;
};

class PageCharTest : public WhiteboardPageTest, public ::testing::WithParamInterface<CharCase>
{};

TEST_P(PageCharTest, UnhandledSpaceAndBackspaceTurnPages)
{
    InitializeWithScript();
    if (GetParam().consumed)
        script->consumedChar = GetParam().ch;
    // Unconsumed space and backspace turn a page and return the cast failure value; a letter
    // returns S_OK without turning.
    EXPECT_EQ(page.OnInsertChar({10, 10}, GetParam().ch), GetParam().result);
    EXPECT_EQ(log, GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageCharTest,
    ::testing::Values(CharCase{"Space", 0x20, false, static_cast<HRESULT>(0x80004005), {"ViewNextPage"}},
                      CharCase{"Backspace", 8, false, static_cast<HRESULT>(0x80004005), {"ViewPreviousPage"}},
                      CharCase{"Letter", 'q', false, S_OK, {}}, CharCase{"ConsumedSpace", 0x20, true, S_OK, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WhiteboardPageTest, NothingNavigatesWhileTextIsEdited)
{
    Initialize();
    page.StartTextEditing();
    EXPECT_TRUE(page.IsCurrentlyTextEditing());
    // While editing, arrows keep the chain's E_NOTIMPL without navigating, and space and backspace
    // return S_OK without turning a page.
    EXPECT_EQ(page.OnKeyUp(KEY_UP_ARROW, 0), E_NOTIMPL);
    EXPECT_EQ(page.OnKeyUp(KEY_RIGHT_ARROW, 0), E_NOTIMPL);
    EXPECT_EQ(page.OnInsertChar({1, 1}, 0x20), S_OK);
    EXPECT_EQ(page.OnInsertChar({1, 1}, 8), S_OK);
    // A hyperlink is not offered during an edit; after the edit ends, the next test expects it to
    // be.
    EXPECT_FALSE(page.CanInsertHyperlink());
    EXPECT_TRUE(log.empty());
}

TEST_F(WhiteboardPageTest, FinishAnyTextEditingTellsWhetherAnEditEnded)
{
    Initialize();
    // True only for the call that ends an edit: false before one starts and again once it has
    // ended.
    EXPECT_FALSE(page.FinishAnyTextEditing());
    page.StartTextEditing();
    EXPECT_TRUE(page.FinishAnyTextEditing());
    EXPECT_FALSE(page.IsCurrentlyTextEditing());
    EXPECT_FALSE(page.FinishAnyTextEditing());
    EXPECT_TRUE(page.CanInsertHyperlink());
    // With nothing selected there is nothing to copy as text.
    EXPECT_FALSE(page.SelectionCommands().CanCopyAsText());
}

TEST_F(WhiteboardPageTest, PagePointsPaintAtTheZoomedVisiblePosition)
{
    // A red square at page (10,10)-(30,30) under a blue one at (20,20)-(30,30).
    page.addAbove = [](CPageLayer* head) {
        CPageLayer* lower = new CFillLayer(head, RectF(10, 10, 20, 20), 0xFFFF0000u);
        return new CFillLayer(lower, RectF(20, 20, 10, 10), 0xFF0000FFu);
    };
    Initialize();
    // Zoom 2 with the visible corner at (5,5): page 10 lands at (10 - 5) * 2 = 10 in the view, and
    // page 30 at 50.
    page.SetRawZoom(2.0f);
    state.visible = CRect(5, 5, 805, 605);
    CairoImage image(80);
    KXGraphicsContext ctx(image.cr);
    page.DrawPage(ctx, CRect(0, 0, 80, 80));
    // Page x lands at (x - 5) * 2 in the view.
    EXPECT_EQ(image.Pixel(9, 9), 0u);
    EXPECT_EQ(image.Pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(image.Pixel(29, 29), 0xFFFF0000u);
    EXPECT_EQ(image.Pixel(30, 30), 0xFF0000FFu) << "the higher layer paints over the lower";
    EXPECT_EQ(image.Pixel(49, 49), 0xFF0000FFu);
    // View 50 is the first pixel past both squares' right edge at page 30.
    EXPECT_EQ(image.Pixel(50, 50), 0u);
    // The context's own transform is back after painting.
    CKXMatrix after;
    ASSERT_EQ(ctx.GetTransform(&after), S_OK);
    float elements[6] = {};
    ASSERT_EQ(after.GetElements(elements), S_OK);
    EXPECT_EQ(std::vector<float>(elements, elements + 6), (std::vector<float>{1, 0, 0, 1, 0, 0}));
}

TEST_F(WhiteboardPageTest, AZeroSizedPaintPaintsNothing)
{
    InitializeWithScript();
    CairoImage image(10);
    KXGraphicsContext ctx(image.cr);
    // CRect(5,0,5,10) has zero width and CRect(0,5,10,5) zero height, so neither reaches the
    // layer.
    page.DrawPage(ctx, CRect(5, 0, 5, 10));
    page.DrawPage(ctx, CRect(0, 5, 10, 5));
    EXPECT_EQ(script->painted, 0);
    page.DrawPage(ctx, CRect(0, 0, 10, 10));
    EXPECT_EQ(script->painted, 1);
}

TEST_F(WhiteboardPageTest, DocumentChangesGrowForSelectionHandles)
{
    InitializeWithScript();
    const tagRECT changed{100, 100, 200, 200};
    // At zoom 1 with nothing selected, the changed rect is refreshed exactly as given.
    page.OnNotifyThatDocumentChanged(&changed);
    script->selected = 1;
    // A selection widens it by 25 on each side at zoom 1.
    page.OnNotifyThatDocumentChanged(&changed);
    page.SetRawZoom(2.0f);
    // The widening shrinks with zoom: 12 a side at zoom 2 and 8 at zoom 3 (100 - 8 = 92).
    page.OnNotifyThatDocumentChanged(&changed);
    page.SetRawZoom(3.0f);
    script->selected = 0;
    // Once more after the selection went away, then no more.
    page.OnNotifyThatDocumentChanged(&changed);
    page.OnNotifyThatDocumentChanged(&changed);
    // Without a rectangle the visible part is repainted.
    page.OnNotifyThatDocumentChanged(nullptr);
    // The last entry, 0,0,800,600, is the visible rect the null notice refreshes.
    EXPECT_EQ(log, (CallLog{"Refresh 100,100,200,200", "Refresh 75,75,225,225", "Refresh 88,88,212,212",
                            "Refresh 92,92,208,208", "Refresh 100,100,200,200", "Refresh 0,0,800,600"}));
}

TEST_F(WhiteboardPageTest, TheRedrawLockSendsOneUnion)
{
    Initialize();
    page.LockPageRedraw();
    // Locks nest, so two locks need two unlocks before anything is sent.
    page.LockPageRedraw();
    page.RequestPageRedraw(CRect(10, 10, 20, 20));
    const tagRECT changed{50, 0, 60, 5};
    // A document change under the lock joins the same pending union.
    page.OnNotifyThatDocumentChanged(&changed);
    page.UnlockPageRedraw();
    EXPECT_TRUE(log.empty());
    // The last unlock sends the union of (10,10,20,20) and (50,0,60,5), which is 10,0,60,20.
    page.UnlockPageRedraw();
    page.UnlockPageRedraw(); // one too many changes nothing
    // With no lock held, a request goes out at once and unchanged.
    page.RequestPageRedraw(CRect(1, 2, 3, 4));
    EXPECT_EQ(log, (CallLog{"Refresh 10,0,60,20", "Refresh 1,2,3,4"}));
}

TEST_F(WhiteboardPageTest, UtilitiesOfASinglePage)
{
    Initialize();
    IWhiteboardPageUtilities& utilities = page;
    page.SetRawZoom(1.5f);
    EXPECT_EQ(utilities.GetRenderZoom(), 1.5f);
    const RectF rect(1.25f, 2.5f, 3.75f, 4.0f);
    // For this single page both translations are expected to return the rect unchanged.
    for (const RectF& out :
         {utilities.TranslateFromScreenToActivePage(rect), utilities.TranslateFromActivePageToScreen(rect)}) {
        EXPECT_EQ(out.X, rect.X);
        EXPECT_EQ(out.Y, rect.Y);
        EXPECT_EQ(out.Width, rect.Width);
        EXPECT_EQ(out.Height, rect.Height);
    }
    EXPECT_TRUE(utilities.ShouldThisPageRenderFlash());
    EXPECT_EQ(page.CurrentActivePage(), &page);
    DWORD colour = 0;
    // The expected 0x0000FF is what the platform double answers, not the 0xFFFFFF passed in.
    EXPECT_TRUE(utilities.PromptForAColor(false, 0xFFFFFF, colour));
    EXPECT_EQ(colour, 0x0000FFu);
    CAtlString caption;
    utilities.GetTranslatedStringCallback(TSCALLBACK_NEXT_PAGE, caption);
    EXPECT_EQ(caption, CAtlString(u"Next Page"));
}

TEST_F(WhiteboardPageTest, StartEditingTextOpensTheViewsEditor)
{
    Initialize();
    // CComPtr::Attach takes the pointer without adding a reference.
    parent.editor.Attach(new CRecordingRichEdit());
    parent.editor->AddRef();
    CComPtr<IAnnotation4Base> text;
    // The page hands back the parent's own editor, and the parent records one StartEditingText
    // call.
    EXPECT_EQ(page.StartEditingText(text), parent.editor);
    EXPECT_EQ(log, (CallLog{"StartEditingText"}));
}

// Deriving from CPageWithModel gives the test direct access to its controller, model, page and
// state.
class PageWithModelTest : public ::testing::Test, public CPageWithModel
{};

TEST_F(PageWithModelTest, SnapPointsAreSavedInPageUnitsAndWrittenWhereTheViewShowsThem)
{
    // A red square from (110,110) to (150,150); its centre (130,130) is the snap point expected
    // under the name "Dock".
    CComPtr<IAnnotation4Base> object = CFillObject::Make(110, 110, 150, 150, 0xFFFF0000u);
    ASSERT_EQ(object->PutProperty(CStringProp(PROP_COMMENT, CAtlString(u"Dock"))), S_OK);
    ASSERT_EQ(controller.AddToForeground(controller.AddToMasterList(object), kTopOfPage), S_OK);
    page.SetRawZoom(2.0f);
    state.visible = CRect(100, 100, 900, 700);

    CairoImage image(200);
    KXGraphicsContext ctx(image.cr);
    EXPECT_EQ(page.DebugSaveSnapToPoints(ctx), S_OK);
    PointF target;
    // The answer is the saved centre in page units, even though the page was drawn at zoom 2.
    ASSERT_TRUE(model.SnapObject(0, PointF(140, 130), "Dock", target));
    EXPECT_EQ(target.X, 130.0f);
    EXPECT_EQ(target.Y, 130.0f);
    // The centre (130, 130) is at (60, 60) in the view; the text begins there.
    auto cyanIn = [&image](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; y++)
            for (int x = left; x < right; x++) {
                const uint32_t p = image.Pixel(x, y);
                // Each pixel is ARGB in one 32-bit value: cyan here means green and blue above
                // 0x60 and red below 0x20.
                if (((p >> 8) & 0xFFu) > 0x60u && (p & 0xFFu) > 0x60u && ((p >> 16) & 0xFFu) < 0x20u)
                    return true;
            }
        return false;
    };
    // The text lies around and to the right of view point (60,60); none shows left of x 50 or from
    // y 100 down.
    EXPECT_TRUE(cyanIn(55, 30, 160, 90));
    EXPECT_FALSE(cyanIn(0, 0, 50, 200));
    EXPECT_FALSE(cyanIn(0, 100, 200, 200));
}

struct RoundCase
{
    RectF rect;
    CRect expected;
};

class RectF2CRectTest : public ::testing::TestWithParam<RoundCase>
{};

TEST_P(RectF2CRectTest, RoundsTheEdges)
{
    EXPECT_EQ(RectF2CRect(GetParam().rect), GetParam().expected);
}

// Each case matches adding 0.5 to each edge and truncating toward zero: a left edge of -1.7 gives
// -1, and 0.4 plus width 10.4 gives a right edge of 11.
INSTANTIATE_TEST_SUITE_P(Cases, RectF2CRectTest,
                         ::testing::Values(RoundCase{RectF(0.4f, 1.4f, 10.4f, 2.4f), CRect(0, 1, 11, 4)},
                                           RoundCase{RectF(0.5f, 0.5f, 1.0f, 1.0f), CRect(1, 1, 2, 2)},
                                           RoundCase{RectF(10, 20, 30, 40), CRect(10, 20, 40, 60)},
                                           RoundCase{RectF(-1.7f, -2.5f, 1.0f, 0.0f), CRect(-1, -2, 0, -2)},
                                           RoundCase{RectF(0, 0, 0, 0), CRect(0, 0, 0, 0)}));

TEST(InputStreamTest, TheBoardNumberIsTheLowByte)
{
    // The mouse stream's low byte is 0.
    EXPECT_EQ(BoardNumberOfStream(kMouseInputStream), 0);
    EXPECT_EQ(BoardNumberOfStream(0x0102), 2);
    EXPECT_EQ(BoardNumberOfStream(0x7F05), 5);
    // 0xFFFF as a short is -1, and the result is still 255, so the sign does not carry into the
    // board number.
    EXPECT_EQ(BoardNumberOfStream(static_cast<short>(0xFFFF)), 255);
}

} // namespace
