// CCompoundAnnotation: a page object made of member page objects. It keeps
// its rectangle around its members, moves and scales them with it, draws and
// hit-tests them under its own rotation and mirroring, and writes them with
// its rotation pushed into them. Members keep their rectangles and rotations
// in the compound's unrotated frame; the compound's rotation about its
// centre is applied on top. Groups and metafiles derive from it.
#pragma once

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationBase.h"

#include <functional>
#include <vector>

// The selection margin of compounds (other kinds keep the base's 5).
constexpr float kCompoundSelectionMargin = 10.0f;
// A compound narrower or lower than this is not resized by its handle.
constexpr float kCompoundMinimumExtent = 0.0001f;
// The longer side of a compound stamped by a click.
constexpr float kCompoundStampSize = 20.0f;

class CCompoundAnnotation : public CAnnotationBase
{
public:
    explicit CCompoundAnnotation(ITempFileManager* manager);
    ~CCompoundAnnotation() override;

    HRESULT GetProperty(CAnnProp* property) override;
    HRESULT LoadFromXML(TiXmlElement* element) override;
    using CAnnotationBase::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext* context, RectF clip, bool flag, float zoom) override;
    HRESULT OnCreateButtonDown(KXGraphicsContext* context, float x, float y, UINT flags, float zoom) override;
    HRESULT OnCreateMouseMove(KXGraphicsContext* context, float x, float y, UINT flags, float zoom,
                              tagRECT* dirty) override;
    HRESULT OnCreateButtonUp(KXGraphicsContext* context, float x, float y, float zoom) override;
    HRESULT DrawToPDF(void* pdf, const CAtlString& text, DWORD flags) override;
    HITTEST HitTestAnnotationAgainstPoint(tagPOINT point, float zoom, DWORD requestMask, CAtlString& target) override;
    HRESULT PositionHandle(HITTEST handle, float zoom, int x, int y, bool proportional, float* distance) override;
    HRESULT put_RawPosition(float left, float top, float right, float bottom) override;
    HRESULT OffsetBoundingRect(float dx, float dy) override;
    HRESULT ATSelectAnnotationIfHit(PointF point) override;
    SizeF GetMinimumSize() const override;
    HITTEST HitTestShortcutButton(DWORD requestMask, PointF point, float zoom, CAtlString& target) override;
    HITTEST HitTestSoundButton(DWORD requestMask, PointF point, float zoom, CAtlString& target) override;
    HITTEST HitTestBody(PointF point, float zoom, DWORD requestMask) override;
    void AdjustSelectionRectToBoundingRect(RectF& rect, float zoom) override;
    void AdjustBoundingRectToSelectionRect(RectF& rect, float zoom) override;

    // Releases every member; the rectangle stays as it is.
    HRESULT RemoveAll();
    // Maps every member from the current rectangle into the new one.
    HRESULT ScaleToNewBoundingRect(RectF rect);
    // The rectangle becomes the box round the members' turned corners (the
    // line inflation is not added). Without members it stays as it is.
    HRESULT RecalculateBoundingRect();
    // How far the thickest member line reaches beyond its member's
    // rectangle; also stored for the selection rectangle.
    float GetLineThicknessInflation();
    // Every member writes itself, turned about the compound's centre by the
    // compound's rotation (not for metafiles) and turned back afterwards.
    // S_FALSE when a member answered S_FALSE, else the first failure, else S_OK.
    HRESULT SaveSubAnnotationsToXML(XSAVE mode, IORVELXMLWriter* writer);

    // The topmost member under the point (in the compound's frame): the
    // member answering body, link or sound ends the search; with the
    // interior bit in the mask, the lowest member whose hollow inside holds
    // the point answers when nothing else does. *result is HITTEST_NONE and
    // *member null when no member answers; a member comes with a reference.
    HRESULT GetSubAnnotationByPoint(PointF point, float zoom, DWORD requestMask, HITTEST* result,
                                    IAnnotation4Base** member, CAtlString& target);
    HRESULT GetSubAnnotationByPoint(PointF point, float zoom, DWORD requestMask, HITTEST* result,
                                    IAnnotation4Base** member);
    // A point in page coordinates: the compound's rotation is undone first.
    HRESULT GetSubAnnotationByPoint(tagPOINT point, float zoom, DWORD requestMask, HITTEST* result,
                                    IAnnotation4Base** member);

    const CAnnotationArray& Members() const { return m_members; }

protected:
    // The compound's element: a "g" of the class with the attributes
    // writeAttributes adds and the members inside (their results are not
    // used).
    HRESULT SaveCompoundElement(XSAVE mode, IORVELXMLWriter* writer, const char* className,
                                const std::function<HRESULT()>& writeAttributes);
    // Appends the member with a reference of the array's own.
    void AppendMember(IAnnotation4Base* member) { m_members.Add(CComPtr<IAnnotation4Base>(member)); }

    CAnnotationArray m_members;
    PointF m_anchorPoint;
    PointF m_currentPoint;
    float m_lineInflation = 0.0f;
    // The link, sound and body tests of one point test all search the
    // members, for the point and (when mirrored) its mirror image; those
    // searches are kept for the length of the point test, so that nested
    // groups are searched once or twice per level, not three times.
    struct CMemberSearch
    {
        PointF point;
        float zoom = 0.0f;
        DWORD requestMask = 0;
        HITTEST result = HITTEST_NONE;
        CAtlString target;
    };
    HITTEST SearchMembers(PointF point, float zoom, DWORD requestMask, CAtlString& target);
    bool m_keepSearches = false;
    std::vector<CMemberSearch> m_searches;
    // Set when LoadFromXML refused an element nested deeper than the XML
    // reader allows.
    bool m_refusedTooDeep = false;
};

// Turns one member about the compound's centre while it is written and
// turns it back when the next member is taken or the guard ends (also when
// the write throws).
class CTemporarilyPushRotatePropertyToSubAnnotation
{
public:
    CTemporarilyPushRotatePropertyToSubAnnotation() = default;
    ~CTemporarilyPushRotatePropertyToSubAnnotation() { UnrotateAnnotation(); }
    CTemporarilyPushRotatePropertyToSubAnnotation(const CTemporarilyPushRotatePropertyToSubAnnotation&) = delete;
    CTemporarilyPushRotatePropertyToSubAnnotation&
    operator=(const CTemporarilyPushRotatePropertyToSubAnnotation&) = delete;

    void Init(IAnnotation4Base* object, PointF centre, float angle);
    void UnrotateAnnotation();

private:
    IAnnotation4Base* m_object = nullptr;
    PointF m_centre;
    float m_angle = 0.0f;
};
