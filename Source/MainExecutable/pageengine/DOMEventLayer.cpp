#include "pageengine/DOMEventLayer.h"

#include "annotations/AnnProp.h"
#include "annotations/IAnnotation4Base.h"
#include "libVantricaDocument/NotePageModel.h"

#include <cstdlib>

namespace {

// The parts of an object that count as clicking it.
constexpr DWORD kClickHitMask = HITTEST_PARTIAL | HITTEST_LINK | HITTEST_SOUND | HITTEST_REQUEST_1024;
// A move farther than this (page units, on either axis) from the down is a
// drag rather than a click.
constexpr int64_t kClickSlop = 10;

} // namespace

CDOMEventLayer::CDOMEventLayer(IDocumentUIState*, IWhiteboardPageUtilities* utilities, CPageLayer* next)
    : CPageLayer(next), m_pUtilities(utilities)
{}

bool CDOMEventLayer::HasOnClickScriptAt(tagPOINT pt)
{
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    if (model == nullptr)
        return false;
    HITTEST kind = HITTEST_NONE;
    const CComPtr<IAnnotation4Base> object =
        model->GetForegroundAnnotationByPoint(pt, m_pUtilities->GetRawZoom(), kClickHitMask, &kind, nullptr);
    if (object == nullptr)
        return false;
    CStringProp script(PROP_ONCLICK, CAtlString());
    // An empty script is no script.
    return SUCCEEDED(object->GetProperty(&script)) && !script.m_value.IsEmpty();
}

HRESULT CDOMEventLayer::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt,
                                      CURSORACTION& action)
{
    if (HasOnClickScriptAt(pt)) {
        m_ptClickDown = CPoint(pt);
        m_bClickPending = true;
    }
    return CPageLayer::OnLButtonDown(stream, ctx, flags, pt, action);
}

HRESULT CDOMEventLayer::OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    if (!m_bClickPending)
        return CPageLayer::OnLButtonUp(stream, ctx, flags, pt);
    // The held-back click ends with its own button-up, so that the next
    // click elsewhere reaches the layers below whole.
    m_bClickPending = false;
    return S_OK;
}

HRESULT CDOMEventLayer::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    if (m_bClickPending && (std::llabs(static_cast<int64_t>(pt.x) - m_ptClickDown.x) > kClickSlop ||
                            std::llabs(static_cast<int64_t>(pt.y) - m_ptClickDown.y) > kClickSlop))
        m_bClickPending = false;
    return CPageLayer::OnMouseMove(stream, ctx, flags, pt);
}
