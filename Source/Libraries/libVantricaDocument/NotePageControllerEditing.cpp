// The page controller's operations that rebuild objects instead of moving
// them: a property change (made by CPagePropertyChanges) and the eraser,
// whose clean-up (CEraserCleanup) is a class of its own. The replaced
// objects stay registered, unchanged, so that the page-state records can
// bring them back.
#include "annotations/AnnotationManipulator.h"
#include "annotations/TextShape.h"
#include "drawing/KXRegion.h"
#include "foundation/Check.h"
#include "libVantricaDocument/EraserCleanup.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageObjectHelpers.h"
#include "libVantricaDocument/PageUndoRedo.h"

#include <functional>

// ------------------------------------------------------------- property changes

HRESULT CNotePageController::PutAnnotationProperty(tagANNOTATION_ID id, const CAnnProp& property,
                                                   tagANNOTATION_ID* newID)
{
    CAtlArray<CAnnProp*> properties;
    properties.Add(property.Clone());
    const HRESULT hr = PutAnnotationProperties(id, properties, newID);
    DeleteAnnPropArray(properties);
    return hr;
}

// ---------------------------------------------------------------------- erasing

namespace {

// Runs the eraser over every unlocked shown object and repaints what it cut.
void EraseEach(CNotePageModel* page, CPageRepaint& repaint,
               const std::function<HRESULT(IAnnotation4Base*, CRect*)>& erase, CRect area)
{
    if (page == nullptr)
        return;
    for (UINT i = 0; i < page->GetForegroundAnnotationCount(); ++i) {
        const CComPtr<IAnnotation4Base> object = page->GetForegroundAnnotationByIndex(i);
        CLongProp locks(PROP_LOCK_FLAGS, 0);
        if (object == nullptr || FAILED(object->GetProperty(&locks)) || locks.m_value != 0)
            continue;
        CRect changed(0, 0, 0, 0);
        if (SUCCEEDED(erase(object, &changed)) && !changed.IsRectEmpty())
            area |= changed;
    }
    if (!area.IsRectEmpty())
        repaint.RequestRedraw(area, false);
}

} // namespace

void CNotePageController::DoEraseCircleInForegroundList(PointF centre, float radius)
{
    const tagPOINT at{static_cast<LONG>(centre.X), static_cast<LONG>(centre.Y)};
    const int reach = static_cast<int>(radius);
    EraseEach(
        m_pModel, m_repaint,
        [&](IAnnotation4Base* object, CRect* changed) { return object->EraseCircle(at, reach, changed); },
        CRect(at.x, at.y, at.x, at.y));
}

void CNotePageController::DoErasePolygonInForegroundList(const PointF* points, UINT count)
{
    if (points == nullptr || count == 0)
        return;
    CAtlArray<PointF> polygon;
    for (UINT i = 0; i < count; ++i)
        polygon.Add(points[i]);
    const int x = static_cast<int>(points[0].X);
    const int y = static_cast<int>(points[0].Y);
    EraseEach(
        m_pModel, m_repaint,
        [&](IAnnotation4Base* object, CRect* changed) { return object->ErasePolygon(polygon, changed); },
        CRect(x, y, x, y));
}

void CNotePageController::DoEraseRegionInForegroundList(KXRegion& region)
{
    EraseEach(
        m_pModel, m_repaint,
        [&](IAnnotation4Base* object, CRect* changed) { return object->EraseRegion(region, changed); },
        CRect(0, 0, 0, 0));
}

void CNotePageController::CleanupEraserMess(float)
{
    CEraserCleanup(*this).CleanupEraserMess();
}
