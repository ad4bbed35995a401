#include "pageengine/DrawingTool.h"

LONG CDrawingTool::AddRef()
{
    return ++m_refCount;
}

LONG CDrawingTool::Release()
{
    const LONG count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

CDrawingTool::~CDrawingTool() = default;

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
