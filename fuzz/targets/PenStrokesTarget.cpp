// Pen strokes and highlighters read from arbitrary page XML: every
// "polyline" child of the root (and the root itself) is made through the
// object factory and read by the ink object. Each stroke is then drawn,
// hit-tested, cut by the three erasers, restored, and written in the page
// and export forms (strokes wider than kMaxDrawnWidth are not drawn).
//
// Outcome: Accepted when the text parsed as XML with a root element,
// Rejected otherwise. Restoring after an erase gives back every point, and a
// stroke written in the page form reads back as the same kind.
#include "targets/FuzzTargets.h"
#include "targets/InkErasing.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationInkbased.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXBackingStore.h"
#include "drawing/KXGraphicsPath.h"
#include "drawing/KXRegion.h"
#include "foundation/XMLElementReader.h"

#include "drawing/MathUtilities.h"

#include <tinyxml.h>

#include <cstring>
#include <string>

namespace {
constexpr LONG kMaxDrawnWidth = 4096;

void Exercise(IAnnotation4Base* object)
{
    const ANNOTATION_TYPE kind = object->GetAnnotationType();
    if (kind != ANNOTATION_PEN && kind != ANNOTATION_HILIGHTER)
        return;
    auto* ink = static_cast<CAnnotationInkbased*>(object);
    // Cairo gives a round pen a number of corners that grows with the square
    // root of its width: one stroke of width 1e9 takes a third of a second
    // to draw under the sanitizers. Wider strokes are read, hit-tested,
    // erased and written, but not drawn.
    CLongProp width(PROP_LINE_WIDTH, 0);
    if (SUCCEEDED(ink->GetProperty(&width)) && width.m_value <= kMaxDrawnWidth) {
        KXBackingStore store(32, 32, false);
        for (const bool flag : {false, true})
            (void)ink->DrawAnnotation(store.GetGraphics(), RectF(0.0f, 0.0f, 32.0f, 32.0f), flag, 1.0f);
        ink->IntermediateDraw(store.GetGraphics(), 0.5f);
    }
    CAtlString target;
    for (const tagPOINT point : {tagPOINT{0, 0}, tagPOINT{10, 10}, tagPOINT{100, 50}})
        (void)ink->HitTestAnnotationAgainstPoint(point, 1.0f, HITTEST_BODY | HITTEST_REQUEST_1024, target);
    EraseAndRestoreInk(ink);

    CAtlStringA exported;
    (void)CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(ink, exported, XSAVE_EXPORT);
    CAtlStringA text;
    FuzzCheck(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(ink, text, XSAVE_CURRENT) == S_OK,
              "a stroke did not write itself");
    IAnnotation4Base* copy = nullptr;
    FuzzCheck(CXMLAnnotationHelper::CreateAnnotationFromXMLText(text.GetString(), nullptr, &copy) == S_OK &&
                  copy != nullptr,
              "a written stroke did not read back");
    FuzzCheck(copy->GetAnnotationType() == kind, "a written stroke changed its kind");
    copy->Release();
}

void ReadAndExercise(TiXmlElement* element)
{
    IAnnotation4Base* object = nullptr;
    if (std::strcmp(element->Value(), "polyline") != 0 ||
        FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLNode(element, nullptr, &object)) || object == nullptr)
        return;
    Exercise(object);
    object->Release();
}
} // namespace

FuzzOutcome FuzzPenStrokes(const uint8_t* data, size_t size)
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
