// The layer chain: the bottom's defaults, calls travelling down until a
// layer consumes them, bottom-up painting and deletion of the whole chain.
#include "pageengine/PageLayer.h"

#include "drawing/KXGraphicsContext.h"

#include "CairoImage.h"
#include "pageengine/AutoKXMatrixSelector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A test layer that writes its painting, its OnDelete calls and its destruction into a shared log
// under its own name. m_consumes chooses whether OnDelete stops the call there or lets the base
// class pass it on to the next layer.
class CNamedLayer : public CPageLayer
{
public:
    CNamedLayer(CPageLayer* next, std::string name, std::vector<std::string>& log)
        : CPageLayer(next), m_name(std::move(name)), m_log(log)
    {}
    ~CNamedLayer() override { m_log.push_back("deleted " + m_name); }
    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override
    {
        // The base call comes before the log entry, so the log shows that the layers below are
        // painted first; "painted low" comes before "painted mid".
        CPageLayer::RefreshBackingStore(ctx, dirty);
        m_log.push_back("painted " + m_name);
    }
    HRESULT OnDelete() override
    {
        m_log.push_back("OnDelete " + m_name);
        // S_OK ends the walk here; otherwise the base class forwards the call to the next layer,
        // and the bottom layer answers E_NOTIMPL.
        return m_consumes ? S_OK : CPageLayer::OnDelete();
    }
    bool m_consumes = false;

private:
    std::string m_name;
    // Held by reference, so the vector must outlive every layer, because each destructor still
    // writes to it.
    std::vector<std::string>& m_log;
};

TEST(PageLayerTest, TheBottomAnswersItsDefaults)
{
    CPageLayer bottom(nullptr);
    CairoImage image(4);
    {
        // The context sits in its own scope, so it is destroyed before the image whose cairo
        // context it wraps.
        KXGraphicsContext ctx(image.cr);
        CURSORACTION action = 0;
        // A bottom layer with no next layer turns mouse input away with E_NOTIMPL instead of
        // claiming it.
        EXPECT_EQ(bottom.OnLButtonDown(0, ctx, 1, {1, 1}, action), E_NOTIMPL);
        EXPECT_EQ(bottom.OnMouseMove(0, ctx, 1, {1, 1}), E_NOTIMPL);
        bottom.RefreshBackingStore(ctx, tagRECT{0, 0, 4, 4});
    }
    EXPECT_FALSE(bottom.WantDragStart({0, 0}));
    EXPECT_EQ(bottom.OnKeyUp('a', 0), static_cast<HRESULT>(0x80004001));
    // The point passed in is ignored; the default result is always (0, 0).
    EXPECT_EQ(bottom.RemoveDragDropFeedback({5, 6}), CPoint(0, 0));
    EXPECT_EQ(bottom.GetSelectedAnnotationCount(), 0u);
    EXPECT_EQ(bottom.OnDragOver(2, true, {0, 0}), 0);
    EXPECT_FALSE(bottom.IsDropOnContainer(2, {0, 0}));
    EXPECT_FALSE(bottom.OnOverrideCanUndo());
    bool hit = true;
    // hit is set to true beforehand, so the check after the call shows the default leaves *hit
    // untouched.
    EXPECT_EQ(bottom.RightClickHitTest({0, 0}, &hit), E_NOTIMPL);
    EXPECT_TRUE(hit);
}

TEST(PageLayerTest, CallsTravelDownUntilConsumedAndPaintBottomUp)
{
    std::vector<std::string> log;
    auto* low = new CNamedLayer(nullptr, "low", log);
    auto* mid = new CNamedLayer(low, "mid", log);
    auto* head = new CNamedLayer(mid, "head", log);
    // No layer consumes the call: head, mid and low each log in turn, and E_NOTIMPL rises from
    // below low.
    EXPECT_EQ(head->OnDelete(), E_NOTIMPL);
    mid->m_consumes = true;
    // Once mid consumes, the walk stops at mid, so low logs no second OnDelete.
    EXPECT_EQ(head->OnDelete(), S_OK);
    CairoImage image(4);
    {
        KXGraphicsContext ctx(image.cr);
        head->RefreshBackingStore(ctx, tagRECT{0, 0, 4, 4});
    }
    // Deleting only the head frees the whole chain, from the head down: head's destructor runs
    // first, then mid's, then low's.
    delete head;
    EXPECT_EQ(log, (std::vector<std::string>{"OnDelete head", "OnDelete mid", "OnDelete low", "OnDelete head",
                                             "OnDelete mid", "painted low", "painted mid", "painted head",
                                             "deleted head", "deleted mid", "deleted low"}));
}

TEST(AutoKXMatrixSelectorTest, ScalesForTheScopeAndRestores)
{
    // A guard with a null context must be built and destroyed without touching any context.
    CAutoKXMatrixSelector nothing(CKXMatrix(), nullptr);
    CairoImage image(4);
    {
        KXGraphicsContext ctx(image.cr);
        ASSERT_EQ(ctx.TranslateTransform(10, 20), S_OK);
        CKXMatrix before;
        ASSERT_EQ(ctx.GetTransform(&before), S_OK);
        {
            CKXMatrix scale;
            ASSERT_EQ(scale.Scale(2, 3), S_OK);
            // The guard puts the scale inside the existing translation for its scope. The point
            // (1, 1) becomes (2, 3) from the scale, then (12, 23) from the translation by (10,
            // 20).
            CAutoKXMatrixSelector guard(scale, &ctx);
            CKXMatrix inside;
            ASSERT_EQ(ctx.GetTransform(&inside), S_OK);
            PointF p(1, 1);
            inside.TransformPoints(&p, 1);
            EXPECT_EQ(p.X, 12.0f);
            EXPECT_EQ(p.Y, 23.0f);
        }
        CKXMatrix after;
        ASSERT_EQ(ctx.GetTransform(&after), S_OK);
        float a[6] = {}, b[6] = {};
        ASSERT_EQ(after.GetElements(a), S_OK);
        ASSERT_EQ(before.GetElements(b), S_OK);
        // All six elements match exactly once the guard is gone, so the transform from before the
        // scope is fully restored.
        EXPECT_EQ(std::vector<float>(a, a + 6), std::vector<float>(b, b + 6));
    }
}

} // namespace
