// The page background and the protected layer, beneath every object.
#include "pageengine/TemplateLayer.h"

#include "drawing/Color.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "libVantricaDocument/DrawPageHelper.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/PageRects.h"

namespace {

// The fill reaches this far beyond the page on every side, so that no seam
// shows at a fractional zoom.
constexpr int kFillOverhang = 2;

} // namespace

CTemplateLayer::CTemplateLayer(IWhiteboardPageUtilities* utilities, CPageLayer* next)
    : CPageLayer(next), m_pUtilities(utilities), m_pBackgroundBrush(std::make_unique<KXSolidBrush>(Color(0xFFFFFFFF)))
{}

CTemplateLayer::~CTemplateLayer() = default;

void CTemplateLayer::RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty)
{
    if (m_pNextLayer != nullptr)
        CPageLayer::RefreshBackingStore(ctx, dirty);
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    if (model == nullptr)
        return;
    const int height = model->GetPageHeight();
    CRect page(0, 0, kPageWidth, height);
    IgnoreResult(m_pBackgroundBrush->SetColor(Color(PageColourFromCOLORREF(model->GetBackgroundColor()))),
                 kPaintingGoesOn);
    IgnoreResult(ctx.FillRectangle(m_pBackgroundBrush.get(), -kFillOverhang, -kFillOverhang,
                                   kPageWidth + 2 * kFillOverhang, height + 2 * kFillOverhang),
                 kPaintingGoesOn);
    const CComPtr<IAnnotation4Base> nonRepeating = model->GetProtectedNonRepeatingPattern();
    const CComPtr<IAnnotation4Base> repeating = model->GetProtectedRepeatingPattern();
    if (nonRepeating != nullptr || repeating != nullptr)
        DrawProtectedLayerHelper(&ctx, page, nonRepeating, repeating, false);
}

HRESULT CTemplateLayer::OnRButtonDown(UINT, tagPOINT pt)
{
    // Whatever the user picks is carried out by the view's menu itself.
    if (m_pUtilities != nullptr)
        IgnoreResult(m_pUtilities->ShowBackgroundContextMenu(pt),
                     "the handler has acted; its answer changes nothing here");
    return S_OK;
}
