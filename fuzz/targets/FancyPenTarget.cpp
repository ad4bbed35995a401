// Calligraphic pens read from arbitrary page XML: every "g" child of the root
// (and the root itself) is made through the object factory and, when it is
// a calligraphic pen, read with its inks and their templates. Each pen is
// then drawn, resized, cut by the three erasers, restored, and written in
// the page and export forms.
//
// Outcome: Accepted when the text parsed as XML with a root element,
// Rejected otherwise. Restoring after an erase gives back every point, every
// piece is a calligraphic pen, and a pen written in the page form reads back
// as one with the same number of inks.
#include "targets/FuzzTargets.h"
#include "targets/InkErasing.h"

#include "annotations/AnnotationFancyPen.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXBackingStore.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <cstring>
#include <string>

namespace {
void Exercise(CoAnnotationFancyPen* pen)
{
    KXBackingStore store(32, 32, false);
    for (const bool flag : {false, true})
        (void)pen->DrawAnnotation(store.GetGraphics(), RectF(0.0f, 0.0f, 32.0f, 32.0f), flag, 1.0f);
    pen->IntermediateDraw(store.GetGraphics(), 1.0f);
    CAtlString target;
    for (const tagPOINT point : {tagPOINT{0, 0}, tagPOINT{10, 10}})
        (void)pen->HitTestAnnotationAgainstPoint(point, 1.0f, HITTEST_BODY | HITTEST_REQUEST_1024, target);
    RectF frame = pen->GetRect();
    frame.Width *= 2.0f;
    frame.Height *= 2.0f;
    pen->AdjustSelectionRectToBoundingRect(frame, 1.0f);
    (void)pen->DrawAnnotation(store.GetGraphics(), RectF(0.0f, 0.0f, 32.0f, 32.0f), true, 1.0f);
    EraseAndRestoreInk(pen);

    CAtlStringA exported;
    (void)CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(pen, exported, XSAVE_EXPORT);
    CAtlStringA text;
    FuzzCheck(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(pen, text, XSAVE_CURRENT) == S_OK,
              "a pen did not write itself");
    IAnnotation4Base* copy = nullptr;
    FuzzCheck(CXMLAnnotationHelper::CreateAnnotationFromXMLText(text.GetString(), nullptr, &copy) == S_OK &&
                  copy != nullptr,
              "a written pen did not read back");
    FuzzCheck(copy->GetAnnotationType() == ANNOTATION_FANCY_PEN, "a written pen changed its kind");
    FuzzCheck(static_cast<CoAnnotationFancyPen*>(copy)->GetInkCount() == pen->GetInkCount(), "a written pen lost inks");
    copy->Release();
}

void ReadAndExercise(TiXmlElement* element)
{
    IAnnotation4Base* object = nullptr;
    if (std::strcmp(element->Value(), "g") != 0 ||
        FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLNode(element, nullptr, &object)) || object == nullptr)
        return;
    if (object->GetAnnotationType() == ANNOTATION_FANCY_PEN)
        Exercise(static_cast<CoAnnotationFancyPen*>(object));
    object->Release();
}
} // namespace

FuzzOutcome FuzzFancyPen(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    if (InitializeTiXmlDocumentFromText(&document, text.c_str()) != S_OK || document.RootElement() == nullptr)
        return FuzzOutcome::Rejected;
    ReadAndExercise(document.RootElement());
    for (TiXmlElement* child = document.RootElement()->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        ReadAndExercise(child);
    return FuzzOutcome::Accepted;
}
