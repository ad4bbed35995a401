/*
 * Highlights page objects whose link or sound text is not empty. OnShowAllLinks scans the
 * foreground objects with page redraw locked, keeps those with a highlight area and answers the
 * area to redraw. RefreshBackingStore paints the layers below, then the animation of each kept
 * object that meets the dirty area. A group counts when any member, checked again through
 * GetLinkRedrawRect, counts.
 */
#include "pageengine/ShowLinksLayer.h"

#include "annotations/AnnProp.h"
#include "foundation/Check.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageObjectHelpers.h"

namespace {

// The animation is drawn around the objects, so the area to redraw reaches
// this far past them.
constexpr int kAnimationMargin = 10;

// A failed read or an empty text both count as no text, so a kind without the property answers
// false.
bool HasText(IAnnotation4Base* object, PROPERTYID id)
{
    CStringProp text(id, CAtlString());
    return SUCCEEDED(object->GetProperty(&text)) && !text.m_value.IsEmpty();
}

} // namespace

CShowLinksLayer::CShowLinksLayer(IDocumentUIState*, IWhiteboardPageUtilities* utilities, CPageLayer* next)
    : CPageLayer(next), m_pUtilities(utilities)
{}

CShowLinksLayer::~CShowLinksLayer()
{
    m_arrLinkAnnotations.RemoveAll();
}

bool CShowLinksLayer::HasLinkOrSound(IAnnotation4Base* object)
{
    return HasText(object, PROP_LINK) || HasText(object, PROP_SOUND);
}

bool CShowLinksLayer::HasLinkedMember(IAnnotation4Base* group)
{
    // Members are checked through GetLinkRedrawRect, so groups nested inside groups are searched
    // too; a group with no members answers false.
    const CComPtr<IAnnotation4List> members = AsAnnotationList(group);
    for (LONG i = 0; i < MemberCount(members); i++) {
        if (!GetLinkRedrawRect(MemberAt(members, i)).IsRectEmpty())
            return true;
    }
    return false;
}

CRect CShowLinksLayer::GetLinkRedrawRect(CComPtr<IAnnotation4Base> object)
{
    if (object == nullptr)
        return CRect(0, 0, 0, 0);
    // A group with a linked member highlights as a whole.
    if (HasLinkOrSound(object) || (object->GetAnnotationType() == ANNOTATION_GROUP && HasLinkedMember(object)))
        return object->get_RedrawRect(false, m_pUtilities->GetRawZoom());
    return CRect(0, 0, 0, 0);
}

CRect CShowLinksLayer::OnShowAllLinks(DWORD animationTime)
{
    m_dwAnimationTime = animationTime;
    CRect area(0, 0, 0, 0);
    // Cleared first so that a page without linked objects leaves nothing to animate.
    m_arrLinkAnnotations.RemoveAll();
    INotePageModel* model = m_pUtilities->GetNotePageModel();
    if (model != nullptr && model->GetForegroundAnnotationCount() != 0) {
        m_pUtilities->LockPageRedraw();
        for (UINT i = 0; i < model->GetForegroundAnnotationCount(); i++) {
            const CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByIndex(i);
            const CRect highlight = GetLinkRedrawRect(object);
            if (highlight.IsRectEmpty())
                continue;
            m_arrLinkAnnotations.Add(object);
            // The union of all highlights; for highlights (0,0,20,20) and (50,50,60,60) this gives
            // (0,0,60,60), answered as (-10,-10,70,70). With none found the empty area still
            // becomes (-10,-10,10,10).
            area |= highlight;
        }
        m_pUtilities->UnlockPageRedraw();
    }
    area.InflateRect(kAnimationMargin, kAnimationMargin);
    return area;
}

void CShowLinksLayer::ClearShowAllLinks()
{
    m_arrLinkAnnotations.RemoveAll();
}

bool CShowLinksLayer::HasAnnotationWithLinkOnPage()
{
    INotePageModel* model = m_pUtilities->GetNotePageModel();
    if (model == nullptr || model->GetForegroundAnnotationCount() == 0)
        return false;
    m_pUtilities->LockPageRedraw();
    bool found = false;
    // The scan stops at the first object with a highlight area.
    for (UINT i = 0; i < model->GetForegroundAnnotationCount() && !found; i++)
        found = !GetLinkRedrawRect(model->GetForegroundAnnotationByIndex(i)).IsRectEmpty();
    m_pUtilities->UnlockPageRedraw();
    return found;
}

void CShowLinksLayer::RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty)
{
    // The layers below are painted first so the animation lands on top of them.
    CPageLayer::RefreshBackingStore(ctx, dirty);
    const float zoom = m_pUtilities->GetRawZoom();
    for (UINT i = 0; i < m_arrLinkAnnotations.GetCount(); i++) {
        IAnnotation4Base* object = m_arrLinkAnnotations[i];
        const CRect reach = object->get_RedrawRect(true, zoom);
        CRect meets;
        // Only objects whose redraw rectangle meets the dirty area are animated.
        if (meets.IntersectRect(&reach, &dirty))
            // Painting has no one to report a failed animation to.
            IgnoreResult(object->DrawAnnotationLinkAnimation(&ctx, zoom, m_dwAnimationTime),
                         "a part that cannot be drawn leaves a gap");
    }
}
