// CAnnotationBase: what every kind of page object shares. It keeps the
// rectangle, rotation and mirroring, lock and cloner flags, identifier,
// opacity, comment, link, sound, snap hint, scripts, metadata token and the
// data of another vendor's format; answers the common properties; writes
// and reads the common XML attributes; and gives the transforms between page
// and object coordinates, hit testing, handles and the selection drawing.
// Each kind overrides what it needs; its own XML element
// (SaveElementToXML), the RectF form of DrawAnnotation and GetAnnotationType
// are its own.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "annotations/ITempFileManager.h"
#include "drawing/Color.h"
#include "drawing/FloatBox.h"
#include "drawing/KXMatrix.h"
#include "foundation/AtlStringA.h"
#include "foundation/ResultCodes.h"

#include <atomic>

class IAnnotationResource;

// The namespace every element that carries "xlink:href" declares, so that
// outside XML tools can read the page files.
constexpr const char* kXLinkNamespace = "http://www.w3.org/1999/xlink";

// Opaque black and light grey, the hatch colours of shapes.
constexpr ARGB ANNOTATION_HATCHCOLOR1 = 0xFF000000u;
constexpr ARGB ANNOTATION_HATCHCOLOR2 = 0xFFD3D3D3u;
constexpr float SHAPE_MITER_LIMIT = 10.0f;

// The location that means "no context button".
constexpr float kNoContextButton = -9999.9f;
// A press released sooner than this, with a drag of at most
// kStampDragLimit units each way, stamps the object instead of sizing it.
constexpr DWORD kStampClickMilliseconds = 201;
constexpr float kStampDragLimit = 3.0f;
// The width of the page, whose margins keep the context button in view.
constexpr float kContextButtonPageWidth = 800.0f;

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

    // The common attributes, written by every kind's SaveToXML inside its
    // element and read by every kind's LoadFromXML.
    HRESULT AddAttributes(XSAVE mode, IORVELXMLWriter* writer);
    // The form older documents take of an object they cannot describe (a
    // mirrored one): an "image" element holding a PNG picture of it.
    HRESULT SaveLegacyAnnotation(IORVELXMLWriter* writer);
    // "rotate(r,cx,cy)", followed by "scale(..)translate(..)" when mirrored.
    CAtlStringA FormatTransform() const;
    // The export form's "a" element round the object (mode 4 only).
    HRESULT WriteStartLinkTagIfNeeded(LONG mode, IORVELXMLWriter* writer, LONG pageIndex);
    HRESULT WriteEndLinkTagIfNeeded(LONG mode, IORVELXMLWriter* writer, LONG pageIndex);

    // Links and sounds.
    void SetShortcutValue(const CAtlString& link);
    void SetLinkLaunchTypeValue(LONG value);
    void SetSoundLaunchTypeValue(const CAnnProp& property);
    void SetSoundValue(const CAnnProp& property);
    COrvelFilePath GetPathToSoundFile() const;

    // Geometry.
    void PutAngle(float degrees) { m_rotation = degrees; }
    PointF GetCenter() const;
    bool IsBigEnoughForRecognition(float zoom);
    bool IsBigEnoughForClickFunnel(float zoom) const;
    bool IsTinyAnnotation(float zoom) const;
    HRESULT StampAnnotationOrUpdateBoundingRect(const PointF& start, PointF& end, float stampSize);

    // Transforms between page coordinates and the object's own frame.
    void Transform2DCoordinate(PointF& point) const;
    void Untransform2DCoordinate(PointF& point) const;
    void TransformAroundPoint(PointF& point, PointF centre) const;
    void UntransformAroundPoint(PointF& point, PointF centre) const;
    CFloatBox Transform2dRectangle(RectF rect) const;
    void Transform2dRectangle(CRect* rect) const;
    void MirrorPointIfNeeded(PointF& point) const;
    void MirrorRectangleIfNeeded(CRect& rect) const;
    void ApplySelectionDrawingMatrix(KXGraphicsContext* context) const;
    void ApplyFlipDrawingMatrix(KXGraphicsContext* context) const;
    void ApplyInteriorDrawingMatrix(KXGraphicsContext* context, RectF* clip) const;
    static void AdjustSelectionRectToResizeHandleRect(RectF& rect, float zoom);
    static void AdjustResizeHandleRectToSelectionRect(RectF& rect, float zoom);

    // Handles.
    void MakeResizeHandles(float zoom, PointF& resizePoint, RectF& frame, PointF& rotationPoint);
    float GetSideUsingTangent(bool divide, float d) const;
    RectF PositionMoveHandle(float zoom, PointF point, bool proportional, float* distance);
    float CalculateProportionalResize(RectF& rect, PointF point, bool growOnly) const;

    // Drawing helpers of the selection and the link pulse.
    void DrawDropdownButton(KXGraphicsContext* context, float zoom, PointF at);
    void DrawAnimation2(KXGraphicsContext* context, Color color, float zoom, DWORD startTick, RectF rect);
    // How far the pulse rectangle grows, t milliseconds after its start.
    static int LinkAnimationGrowth(DWORD elapsed);

    // The rectangle tests of rubber-band selection; plain functions of their
    // arguments.
    class CAnnotationHitTester
    {
    public:
        static HITTEST DoHitTest(const RectF& object, const RectF& test);
        static HITTEST HitTestCheckForZeroDimension(RectF& intersection, const RectF& object, const RectF& test);
        static HITTEST HitTestCheckForPartialSelection(const RectF& intersection, const RectF& object);
    };

    const RectF& GetRect() const { return m_rect; }
    tagLINK_TYPE GetLinkType() const { return m_linkType; }
    void SetCreationTick(DWORD tick) { m_creationTick = tick; }

protected:
    // The kind's own element(s), written between the link tags.
    virtual HRESULT SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer);
    // SaveToXML without the legacy picture: the link tags round the element.
    // The closing tag is written even after a failed element, so that a
    // failure that is not the writer's (a picture missing from its folder)
    // still leaves the link closed; the first failure is the result.
    HRESULT SaveElementInLinkTags(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex);

    // The object's rectangle grown to its selection rectangle at the zoom.
    RectF SelectionRect(float zoom);
    bool HasLinkBadge() const { return !m_link.IsEmpty() && m_linkLaunch != 1; }
    bool HasSoundBadge() const;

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
    CAtlString m_onClick;
    CAtlString m_onMouseUp;
    CAtlString m_onMouseMove;
    CAtlString m_onMouseDown;
    COLORREF m_color = 0xFFFFFFFEu;
    CAtlStringA m_snapHint;
    CAtlString m_comment;
    CAtlString m_link;
    CAtlString m_sound;
    tagLINK_TYPE m_linkType = LINK_TYPE_WEB;
    LONG m_linkLaunch = 0;
    LONG m_soundLaunch = 0;
    LONG m_alpha = 255;
    DWORD m_creationTick = 0;
    // Built and reset within single operations; holds no state between calls.
    CKXMatrix m_scratchMatrix;
    CAtlString m_foreignData;
    CAtlString m_metadataToken;
    float m_selectionMargin = 5.0f;

private:
    // The properties that are one field each, read and written as they stand.
    struct CFieldProperty;
    static const CFieldProperty* FindFieldProperty(PROPERTYID id);

    std::atomic<ULONG> m_refCount{1};
};
