// IAnnotation4Base: the one interface through which the page model, the
// engine, tools, clipboard, gallery and storage touch a page object, and
// IAnnotation4List, the interface of objects made of members. The slot
// order is the interface's contract; CAnnotationBase gives every operation
// its common behaviour.
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/AnnotationTypes.h"
#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/Rect.h"
#include "foundation/Unknown.h"

class CAnnotationArray;
class IORVELXMLWriter;
class KXGraphicsContext;
class KXRegion;
class TiXmlElement;

// {F7AE129F-7EFA-030A-1017-10309388EFAA}
extern const IID UUID_IAnnotation4Base;
// {F7AE129F-7EFA-DEAD-1017-3A309388EFAA}
extern const IID UUID_IAnnotation4List;

// Where an object lies: its rectangle, rotation and mirroring, and for a
// straight line its direction (0 for every other kind).
struct tagPLACEMENT
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float rotation = 0.0f;
    LONG lineDirection = 0;
    bool mirroredTopBottom = false;
    bool mirroredLeftRight = false;
};

class IAnnotation4Base : public IUnknown
{
public:
    virtual HRESULT PutProperty(const CAnnProp& property) = 0;
    virtual HRESULT GetProperty(CAnnProp* property) = 0;
    virtual HRESULT LoadFromXML(TiXmlElement* element) = 0;
    virtual HRESULT SaveToXML(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex) = 0;
    virtual HRESULT LoadFromISF(LONG* data, int count, LONG flags, float scale, LONG reserved) = 0;
    virtual CRect get_RedrawRect(bool withBadges, float zoom) = 0;
    virtual HITTEST HitTestAnnotationAgainstPoint(tagPOINT point, float zoom, DWORD requestMask,
                                                  CAtlString& target) = 0;
    virtual HITTEST HitTestAnnotationAgainstBoundingRect(const tagRECT& rect) = 0;
    virtual HITTEST HitTestAnnotationAgainstRedrawRect(const tagRECT& rect) = 0;
    virtual HRESULT EraseCircle(tagPOINT centre, int radius, CRect* dirty) = 0;
    virtual HRESULT EraseRegion(KXRegion& region, CRect* dirty) = 0;
    virtual HRESULT ErasePolygon(CAtlArray<PointF>& polygon, CRect* dirty) = 0;
    virtual HRESULT DrawAnnotation(KXGraphicsContext* context, tagRECT* clip, bool flag, float zoom) = 0;
    virtual HRESULT DrawAnnotation(KXGraphicsContext* context, RectF clip, bool flag, float zoom) = 0;
    virtual HRESULT GetAnnotationAsVectorList(bool flag, CAtlArray<tagPenPointF>& points, bool flag2) = 0;
    virtual HRESULT InitializeAnnotationFromVectorList(CAtlArray<PointF>& points) = 0;
    virtual HRESULT OnCreateButtonDown(KXGraphicsContext* context, float x, float y, UINT flags, float zoom) = 0;
    virtual HRESULT OnCreateMouseMove(KXGraphicsContext* context, float x, float y, UINT flags, float zoom,
                                      tagRECT* dirty) = 0;
    virtual HRESULT OnCreateButtonUp(KXGraphicsContext* context, float x, float y, float zoom) = 0;
    virtual HRESULT RestoreFromErasing(bool* changed, CAnnotationArray& fragments) = 0;
    // No kind draws to PDF; the parameters hold the places of a PDF writer,
    // a string and a flag word.
    virtual HRESULT DrawToPDF(void* pdf, const CAtlString& text, DWORD flags) = 0;
    virtual HRESULT DrawLinkToPDF(void* pdf, DWORD flags) = 0;
    virtual HRESULT DrawAnnotationSelectionStuff(KXGraphicsContext* context, float zoom, DWORD requestMask,
                                                 bool highlighted) = 0;
    virtual HRESULT DrawAnnotationLinkAnimation(KXGraphicsContext* context, float zoom, DWORD startTick) = 0;
    virtual HRESULT DrawAnnotationHighlight(KXGraphicsContext* context, float zoom) = 0;
    virtual HRESULT PositionHandle(HITTEST handle, float zoom, int x, int y, bool proportional, float* distance) = 0;
    virtual HRESULT ResizeAnnotationAsPartOfGroup(float oldLeft, float oldTop, float oldRight, float oldBottom,
                                                  float newLeft, float newTop, float newRight, float newBottom,
                                                  float groupRotation) = 0;
    virtual HRESULT get_RawPosition(float* left, float* top, float* right, float* bottom) = 0;
    virtual HRESULT put_RawPosition(float left, float top, float right, float bottom) = 0;
    virtual HRESULT OffsetBoundingRect(float dx, float dy) = 0;
    virtual float get_Rotation() = 0;
    virtual HRESULT put_Rotation(float degrees) = 0;
    virtual HRESULT DrawLink(KXGraphicsContext* context, float zoom) = 0;
    virtual HRESULT DrawSound(KXGraphicsContext* context, float zoom) = 0;
    virtual ANNOTATION_TYPE GetAnnotationType() = 0;
    virtual HRESULT ATSelectAnnotationIfHit(PointF point) = 0;
    virtual HRESULT GoingOutOfScope() = 0;
    virtual bool NeedsLegacySave(XSAVE mode) const = 0;
    virtual HRESULT GetPDFLinkCoords(PointF& from, PointF& to) = 0;
    virtual SizeF GetMinimumSize() const = 0;
    virtual HITTEST HitTestResizeHandles(PointF point, float zoom, DWORD requestMask) = 0;
    virtual HITTEST HitTestShortcutButton(DWORD requestMask, PointF point, float zoom, CAtlString& target) = 0;
    virtual HITTEST HitTestSoundButton(DWORD requestMask, PointF point, float zoom, CAtlString& target) = 0;
    virtual HITTEST HitTestContextButton(PointF point, float zoom, DWORD requestMask) = 0;
    virtual HITTEST HitTestBody(PointF point, float zoom, DWORD requestMask) = 0;
    virtual void AdjustSelectionRectToBoundingRect(RectF& rect, float zoom) = 0;
    virtual PointF GetContextButtonLocation(float zoom) = 0;
    virtual RectF GetLinkLocation(float zoom) = 0;
    virtual RectF GetSoundLocation(float zoom) = 0;
    virtual void AdjustBoundingRectToSelectionRect(RectF& rect, float zoom) = 0;
    // The placement in one call, as get_RawPosition, get_Rotation and the
    // properties PROP_LINE_DIRECTION (straight lines), PROP_FLIP_VERTICAL
    // and PROP_FLIP_HORIZONTAL give it (a property that fails reads as 0).
    // This form asks them one by one; a kind whose getters only read its
    // fields may read the fields at once (undo snapshots read every object
    // of a page for every stroke).
    virtual void GetPlacement(tagPLACEMENT& placement);
};

class IAnnotation4List : public IUnknown
{
public:
    virtual HRESULT GetCount(LONG* count) = 0;
    virtual HRESULT GetSubAnnotationByIndex(LONG index, IAnnotation4Base** member) = 0;
    virtual HRESULT GetIndexForAnnotation(IAnnotation4Base* member, LONG* index) = 0;
    virtual HRESULT RemoveAnnotation(IAnnotation4Base* member) = 0;
    virtual HRESULT FindSubAnnWithSnapInfo(IAnnotation4Base** member) = 0;
    virtual HRESULT InsertAnnotation(IAnnotation4Base* member, LONG index) = 0;
    virtual HRESULT InsertAnnotations(IAnnotation4List* members) = 0;
    virtual HRESULT RemoveAll() = 0;
};

// PROP_ANNOTATION_ID of the object, read through a record that starts at 0
// (so 0 when the object does not answer).
LONG GetAnnotationIDForAnn(IAnnotation4Base* annotation);
