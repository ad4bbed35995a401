// CoAnnotationStraightLine (object kind 4): a line between two points with
// optional end markers. It keeps no rotation of its own: rotating it moves
// its end points, and its rectangle is always the box of the two points.
#pragma once

#include "annotations/AnnotationLinebased.h"

class CoAnnotationStraightLine : public CAnnotationLinebased
{
public:
    explicit CoAnnotationStraightLine(ITempFileManager* manager);

    HRESULT PutProperty(const CAnnProp& property) override;
    HRESULT GetProperty(CAnnProp* property) override;
    HRESULT LoadFromXML(TiXmlElement* element) override;
    CRect get_RedrawRect(bool withBadges, float zoom) override;
    using CAnnotationLinebased::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext* context, RectF clip, bool flag, float zoom) override;
    HRESULT OnCreateButtonDown(KXGraphicsContext* context, float x, float y, UINT flags, float zoom) override;
    HRESULT OnCreateMouseMove(KXGraphicsContext* context, float x, float y, UINT flags, float zoom,
                              tagRECT* dirty) override;
    HRESULT OnCreateButtonUp(KXGraphicsContext* context, float x, float y, float zoom) override;
    HRESULT DrawToPDF(void* pdf, const CAtlString& text, DWORD flags) override;
    HRESULT DrawAnnotationSelectionStuff(KXGraphicsContext* context, float zoom, DWORD requestMask,
                                         bool highlighted) override;
    HRESULT DrawAnnotationHighlight(KXGraphicsContext* context, float zoom) override;
    HRESULT PositionHandle(HITTEST handle, float zoom, int x, int y, bool proportional, float* distance) override;
    HRESULT put_RawPosition(float left, float top, float right, float bottom) override;
    HRESULT OffsetBoundingRect(float dx, float dy) override;
    HRESULT put_Rotation(float degrees) override;
    ANNOTATION_TYPE GetAnnotationType() override { return ANNOTATION_STRAIGHT_LINE; }
    HRESULT GetPDFLinkCoords(PointF& from, PointF& to) override;
    HITTEST HitTestResizeHandles(PointF point, float zoom, DWORD requestMask) override;
    HITTEST HitTestShortcutButton(DWORD requestMask, PointF point, float zoom, CAtlString& target) override;
    HITTEST HitTestSoundButton(DWORD requestMask, PointF point, float zoom, CAtlString& target) override;
    HITTEST HitTestBody(PointF point, float zoom, DWORD requestMask) override;
    void AdjustSelectionRectToBoundingRect(RectF& rect, float zoom) override;
    PointF GetContextButtonLocation(float zoom) override;
    RectF GetLinkLocation(float zoom) override;
    RectF GetSoundLocation(float zoom) override;
    void AdjustBoundingRectToSelectionRect(RectF& rect, float zoom) override;

    // Where a drag from the anchor to (x, y) ends: on the nearest multiple
    // of 45 degrees with step45, else snapped to horizontal or vertical
    // when within 2.5 degrees of it.
    static PointF FindNearestAngleAndReturnPoint(bool step45, PointF anchor, float x, float y);

    PointF GetStartPoint() const { return m_start; }
    PointF GetEndPoint() const { return m_end; }
    bool IsDraggingStart() const { return m_draggingStart; }

private:
    HRESULT SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer) override;

    void RegenerateBoundingRect();
    LONG GetDirection() const;
    HRESULT PutDirection(LONG direction);
    bool HasLinkIcon() const { return m_links.HasLinkBadge(); }
    bool HasSoundIcon() const { return !m_links.GetSound().IsEmpty() && m_links.GetSoundLaunch() != 1; }
    // How far the stroke and its markers reach beyond the points.
    float PenInflation() const;
    void ApplyCaps(KXPen& pen) const;

    PointF m_start;
    PointF m_end;
    bool m_draggingStart = false;
    bool m_constrain = false;
};
