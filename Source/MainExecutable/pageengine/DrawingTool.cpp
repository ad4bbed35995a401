/*
 * Gives each drawing tool a reference count, a prototype made once on first request and empty
 * defaults that the tool kinds override, and turns page-object XML text into an object.
 */
#include "pageengine/DrawingTool.h"

#include "annotations/XMLAnnotationHelper.h"

LONG CDrawingTool::AddRef()
{
    return ++m_refCount;
}

LONG CDrawingTool::Release()
{
    // Read into a local first, because after delete the tool's members are gone.
    const LONG count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

CDrawingTool::~CDrawingTool() = default;

IAnnotation4Base* CDrawingTool::GetPrototype()
{
    // The flag, not the pointer, marks the attempt, so an empty answer is not asked for again.
    if (!m_prototypeMade) {
        m_prototypeMade = true;
        CComPtr<IAnnotation4Base> made = CreateToolPrototype(nullptr);
        m_prototype.Attach(made.Detach());
    }
    return m_prototype;
}

HRESULT CDrawingTool::GetProperty(CAnnProp*)
{
    return E_NOTIMPL;
}

CComPtr<IAnnotation4Base> CDrawingTool::CreateToolPrototype(ITempFileManager*)
{
    return {};
}

void CDrawingTool::UpdateFromPrototype(IAnnotation4Base*)
{}

void CDrawingTool::PutProperty(const CAnnProp&)
{}

void CDrawingTool::DrawItem(KXGraphicsContext*, CRect, bool, bool)
{}

CComPtr<IAnnotation4Base> CreateObjectFromXml(const CAtlStringA& xml, ITempFileManager* manager)
{
    CComPtr<IAnnotation4Base> object;
    if (xml.IsEmpty() || FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.GetString(), manager, &object)))
        return {};
    return object;
}
