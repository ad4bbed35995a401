// The text box of a page (kind 1): a rich-text model laid out once, in its
// own text units, at a layout width, and shown scaled uniformly into the
// bounding rectangle. A text may sit inside a shape that it owns; the text
// then fills a layout rectangle given as fractions of the bounding
// rectangle, and the pair is written as a "textshape" group.
#pragma once

#include "annotations/AnnotationBase.h"
#include "drawing/TextProperties.h"
#include "foundation/ComPtr.h"

#include <memory>

// Reads a text element's "transform" with the pattern
// "translate(%f,%f) rotate(%f,%f,%f) scale(%f,%f)" by scanf's rules,
// without its locale: each %f takes a number after optional white space,
// white space in the pattern matches any run of it, and reading stops at
// the first mismatch, leaving the values not reached as they were.
void ScanTextTransform(const char* text, float* values[7]);

class CoAnnotationText : public CAnnotationBase
{
public:
    explicit CoAnnotationText(ITempFileManager* manager);
    ~CoAnnotationText() override;

    HRESULT PutProperty(const CAnnProp& property) override;
    HRESULT GetProperty(CAnnProp* property) override;
    HRESULT LoadFromXML(TiXmlElement* element) override;
    CRect get_RedrawRect(bool withBadges, float zoom) override;
    using CAnnotationBase::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext* context, RectF clip, bool quick, float zoom) override;
    HRESULT OnCreateButtonDown(KXGraphicsContext* context, float x, float y, UINT flags, float zoom) override;
    HRESULT OnCreateMouseMove(KXGraphicsContext* context, float x, float y, UINT flags, float zoom,
                              tagRECT* dirty) override;
    HRESULT OnCreateButtonUp(KXGraphicsContext* context, float x, float y, float zoom) override;
    HRESULT DrawToPDF(void* pdf, const CAtlString& text, DWORD flags) override;
    HRESULT put_RawPosition(float left, float top, float right, float bottom) override;
    HRESULT put_Rotation(float degrees) override;
    ANNOTATION_TYPE GetAnnotationType() override { return ANNOTATION_TEXT; }
    bool NeedsLegacySave(XSAVE mode) const override;
    HRESULT GetPDFLinkCoords(PointF& from, PointF& to) override;
    SizeF GetMinimumSize() const override { return SizeF(5.0f, 5.0f); }
    HITTEST HitTestBody(PointF point, float zoom, DWORD requestMask) override;
    void AdjustSelectionRectToBoundingRect(RectF& rect, float zoom) override;
    void AdjustBoundingRectToSelectionRect(RectF& rect, float zoom) override;

    CAtlStringA SaveToXMLString();
    void CalculateAppropriateBoundingRect();
    float GetScaling() const;
    void SetUpGraphics(KXGraphicsContext* context, RectF& clip);
    bool ApplyFormatingToTextAnnotation(const CAnnProp& property);
    HRESULT OnInternalCreateMouseMove(KXGraphicsContext* context, float x, float y, UINT flags, float zoom,
                                      tagRECT* dirty, bool passOn);
    HRESULT DrawToPDFWithInternalShape(void* pdf, const CAtlString& text, DWORD flags);

    // The transform attribute of the written form.
    CAtlStringA FormatTextTransform() const;
    const CTextProperties& GetModel() const { return *m_model; }
    IAnnotation4Base* GetShape() const { return m_shape; }
    const RectF& GetLayoutRect() const { return m_layout; }

private:
    HRESULT SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer) override;

    HRESULT LoadTextShape(TiXmlElement* element, TiXmlElement** text);
    // The margin between the bounding and the selection rectangle.
    float SelectionMargin();

    std::unique_ptr<CTextProperties> m_model;
    CComPtr<IAnnotation4Base> m_shape;
    RectF m_layout{0.0f, 0.0f, 1.0f, 1.0f};
    bool m_creating = false;
    PointF m_anchor;
    PointF m_current;
};
