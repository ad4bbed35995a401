// CAnnotationBase: what every kind of page object shares. It keeps the
// rectangle, rotation and mirroring, lock and cloner flags, identifier,
// opacity and colour, with the parts that hold the rest of the common state
// (the link and sound, the texts carried for others, the click-or-drag
// stamp), and answers the common properties. Its IAnnotation4Base
// operations are one-line calls into the parts that do each job: the frame
// and its transforms (CAnnotationFrame), where handles and badges stand
// (CAnnotationHandles), hit testing (CAnnotationHitTest), dragging handles
// (CAnnotationResizer), the selection drawing (CAnnotationSelectionPainter)
// and the shared XML (CAnnotationXMLForm); kinds reach the parts directly.
// Each kind overrides what it needs; its own XML element
// (SaveElementToXML), the RectF form of DrawAnnotation and GetAnnotationType
// are its own.
#pragma once

// The parts, which the kinds reach directly.
#include "annotations/AnnotationFrame.h"
#include "annotations/AnnotationHandles.h"
#include "annotations/AnnotationHitTest.h"
#include "annotations/AnnotationLinks.h"
#include "annotations/AnnotationResizer.h"
#include "annotations/AnnotationSelectionPainter.h"
#include "annotations/AnnotationStamp.h"
#include "annotations/AnnotationTexts.h"
#include "annotations/AnnotationXMLForm.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/ITempFileManager.h"
#include "drawing/Color.h"
#include "foundation/ResultCodes.h"

#include <atomic>

class IAnnotationResource;

// Opaque black and light grey, the hatch colours of shapes.
constexpr ARGB ANNOTATION_HATCHCOLOR1 = 0xFF000000u;
constexpr ARGB ANNOTATION_HATCHCOLOR2 = 0xFFD3D3D3u;
constexpr float SHAPE_MITER_LIMIT = 10.0f;

class CAnnotationBase : public IAnnotation4Base
{
public:
    explicit CAnnotationBase(ITempFileManager* manager);
    ~CAnnotationBase() override;
    CAnnotationBase(const CAnnotationBase&) = delete;
    CAnnotationBase& operator=(const CAnnotationBase&) = delete;

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IAnnotation4Base
    // The steps every kind shares: the legacy picture where the older formats
    // cannot describe the object, else the kind's element (SaveElementToXML)
    // inside the export form's link.
    HRESULT SaveToXML(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex) override;
    HRESULT PutProperty(const CAnnProp& property) override;
    HRESULT GetProperty(CAnnProp* property) override;
    HRESULT LoadFromXML(TiXmlElement* element) override;
    HRESULT LoadFromISF(LONG* data, int count, LONG flags, float scale, LONG reserved) override;
    CRect get_RedrawRect(bool withBadges, float zoom) override;
    HITTEST HitTestAnnotationAgainstPoint(tagPOINT point, float zoom, DWORD requestMask, CAtlString& target) override;
    HITTEST HitTestAnnotationAgainstBoundingRect(const tagRECT& rect) override;
    HITTEST HitTestAnnotationAgainstRedrawRect(const tagRECT& rect) override;
    HRESULT EraseCircle(tagPOINT centre, int radius, CRect* dirty) override;
    HRESULT EraseRegion(KXRegion& region, CRect* dirty) override;
    HRESULT ErasePolygon(CAtlArray<PointF>& polygon, CRect* dirty) override;
    HRESULT DrawAnnotation(KXGraphicsContext* context, tagRECT* clip, bool flag, float zoom) override;
    using IAnnotation4Base::DrawAnnotation;
    HRESULT GetAnnotationAsVectorList(bool flag, CAtlArray<tagPenPointF>& points, bool flag2) override;
    HRESULT InitializeAnnotationFromVectorList(CAtlArray<PointF>& points) override;
    HRESULT OnCreateButtonDown(KXGraphicsContext* context, float x, float y, UINT flags, float zoom) override;
    HRESULT OnCreateMouseMove(KXGraphicsContext* context, float x, float y, UINT flags, float zoom,
                              tagRECT* dirty) override;
    HRESULT OnCreateButtonUp(KXGraphicsContext* context, float x, float y, float zoom) override;
    HRESULT RestoreFromErasing(bool* changed, CAnnotationArray& fragments) override;
    HRESULT DrawToPDF(void* pdf, const CAtlString& text, DWORD flags) override;
    HRESULT DrawLinkToPDF(void* pdf, DWORD flags) override;
    HRESULT DrawAnnotationSelectionStuff(KXGraphicsContext* context, float zoom, DWORD requestMask,
                                         bool highlighted) override;
    HRESULT DrawAnnotationLinkAnimation(KXGraphicsContext* context, float zoom, DWORD startTick) override;
    HRESULT DrawAnnotationHighlight(KXGraphicsContext* context, float zoom) override;
    HRESULT PositionHandle(HITTEST handle, float zoom, int x, int y, bool proportional, float* distance) override;
    HRESULT ResizeAnnotationAsPartOfGroup(float oldLeft, float oldTop, float oldRight, float oldBottom, float newLeft,
                                          float newTop, float newRight, float newBottom, float groupRotation) override;
    HRESULT get_RawPosition(float* left, float* top, float* right, float* bottom) override;
    HRESULT put_RawPosition(float left, float top, float right, float bottom) override;
    HRESULT OffsetBoundingRect(float dx, float dy) override;
    float get_Rotation() override;
    HRESULT put_Rotation(float degrees) override;
    HRESULT DrawLink(KXGraphicsContext* context, float zoom) override;
    HRESULT DrawSound(KXGraphicsContext* context, float zoom) override;
    HRESULT ATSelectAnnotationIfHit(PointF point) override;
    HRESULT GoingOutOfScope() override;
    bool NeedsLegacySave(XSAVE mode) const override;
    HRESULT GetPDFLinkCoords(PointF& from, PointF& to) override;
    SizeF GetMinimumSize() const override;
    HITTEST HitTestResizeHandles(PointF point, float zoom, DWORD requestMask) override;
    HITTEST HitTestShortcutButton(DWORD requestMask, PointF point, float zoom, CAtlString& target) override;
    HITTEST HitTestSoundButton(DWORD requestMask, PointF point, float zoom, CAtlString& target) override;
    HITTEST HitTestContextButton(PointF point, float zoom, DWORD requestMask) override;
    HITTEST HitTestBody(PointF point, float zoom, DWORD requestMask) override;
    void AdjustSelectionRectToBoundingRect(RectF& rect, float zoom) override;
    PointF GetContextButtonLocation(float zoom) override;
    RectF GetLinkLocation(float zoom) override;
    RectF GetSoundLocation(float zoom) override;
    void AdjustBoundingRectToSelectionRect(RectF& rect, float zoom) override;
    // Read from the fields that the getters and GetProperty read here. A
    // kind that answers one of them otherwise (straight lines, groups)
    // overrides this with the getters' form.
    void GetPlacement(tagPLACEMENT& placement) override;

    // A copy of the object's frame for one operation.
    CAnnotationFrame Frame() const { return {m_rect, m_rotation, m_mirrorLeftRight, m_mirrorTopBottom}; }
    const RectF& GetRect() const { return m_rect; }
    const CAnnotationLinks& GetLinks() const { return m_links; }

    // The rectangle tests of rubber-band selection.
    using CAnnotationHitTester = ::CAnnotationHitTester;

protected:
    // The kind's own element(s), written between the link tags.
    virtual HRESULT SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer);

    // First, with the rectangle, right after the table of virtual
    // functions: an undo snapshot reads these of every object on the page,
    // and so it mostly finds all it reads in one cache line.
    RectF m_rect = RectF(0.0f, 0.0f, 640.0f, 480.0f);
    bool m_mirrorLeftRight = false;
    bool m_mirrorTopBottom = false;
    float m_rotation = 0.0f;
    ITempFileManager* m_pTempFileManager;
    LONG m_annotationId = -1;
    bool m_sizeFlag = false;
    LONG m_lockFlags = 0;
    bool m_groupable = true;
    bool m_cloner = false;
    COLORREF m_color = 0xFFFFFFFEu;
    LONG m_alpha = 255;
    float m_selectionMargin = 5.0f;
    CAnnotationLinks m_links;
    CAnnotationTexts m_texts;
    CAnnotationStamp m_stamp;

private:
    // The parts that do the work of the operations above; each is made for
    // one call and reads and changes the object's state.
    friend class CAnnotationHandles;
    friend class CAnnotationHitTest;
    friend class CAnnotationResizer;
    friend class CAnnotationSelectionPainter;
    friend class CAnnotationXMLForm;

    // The properties that are one field each, read and written as they stand.
    struct CFieldProperty;
    static const CFieldProperty* FindFieldProperty(PROPERTYID id);

    std::atomic<ULONG> m_refCount{1};
};
