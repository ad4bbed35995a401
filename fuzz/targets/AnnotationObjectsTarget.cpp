// Page XML fed through the object factory: every child element of the root
// is dispatched by name and class and read by the object it makes (shapes,
// lines, groups, metafiles, Flash objects), as a page, group or metafile
// reads its members; the root itself is dispatched too. Each object is then
// drawn, hit-tested, asked for a property its members combine and written
// in the page and export forms.
//
// Outcome: Accepted when the text parsed as XML with a root element,
// Rejected otherwise. Every object written in the page form reads back as
// an object of the same kind, except a group left without members, whose
// element makes no object by design.
#include "targets/FuzzTargets.h"
#include "targets/PictureBudget.h"

#include "annotations/AnnotationArray.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXBackingStore.h"
#include "foundation/ComPtr.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <string>

namespace {
void Exercise(IAnnotation4Base* object)
{
    KXBackingStore store(32, 32, false);
    (void)object->DrawAnnotation(store.GetGraphics(), RectF(0.0f, 0.0f, 32.0f, 32.0f), true, 1.0f);
    CAtlString target;
    for (const tagPOINT point : {tagPOINT{0, 0}, tagPOINT{10, 10}, tagPOINT{100, 50}})
        (void)object->HitTestAnnotationAgainstPoint(point, 1.0f, HITTEST_BODY | 8u | HITTEST_RESIZE, target);
    (void)object->get_RedrawRect(true, 1.0f);
    CColorProp color(PROP_COLOR, 0);
    (void)object->GetProperty(&color);

    CComPtr<IAnnotation4List> list;
    LONG members = 1;
    if (object->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&list)) == S_OK)
        (void)list->GetCount(&members);

    CAtlStringA exported;
    (void)CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(object, exported, XSAVE_EXPORT);
    CAtlStringA text;
    FuzzCheck(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(object, text, XSAVE_CURRENT) == S_OK,
              "an object did not write itself");
    if (members == 0)
        return;
    IAnnotation4Base* copy = nullptr;
    FuzzCheck(CXMLAnnotationHelper::CreateAnnotationFromXMLText(text.GetString(), nullptr, &copy) == S_OK &&
                  copy != nullptr,
              "a written object did not read back");
    FuzzCheck(copy->GetAnnotationType() == object->GetAnnotationType(), "a written object changed its kind");
    copy->Release();
}
} // namespace

FuzzOutcome FuzzAnnotationObjects(const uint8_t* data, size_t size)
{
    // Inline pictures claiming millions of pixels are refused as they are
    // with a smaller budget, without decoding them for seconds.
    const CFuzzPictureBudget budget;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    if (InitializeTiXmlDocumentFromText(&document, text.c_str()) != S_OK || document.RootElement() == nullptr)
        return FuzzOutcome::Rejected;
    CAnnotationArray objects;
    (void)CXMLAnnotationHelper::LoadSubAnnotationsFromNode(objects, document.RootElement(), nullptr);
    IAnnotation4Base* root = nullptr;
    if (SUCCEEDED(CXMLAnnotationHelper::CreateAnnotationFromXMLNode(document.RootElement(), nullptr, &root)) &&
        root != nullptr) {
        Exercise(root);
        root->Release();
    }
    for (UINT i = 0; i < objects.GetCount(); ++i)
        Exercise(objects[i]);
    return FuzzOutcome::Accepted;
}
