// The smallest concrete page object: the base's behaviour under a kind
// number of the test's choosing, written as a "rect" element.
#pragma once

#include "annotations/AnnotationBase.h"
#include "foundation/ComPtr.h"
#include "foundation/ORVELXMLWriter.h"

class CTestAnnotation : public CAnnotationBase
{
public:
    explicit CTestAnnotation(ITempFileManager* manager = nullptr, ANNOTATION_TYPE kind = ANNOTATION_SHAPE,
                             const char* element = "rect")
        : CAnnotationBase(manager), m_kind(kind), m_element(element)
    {}
    // Attach adopts the new object without calling AddRef on it.
    static CComPtr<CTestAnnotation> Make(ITempFileManager* manager = nullptr, ANNOTATION_TYPE kind = ANNOTATION_SHAPE,
                                         const char* element = "rect")
    {
        CComPtr<CTestAnnotation> object;
        object.Attach(new CTestAnnotation(manager, kind, element));
        return object;
    }

    // Writes the optional link start, the element, its attributes, the element end and the
    // optional link end, in that order. Each step runs only if every step before it succeeded, and
    // the first failing code is returned, which can leave a partial element in the writer.
    HRESULT SaveToXML(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex) override
    {
        const CAnnotationXMLForm form(*this);
        HRESULT hr = form.WriteStartLinkTagIfNeeded(mode, writer, pageIndex);
        if (SUCCEEDED(hr))
            hr = writer->startElement(m_element);
        if (SUCCEEDED(hr))
            hr = form.AddAttributes(mode, writer);
        if (SUCCEEDED(hr))
            hr = writer->endElement(m_element);
        if (SUCCEEDED(hr))
            hr = form.WriteEndLinkTagIfNeeded(mode, writer, pageIndex);
        return hr;
    }
    using CAnnotationBase::DrawAnnotation;
    // Draws nothing and only stores the clip in lastClip for tests to read. The using line above
    // keeps the base's other DrawAnnotation overloads visible despite this override.
    HRESULT DrawAnnotation(KXGraphicsContext*, RectF clip, bool, float) override
    {
        lastClip = clip;
        return S_OK;
    }
    ANNOTATION_TYPE GetAnnotationType() override { return m_kind; }

    // Reaches the base's fields for checks the interface does not offer.
    LONG Alpha() const { return m_alpha; }
    LONG Locks() const { return m_lockFlags; }
    bool MirroredLeftRight() const { return m_mirrorLeftRight; }
    bool MirroredTopBottom() const { return m_mirrorTopBottom; }
    const CAtlString& Link() const { return m_links.GetLink(); }
    void SetRect(RectF rect) { m_rect = rect; }

    RectF lastClip;

private:
    ANNOTATION_TYPE m_kind;
    // Held as a pointer rather than copied, so the string passed in must outlive the object; the
    // default literal does.
    const char* m_element;
};

// The object's XML in the given save mode.
inline std::string SaveText(IAnnotation4Base* object, XSAVE mode, LONG pageIndex = 0)
{
    IORVELXMLWriter* writer = nullptr;
    // If no writer can be made, the result is an empty string. The save's own result is ignored,
    // so whatever was written before a failure is still returned.
    if (IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer) != S_OK)
        return std::string();
    (void)object->SaveToXML(mode, writer, pageIndex);
    const CAtlStringA xml = writer->get_output();
    writer->Release();
    return std::string(xml.GetString(), static_cast<size_t>(xml.GetLength()));
}
