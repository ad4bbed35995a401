/*
 * Builds annotation objects from kinds and from XML elements. CreateAnnotationObject looks the
 * kind up in a fixed table of makers, except the two flash kinds, which only a maker installed
 * through SetFlashAnnotationMaker can build. GetAnnotationKindForElement chooses the kind from the
 * element name and, for "g", from its class attribute. CreateAnnotationFromXMLNode then makes the
 * object and has it load itself from the element, and LoadSubAnnotationsFromNode does this for
 * each child of a parent, attaching "a" links to the object read just before.
 * GenerateXMLStringFromAnnotation writes an object back out as text.
 */
#include "annotations/AnnotationFactory.h"

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationCollection.h"
#include "annotations/AnnotationFancyPen.h"
#include "annotations/AnnotationHilighter.h"
#include "annotations/AnnotationMetafile.h"
#include "annotations/AnnotationPen.h"
#include "annotations/AnnotationRasterImage.h"
#include "annotations/AnnotationShape.h"
#include "annotations/AnnotationStraightLine.h"
#include "annotations/AnnotationText.h"
#include "annotations/GroupOfNothing.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <string_view>
#include <utility>

namespace {

template <class T>
CComPtr<IAnnotation4Base> Make(ITempFileManager* manager)
{
    // Attach takes over the reference the new object starts with, without a further AddRef; the
    // static_cast picks the IAnnotation4Base base.
    CComPtr<IAnnotation4Base> object;
    object.Attach(static_cast<IAnnotation4Base*>(new T(manager)));
    return object;
}

// The maker of each kind this library holds; movies come from the maker
// their library installs.
using ObjectMaker = CComPtr<IAnnotation4Base> (*)(ITempFileManager*);
// CreateAnnotationObject searches this table in order, and any kind not listed here yields a null
// pointer.
constexpr std::pair<ANNOTATION_TYPE, ObjectMaker> kObjectMakers[] = {
    {ANNOTATION_TEXT, &Make<CoAnnotationText>},
    {ANNOTATION_SHAPE, &Make<CoAnnotationShape>},
    {ANNOTATION_STRAIGHT_LINE, &Make<CoAnnotationStraightLine>},
    {ANNOTATION_RASTER_IMAGE, &Make<CoAnnotationRasterImage>},
    {ANNOTATION_GROUP, &Make<CoAnnotationCollection>},
    {ANNOTATION_METAFILE, &Make<CoAnnotationMetafile>},
    {ANNOTATION_PEN, &Make<CoAnnotationPen>},
    {ANNOTATION_HILIGHTER, &Make<CoAnnotationHilighter>},
    {ANNOTATION_FANCY_PEN, &Make<CoAnnotationFancyPen>},
};

// Stays null until a maker is installed; the flash kinds cannot be created while it is null.
FlashAnnotationMaker flashMaker_G = nullptr;

} // namespace

FlashAnnotationMaker SetFlashAnnotationMaker(FlashAnnotationMaker maker)
{
    // The previous maker is returned so a caller can put it back; passing null removes the current
    // one.
    const FlashAnnotationMaker previous = flashMaker_G;
    flashMaker_G = maker;
    return previous;
}

CComPtr<IAnnotation4Base> CreateAnnotationObject(ANNOTATION_TYPE kind, ITempFileManager* manager)
{
    if (kind == ANNOTATION_FLASH_MOVIE || kind == ANNOTATION_FLASH_VIDEO)
        return flashMaker_G != nullptr ? flashMaker_G(manager, kind) : CComPtr<IAnnotation4Base>();
    // The flash kinds never reach the table, so the linear search covers only the kinds built
    // here.
    for (const auto& [known, make] : kObjectMakers)
        if (known == kind)
            return make(manager);
    return CComPtr<IAnnotation4Base>();
}

CComPtr<IAnnotation4Base> CreateCollectionObject(ITempFileManager* manager)
{
    return CreateAnnotationObject(ANNOTATION_GROUP, manager);
}

HRESULT ReadRequiredFloatAttributes(TiXmlElement* element, std::initializer_list<std::pair<const char*, float*>> fields)
{
    for (const auto& [name, value] : fields) {
        // Stops at the first attribute that cannot be read and returns its error; floats read
        // before it have already been written through their pointers. An empty list succeeds.
        const HRESULT hr = CXMLElementReader::GetFloatAttributeFromNode(element, name, value);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT GetAnnotationKindForElement(TiXmlElement* element, ANNOTATION_TYPE* kind)
{
    if (kind == nullptr)
        return E_POINTER;
    CAtlStringA nameText;
    HRESULT hr = CXMLElementReader::GetNodeName(element, nameText);
    if (FAILED(hr))
        return hr;
    const std::string_view name(nameText.GetString(), static_cast<size_t>(nameText.GetLength()));
    if (name == "path" || name == "polygon" || name == "rect" || name == "ellipse") {
        *kind = ANNOTATION_SHAPE;
    } else if (name == "line") {
        *kind = ANNOTATION_STRAIGHT_LINE;
    } else if (name == "polyline") {
        LONG highlighter = 0;
        // Only an attribute that reads with S_OK and is nonzero makes a highlighter; a missing or
        // zero value gives a pen.
        const bool marked =
            CXMLElementReader::GetLongAttributeFromNode(element, "hilighter", &highlighter) == S_OK && highlighter != 0;
        *kind = marked ? ANNOTATION_HILIGHTER : ANNOTATION_PEN;
    } else if (name == "text") {
        *kind = ANNOTATION_TEXT;
    } else if (name == "image") {
        *kind = ANNOTATION_RASTER_IMAGE;
    } else if (name == "flash") {
        *kind = ANNOTATION_FLASH_MOVIE;
    } else if (name == "video") {
        *kind = ANNOTATION_FLASH_VIDEO;
    } else if (name == "g") {
        CAtlStringA className;
        // A "g" without a readable class attribute fails here rather than being taken as a group.
        hr = CXMLElementReader::GetTextAttributeFromNode(element, "class", className);
        if (FAILED(hr))
            return hr;
        // Class names are compared without regard to case, and an unrecognised class is read as a
        // group.
        if (className.CompareNoCase("metafile") == 0) {
            *kind = ANNOTATION_METAFILE;
        } else if (className.CompareNoCase("animatedgif") == 0) {
            *kind = ANNOTATION_RASTER_IMAGE;
        } else if (className.CompareNoCase("textshape") == 0) {
            *kind = ANNOTATION_TEXT;
        } else if (className.CompareNoCase("fancypen") == 0) {
            *kind = ANNOTATION_FANCY_PEN;
        } else if (className.CompareNoCase("group") == 0) {
            // An explicit "group" class with no child elements is refused.
            if (element->FirstChildElement() == nullptr)
                return E_INVALIDARG;
            *kind = ANNOTATION_GROUP;
        } else {
            *kind = ANNOTATION_GROUP;
        }
    } else {
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT CXMLAnnotationHelper::CreateAnnotationFromXMLNode(TiXmlElement* element, ITempFileManager* manager,
                                                          IAnnotation4Base** object)
{
    if (object == nullptr)
        return E_POINTER;
    ANNOTATION_TYPE kind = ANNOTATION_SHAPE;
    const HRESULT hr = GetAnnotationKindForElement(element, &kind);
    if (FAILED(hr))
        return hr;
    // A kind with no maker, such as a flash kind before any maker is installed, gives E_NOTIMPL.
    CComPtr<IAnnotation4Base> made = CreateAnnotationObject(kind, manager);
    if (!made)
        return E_NOTIMPL;
    // On a failed load the object is released with made, and the caller gets null and E_FAIL
    // whatever the load's own error was; on success Detach hands the caller the reference.
    if (FAILED(made->LoadFromXML(element))) {
        *object = nullptr;
        return E_FAIL;
    }
    *object = made.Detach();
    return S_OK;
}

HRESULT CXMLAnnotationHelper::CreateAnnotationFromXMLText(const char* text, ITempFileManager* manager,
                                                          IAnnotation4Base** object)
{
    TiXmlDocument document;
    const HRESULT hr = InitializeTiXmlDocumentFromText(&document, text);
    if (FAILED(hr))
        return hr;
    // Only the document's first element is read, and the document lives only for this call.
    return CreateAnnotationFromXMLNode(document.FirstChildElement(), manager, object);
}

HRESULT CXMLAnnotationHelper::LoadSubAnnotationsFromNode(CAnnotationArray& objects, TiXmlElement* parent,
                                                         ITempFileManager* manager)
{
    if (parent == nullptr)
        return E_INVALIDARG;
    for (TiXmlElement* child = parent->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        CAtlStringA name;
        // A child whose name cannot be read ends the whole load with that error, keeping the
        // objects already added.
        HRESULT hr = CXMLElementReader::GetNodeName(child, name);
        if (FAILED(hr))
            return hr;
        IAnnotation4Base* object = nullptr;
        if (SUCCEEDED(CreateAnnotationFromXMLNode(child, manager, &object))) {
            CComPtr<IAnnotation4Base> held;
            held.Attach(object);
            // A member group of nothing readable would be written as an
            // empty group, which is refused when read: it is left out now.
            if (!IsGroupOfNothing(held))
                objects.Add(held);
            continue;
        }
        // A child that cannot be read as an object is skipped unless it is an "a" element. Its
        // xlink:href becomes the link of the object added just before it, and is dropped when
        // empty or when nothing has been added yet.
        if (name != "a")
            continue;
        CAtlString link;
        hr = CXMLElementReader::GetTextAttributeFromNodeW(child, "xlink:href", link);
        if (FAILED(hr))
            return hr;
        if (!link.IsEmpty() && !objects.IsEmpty())
            IgnoreResult(objects[objects.GetCount() - 1]->PutProperty(CStringProp(PROP_LINK, link)),
                         "only the count's side effect of loading matters");
    }
    return S_OK;
}

HRESULT CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(IAnnotation4Base* object, CAtlStringA& text, XSAVE mode)
{
    // A null object fails inside the writer callback; any success code, S_FALSE included, is
    // answered as S_OK.
    const HRESULT hr = WriteXMLToString(
        [&](IORVELXMLWriter* writer) { return object == nullptr ? E_INVALIDARG : object->SaveToXML(mode, writer, 0); },
        text);
    return SUCCEEDED(hr) ? S_OK : hr;
}
