#include "annotations/AnnotationManipulator.h"

#include "annotations/AnnotationBase.h"
#include "annotations/InlineData.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXBackingStore.h"
#include "drawing/KXMatrix.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinFile.h"

#include <algorithm>
#include <cmath>

namespace {

// A side of at least 1 and at most the picture limit; the value is
// truncated as the float-to-integer conversion of the engine does.
int Side(double value)
{
    if (!(value >= 1.0))
        return 1;
    return static_cast<int>(std::min(std::trunc(value), static_cast<double>(kMaxObjectPictureSide)));
}

} // namespace

SIZE CAnnotationManipulator::PictureSizeFor(float redrawWidth, float redrawHeight, int width, int height,
                                            bool keepAspect)
{
    const double w = redrawWidth;
    const double h = redrawHeight;
    const double aspect = h > 0.0 ? w / h : 1.0;
    SIZE size{1, 1};
    if (width > 0 && height <= 0 && w > 0.0) {
        size = {Side(width), Side(h / w * width)};
    } else if (width > 0 && !keepAspect) {
        size = {Side(width), Side(height)};
    } else if (width > 0) {
        if (width < std::trunc(height * aspect))
            size = {Side(width), Side(std::min<double>(height, std::trunc(width / aspect)))};
        else
            size = {Side(height * aspect), Side(height)};
    } else if (height > 0) {
        size = {h < 1.0 ? 1 : Side(w / h * height), Side(height)};
    } else {
        size = {Side(w), Side(h)};
    }
    return size;
}

void CAnnotationManipulator::RotateAnnotationAroundPoint(IAnnotation4Base* object, PointF pivot, float angle)
{
    if (object == nullptr || angle == 0.0f)
        return;
    const PointF centre = GetAnnotationCenter(object);
    PointF turned = centre;
    CKXMatrix matrix;
    (void)matrix.RotateAt(angle, pivot);
    matrix.TransformPoints(&turned, 1);
    (void)object->OffsetBoundingRect(turned.X - centre.X, turned.Y - centre.Y);
    (void)object->put_Rotation(object->get_Rotation() + angle);
}

KXBitmap* CAnnotationManipulator::CreateImageForAnnotation(IAnnotation4Base* object, int width, int height,
                                                           bool keepAspect)
{
    if (object == nullptr)
        return nullptr;
    const CRect redraw = object->get_RedrawRect(false, 1.0f);
    const float w = static_cast<float>(redraw.Width());
    const float h = static_cast<float>(redraw.Height());
    const SIZE size = PictureSizeFor(w, h, width, height, keepAspect);
    KXBackingStore store(size.cx, size.cy, false);
    KXGraphicsContext* context = store.GetGraphics();
    if (object->GetAnnotationType() == ANNOTATION_TEXT)
        store.Clear(Color(0xFFFFFFFFu));
    (void)context->SetSmoothingMode(2);
    double scale = 1.0;
    if (w > 0.0f && h > 0.0f)
        scale = std::max(static_cast<double>(size.cx) / w, static_cast<double>(size.cy) / h);
    else if (w > 0.0f)
        scale = static_cast<double>(size.cx) / w;
    else if (h > 0.0f)
        scale = static_cast<double>(size.cy) / h;
    (void)context->ScaleTransform(static_cast<float>(scale), static_cast<float>(scale));
    (void)context->TranslateTransform(-static_cast<float>(redraw.left), -static_cast<float>(redraw.top));
    (void)object->DrawAnnotation(context, RectF(0.0f, 0.0f, 10000.0f, 10000.0f), false, 1.0f);
    return store.Detach();
}

HRESULT CAnnotationBase::SaveLegacyAnnotation(IORVELXMLWriter* writer)
{
    if (writer == nullptr)
        return E_POINTER;
    KXBitmap* bitmap = CAnnotationManipulator::CreateImageForAnnotation(this, 0, 0, true);
    if (bitmap == nullptr)
        return E_FAIL;
    const COrvelFilePath file = COrvelFilePath::CreateTempFileName(CAtlString(u".png"), CAtlString(u"ZRKTemp"));
    _GUID png{};
    HRESULT hr = OrvelDrawImageHelper::GetEncoderClsid(u"image/png", &png) < 0 ? E_FAIL : S_OK;
    if (SUCCEEDED(hr))
        hr = bitmap->Save(file.GetFilePathString(), &png);
    delete bitmap;
    const CRect redraw = get_RedrawRect(false, 1.0f);
    if (SUCCEEDED(hr)) {
        hr = writer->startElement("image");
        KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:xlink", "http://www.w3.org/1999/xlink"));
        KeepFirstFailure(hr, writer->WriteFloatAttribute("x", static_cast<float>(redraw.left)));
        KeepFirstFailure(hr, writer->WriteFloatAttribute("y", static_cast<float>(redraw.top)));
        KeepFirstFailure(hr, writer->WriteFloatAttribute("width", static_cast<float>(redraw.right - redraw.left)));
        KeepFirstFailure(hr, writer->WriteFloatAttribute("height", static_cast<float>(redraw.bottom - redraw.top)));
        KeepFirstFailure(hr, AddBase64hrefToElement(file.GetFilePathString(), "xlink:href", writer));
        KeepFirstFailure(hr, writer->endElement("image"));
    }
    (void)::DeleteFile(file.GetFilePathString());
    return hr;
}

PointF CAnnotationManipulator::GetAnnotationCenter(IAnnotation4Base* object)
{
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    if (object == nullptr || FAILED(object->get_RawPosition(&left, &top, &right, &bottom)))
        return PointF(0.0f, 0.0f);
    return PointF((left + right) / 2.0f, (top + bottom) / 2.0f);
}

bool CAnnotationManipulator::IsCollectionAnnotation(IAnnotation4Base* object)
{
    return object != nullptr && object->GetAnnotationType() == ANNOTATION_GROUP;
}

namespace {

bool ReadFlag(IAnnotation4Base* object, PROPERTYID id)
{
    CBoolProp flag(id, false);
    return SUCCEEDED(object->GetProperty(&flag)) && flag.m_value;
}

} // namespace

void CAnnotationManipulator::PositionRelativeToParent(IAnnotation4Base* parent, IAnnotation4Base* child)
{
    if (parent == nullptr || child == nullptr)
        return;
    const PointF pivot = GetAnnotationCenter(parent);
    const PointF before = GetAnnotationCenter(child);
    PointF after = before;
    for (const PROPERTYID mirror : {PROP_FLIP_HORIZONTAL, PROP_FLIP_VERTICAL}) {
        if (!ReadFlag(parent, mirror))
            continue;
        if (mirror == PROP_FLIP_HORIZONTAL)
            after.X = 2.0f * pivot.X - after.X;
        else
            after.Y = 2.0f * pivot.Y - after.Y;
        (void)child->PutProperty(CBoolProp(mirror, !ReadFlag(child, mirror)));
    }
    const float rotation = parent->get_Rotation();
    if (rotation != 0.0f) {
        CKXMatrix matrix;
        (void)matrix.RotateAt(rotation, pivot);
        matrix.TransformPoints(&after, 1);
        (void)child->put_Rotation(child->get_Rotation() + rotation);
    }
    (void)child->OffsetBoundingRect(after.X - before.X, after.Y - before.Y);
}

HRESULT CAnnotationManipulator::ScaleAnnotation(IAnnotation4Base* object, float factor)
{
    if (object == nullptr)
        return E_INVALIDARG;
    float left = 0, top = 0, right = 0, bottom = 0;
    (void)object->get_RawPosition(&left, &top, &right, &bottom);
    return object->put_RawPosition(left * factor, top * factor, right * factor, bottom * factor);
}

CComPtr<IAnnotation4Base> CAnnotationManipulator::CloneAnnotation(IAnnotation4Base* object, ITempFileManager* manager)
{
    CAtlStringA text;
    if (object == nullptr || FAILED(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(object, text, XSAVE_CURRENT)))
        return CComPtr<IAnnotation4Base>();
    IAnnotation4Base* made = nullptr;
    CComPtr<IAnnotation4Base> copy;
    if (SUCCEEDED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(text.GetString(), manager, &made)))
        copy.Attach(made);
    return copy;
}

bool CAnnotationManipulator::CanGroupAnnotation(IAnnotation4Base* object)
{
    if (object == nullptr)
        return false;
    CBoolProp groupable(PROP_GROUPABLE, false);
    (void)object->GetProperty(&groupable);
    return groupable.m_value;
}
