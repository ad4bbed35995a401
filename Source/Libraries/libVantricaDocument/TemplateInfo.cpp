// The page file: writing a page element in every save mode, with its
// protected layer and foreground, and reading one back. Reading never fails
// because of one object: objects that cannot be made are left out, and an
// unknown pattern id drops only the protected layer.
#include "libVantricaDocument/TemplateInfo.h"

#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXBackingStore.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "foundation/CompressedFile.h"
#include "foundation/FileManipulator.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/WholeFile.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/DrawPageHelper.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/XMLText.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// File-wide state shared by the export path. WritePageToXML records the page size here through
// _setPageSize before it writes the protected layer, and WritePatternElement reads it back through
// _getPageSize to count tiles. Exporting a page therefore sets these values for every page written
// after it, until the next export call replaces them.
int g_exportPageWidth = kPageFileWidth;
int g_exportPageHeight = kPageFileStandardHeight;

// A height of zero or less stands for an unset height and becomes the standard height. Any
// positive value passes through unchanged.
int HeightOrStandard(int height)
{
    return height > 0 ? height : kPageFileStandardHeight;
}

// The raw position of an object; zeros when it has none.
RectF RawPosition(IAnnotation4Base* object)
{
    // The interface answers edges, not a size. For example, edges 10, 20, 110, 70 become the
    // rectangle at (10, 20) with width 100 and height 50.
    float left = 0, top = 0, right = 0, bottom = 0;
    if (object == nullptr || FAILED(object->get_RawPosition(&left, &top, &right, &bottom)))
        return RectF(0, 0, 0, 0);
    return RectF(left, top, right - left, bottom - top);
}

// Releasing first keeps a holder that is reused from still pointing at an earlier list. The answer
// is true only when the query succeeds and yields a non-null list.
bool IsGroupOfObjects(IAnnotation4Base* object, CComPtr<IAnnotation4List>& list)
{
    list.Release();
    return object != nullptr &&
           SUCCEEDED(object->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&list))) && list != nullptr;
}

// The upper bound is applied first and the lower bound last, so the low bound wins when low is
// above high. For example, Clamp(900, 0, 800) is 800 and Clamp(-5, 0, 800) is 0.
LONG Clamp(LONG value, LONG low, LONG high)
{
    return std::max(low, std::min(value, high));
}

} // namespace

// The values are stored as given, without any check.
void _setPageSize(int width, int height)
{
    g_exportPageWidth = width;
    g_exportPageHeight = height;
}

void _getPageSize(int& width, int& height)
{
    width = g_exportPageWidth;
    height = g_exportPageHeight;
}

// ------------------------------------------------------------------ writing

HRESULT CMyRectFillElement::Write(IORVELXMLWriter* writer) const
{
    // A size of -1 is written as "100%", meaning the full extent. The repeating rectangle in the
    // protected layer uses it for its height.
    const auto writeSize = [writer](const char* name, int value) {
        return value == -1 ? writer->WriteTextAttribute(name, "100%") : writer->WriteLongAttribute(name, value);
    };
    HRESULT hr = S_OK;
    // Every write step below is attempted in order, and hr gathers their results through
    // KeepFirstFailure.
    KeepFirstFailure(hr, writer->startElement("rect"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("fill", m_fill.GetString()));
    KeepFirstFailure(hr, writer->WriteTextAttribute("stroke", "none"));
    KeepFirstFailure(hr, writer->WriteLongAttribute("x", m_x));
    KeepFirstFailure(hr, writer->WriteLongAttribute("y", m_y));
    KeepFirstFailure(hr, writeSize("width", m_width));
    KeepFirstFailure(hr, writeSize("height", m_height));
    KeepFirstFailure(hr, writer->endElement("rect"));
    return hr;
}

// Null entries in the array are skipped. Each object's own result is ignored, so the returned
// value reflects only the opening and closing of the group.
HRESULT WritePageAnnotationsToXML(IORVELXMLWriter* writer, XSAVE mode, CAnnotationArray& objects, LONG pageNumber)
{
    HRESULT hr = S_OK;
    KeepFirstFailure(hr, writer->startElement("g"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("class", "foreground"));
    // An object that cannot write itself is left out; the page is still saved.
    for (UINT i = 0; i < objects.GetCount(); ++i) {
        if (objects[i] != nullptr)
            IgnoreResult(objects[i]->SaveToXML(mode, writer, pageNumber),
                         "the writer keeps its first failure and reports it at the end");
    }
    KeepFirstFailure(hr, writer->endElement("g"));
    return hr;
}

// There are three paths. Outside export, the object is wrapped in a pattern element carrying the
// given id and tile box. In export with a zero box, the object is written once where it stands. In
// export with any other box, the tile is repeated across the page.
HRESULT WritePatternElement(IORVELXMLWriter* writer, const char* id, LONG y, int width, int height,
                            IAnnotation4Base* pattern, XSAVE mode)
{
    if (pattern == nullptr)
        return E_INVALIDARG;
    if (mode != XSAVE_EXPORT) {
        HRESULT hr = S_OK;
        KeepFirstFailure(hr, writer->startElement("pattern"));
        KeepFirstFailure(hr, writer->WriteTextAttribute("id", id));
        KeepFirstFailure(hr, writer->WriteTextAttribute("patternUnits", "userSpaceOnUse"));
        KeepFirstFailure(hr, writer->WriteLongAttribute("x", 0));
        KeepFirstFailure(hr, writer->WriteLongAttribute("y", y));
        KeepFirstFailure(hr, writer->WriteLongAttribute("width", width));
        KeepFirstFailure(hr, writer->WriteLongAttribute("height", height));
        IgnoreResult(pattern->SaveToXML(mode, writer, 0),
                     "the writer keeps its first failure and reports it at the end");
        KeepFirstFailure(hr, writer->endElement("pattern"));
        return hr;
    }
    // This is the top-left case: WriteProtectedLayerElement passes a zero box for it, so it is
    // never tiled.
    if (width == 0 && height == 0) {
        IgnoreResult(pattern->SaveToXML(mode, writer, 0),
                     "the writer keeps its first failure and reports it at the end");
        return S_OK;
    }
    // An export has no patterns: the tile is written out across the page.
    int pageWidth = 0, pageHeight = 0;
    _getPageSize(pageWidth, pageHeight);
    // Integer division drops the remainder, and at least one tile is always written. For example,
    // a page 1000 wide with a tile 300 wide gives 3 columns and leaves the last 100 uncovered. A
    // zero size gives one tile along that axis.
    const int columns = std::max(width != 0 ? pageWidth / width : 1, 1);
    const int rows = std::max(height != 0 ? pageHeight / height : 1, 1);
    float left = 0, top = 0, right = 0, bottom = 0;
    IgnoreResult(pattern->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
    // Each tile is written by moving the one object to its own top-left plus (i × width, j ×
    // height). The y argument is not used here: the tiles start from the object's own position.
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const float dx = static_cast<float>(i * width);
            const float dy = static_cast<float>(j * height);
            IgnoreResult(pattern->put_RawPosition(left + dx, top + dy, right + dx, bottom + dy),
                         "a kind without a frame of its own ignores it");
            IgnoreResult(pattern->SaveToXML(XSAVE_EXPORT, writer, 0),
                         "the writer keeps its first failure and reports it at the end");
        }
    }
    // The object is put back where it was, so the page keeps the position it had before the
    // export.
    IgnoreResult(pattern->put_RawPosition(left, top, right, bottom), "a kind without a frame of its own ignores it");
    return S_OK;
}

// The protected layer is written as a group. Outside export, a defs block holds the pattern
// definitions. After it come the rectangles that fill the page with those patterns.
HRESULT WriteProtectedLayerElement(IORVELXMLWriter* writer, CTemplateInfo* page, XSAVE mode)
{
    HRESULT hr = S_OK;
    KeepFirstFailure(hr, writer->startElement("g"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("class", "protected"));
    if (mode != XSAVE_EXPORT)
        KeepFirstFailure(hr, writer->startElement("defs"));

    CMyRectFillElement topLeft;
    CMyRectFillElement repeating;
    LONG start = 0;
    if (IAnnotation4Base* pattern = page->m_pProtectedNonRepeatingPattern) {
        KeepFirstFailure(hr, WritePatternElement(writer, "TopLeftPattern", 0, 0, 0, pattern, mode));
        const RectF raw = RawPosition(pattern);
        topLeft = {"url(#TopLeftPattern)", 0, 0, static_cast<int>(raw.Width), static_cast<int>(raw.Height)};
        // The repeating part starts where the top-left part ends, so its tile and its rectangle
        // begin at the top-left part's bottom edge.
        start = static_cast<LONG>(raw.GetBottom());
    }
    if (IAnnotation4Base* pattern = page->m_pProtectedRepeatingPattern) {
        const RectF raw = RawPosition(pattern);
        // The tile size is rounded to the nearest integer, so a width of 99.6 becomes 100. The
        // top-left rectangle above truncates instead.
        const int width = static_cast<int>(raw.Width + 0.5f);
        const int height = static_cast<int>(raw.Height + 0.5f);
        // The 8.x save mode keeps the id "MainPattern". ReadPLAnnotationsFromXML accepts both ids
        // as the repeating part.
        const bool older = mode == XSAVE_VERSION_8X;
        KeepFirstFailure(hr, WritePatternElement(writer, older ? "MainPattern" : "RepeatingPattern", start, width,
                                                 height, pattern, mode));
        repeating = {older ? "url(#MainPattern)" : "url(#RepeatingPattern)", 0, static_cast<int>(start), width, -1};
    }
    if (mode != XSAVE_EXPORT)
        KeepFirstFailure(hr, writer->endElement("defs"));
    // The rectangles come after defs closes and are written only for parts that exist. A holder
    // for a missing part stays default-made and is never written.
    if (page->m_pProtectedNonRepeatingPattern != nullptr)
        KeepFirstFailure(hr, topLeft.Write(writer));
    if (page->m_pProtectedRepeatingPattern != nullptr)
        KeepFirstFailure(hr, repeating.Write(writer));
    KeepFirstFailure(hr, writer->endElement("g"));
    return hr;
}

// Only modes other than 9.0, 8.x and export write the XML header. The width is always the file
// width, and the height falls back to the standard height when unset.
HRESULT CTemplateInfo::WritePageToXML(IORVELXMLWriter* writer, XSAVE mode, LONG pageNumber)
{
    if (writer == nullptr)
        return E_INVALIDARG;
    const int height = HeightOrStandard(m_nPageHeight);
    HRESULT hr = S_OK;
    if (mode != XSAVE_VERSION_90 && mode != XSAVE_VERSION_8X && mode != XSAVE_EXPORT)
        KeepFirstFailure(hr, writer->OutputXMLHeader());
    KeepFirstFailure(hr, writer->startElement("svg"));
    KeepFirstFailure(hr, writer->WriteLongAttribute("width", kPageFileWidth));
    KeepFirstFailure(hr, writer->WriteLongAttribute("height", height));
    // Export gives the page an id built from its number, for example "page3", and a fixed
    // placement. It also records the page size, which the tiling in WritePatternElement reads
    // later in this same call.
    if (mode == XSAVE_EXPORT) {
        CAtlStringA id;
        id.Format("page%ld", static_cast<long>(pageNumber));
        KeepFirstFailure(hr, writer->WriteTextAttribute("id", id.GetString()));
        KeepFirstFailure(hr, writer->WriteTextAttribute("x", "130"));
        KeepFirstFailure(hr, writer->WriteTextAttribute("y", "90"));
        _setPageSize(kPageFileWidth, height);
    }
    // Shade attributes are written only for a nonzero shade type. ReadPageFromXML reads the edges
    // only when "shadetype" is present.
    if (m_nShadeType != 0) {
        KeepFirstFailure(hr, writer->WriteLongAttribute("shadetype", static_cast<LONG>(m_nShadeType)));
        KeepFirstFailure(hr, writer->WriteLongAttribute("shadeleft", m_ShadeRect.left));
        KeepFirstFailure(hr, writer->WriteLongAttribute("shadetop", m_ShadeRect.top));
        KeepFirstFailure(hr, writer->WriteLongAttribute("shaderight", m_ShadeRect.right));
        KeepFirstFailure(hr, writer->WriteLongAttribute("shadebottom", m_ShadeRect.bottom));
    }
    if (mode == XSAVE_EXPORT) {
        CAtlStringA viewBox;
        viewBox.Format("0 0 %i %i", kPageFileWidth, height);
        KeepFirstFailure(hr, writer->WriteTextAttribute("preserveAspectRatio", "xMinYMin meet"));
        KeepFirstFailure(hr, writer->WriteTextAttribute("viewBox", viewBox.GetString()));
    }
    if (!m_strTitle.IsEmpty())
        KeepFirstFailure(hr, writer->WriteEscapedSimpleTextElement(
                                 "title", MakeUTF8StringFromUnicodeString(m_strTitle).GetString()));
    // A white background writes no rectangle. The reader then keeps whatever colour the page
    // already held.
    if (m_BackgroundColor != 0xFFFFFF) {
        KeepFirstFailure(hr, writer->startElement("rect"));
        KeepFirstFailure(hr, writer->WriteLongAttribute("x", 0));
        KeepFirstFailure(hr, writer->WriteLongAttribute("y", 0));
        KeepFirstFailure(hr, writer->WriteTextAttribute("width", "100%"));
        KeepFirstFailure(hr, writer->WriteTextAttribute("height", "100%"));
        KeepFirstFailure(hr, writer->WriteColorAttribute("fill", m_BackgroundColor));
        KeepFirstFailure(hr, writer->endElement("rect"));
    }
    KeepFirstFailure(hr, m_PageSnap.SaveToXML(writer));
    // The children are written in this order: title, background, snap targets, protected layer,
    // foreground. The reader finds the background as the first direct "rect" child, which stays
    // true because the protected rectangles sit inside their group.
    if (m_pProtectedNonRepeatingPattern != nullptr || m_pProtectedRepeatingPattern != nullptr)
        KeepFirstFailure(hr, WriteProtectedLayerElement(writer, this, mode));
    if (!m_Annotations.IsEmpty())
        KeepFirstFailure(hr, WritePageAnnotationsToXML(writer, mode, m_Annotations, pageNumber));
    KeepFirstFailure(hr, writer->endElement("svg"));
    return hr;
}

// An empty path is refused with E_INVALIDARG. Nothing is written to disk unless the whole text was
// built.
HRESULT CTemplateInfo::WritePageToSVGFile(const COrvelFilePath& path, XSAVE mode, LONG pageNumber)
{
    if (path.IsEmptyPath())
        return E_INVALIDARG;
    CAtlStringA text;
    const HRESULT hr = WriteXMLText(
        eXMLHeader::Without, [&](IORVELXMLWriter* writer) { return WritePageToXML(writer, mode, pageNumber); }, text);
    if (FAILED(hr))
        return hr;
    return CFileManipulator::WriteAsciiStringToFile(path, text.GetString(), static_cast<DWORD>(text.GetLength()));
}

// The page is written in gallery mode as page 1. The header is left to that mode.
HRESULT CTemplateInfo::SavePageToGalleryItemFile(const COrvelFilePath& path)
{
    // The gallery mode writes the XML header itself.
    CAtlStringA pageXml;
    HRESULT hr = WriteXMLText(
        eXMLHeader::Without, [this](IORVELXMLWriter* writer) { return WritePageToXML(writer, XSAVE_GALLERY, 1); },
        pageXml);
    if (FAILED(hr))
        return hr;
    // The item carries the protected layer's objects too, so that the files
    // they use travel with it.
    CAnnotationArray objects;
    // The protected parts are added to a copy of the list. The page's own foreground array is
    // unchanged.
    objects.Append(m_Annotations);
    if (m_pProtectedNonRepeatingPattern != nullptr)
        objects.Add(m_pProtectedNonRepeatingPattern);
    if (m_pProtectedRepeatingPattern != nullptr)
        objects.Add(m_pProtectedRepeatingPattern);
    // The preview shows the top of the page at the standard height.
    KXBackingStore preview(kGalleryPreviewWidth, kGalleryPreviewHeight, false);
    IgnoreResult(preview.GetGraphics()->ScaleTransform(kGalleryPreviewScale, kGalleryPreviewScale), kPaintingGoesOn);
    // The preview draws only m_Annotations plus the two protected parts, at the standard height,
    // whatever the page's own height.
    DrawPageHelper(preview.GetGraphics(), true, false, m_Annotations, m_BackgroundColor, kPageFileStandardHeight,
                   m_pProtectedNonRepeatingPattern, m_pProtectedRepeatingPattern);
    return CGalleryItemFileHelper::SavePageToGalleryItemFile(path, pageXml, objects,
                                                             preview.GetOneTimeReadOnlyBitmap());
}

// ------------------------------------------------------------------ reading

HRESULT ReadIndividualAnnotation(ITempFileManager* manager, TiXmlNode* node, CAnnotationArray& objects)
{
    // Text, comments and declarations between the objects carry nothing.
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    // Text, comment and declaration nodes have no element and count as read.
    if (element == nullptr)
        return S_OK;
    // An "a" element is not an object of its own. Its link is put on the last object read before
    // it. With no earlier object, or an empty link, it is dropped. A failed attribute read is
    // returned, and the caller ignores it.
    if (element->ValueStr() == "a") {
        CAtlString link;
        const HRESULT hr = CXMLElementReader::GetTextAttributeFromNodeW(element, "xlink:href", link);
        if (FAILED(hr))
            return hr;
        if (!link.IsEmpty() && !objects.IsEmpty())
            IgnoreResult(objects[objects.GetCount() - 1]->PutProperty(CStringProp(PROP_LINK, link)),
                         "only the count's side effect of loading matters");
        return S_OK;
    }
    IAnnotation4Base* object = nullptr;
    // A success that yields no object is turned into E_FAIL, so the caller never adds a null.
    const HRESULT hr = CXMLAnnotationHelper::CreateAnnotationFromXMLNode(element, manager, &object);
    if (FAILED(hr))
        return hr;
    if (object == nullptr)
        return E_FAIL;
    // Attach adopts the reference the factory returned through its out parameter without adding
    // another count.
    CComPtr<IAnnotation4Base> held;
    held.Attach(object);
    objects.Add(held);
    return S_OK;
}

// parent must not be null. All child nodes are visited, not just elements, and each failure is
// ignored so that one bad object does not stop the rest.
void ReadAnnotationListFromXML(ITempFileManager* manager, TiXmlElement* parent, CAnnotationArray& objects)
{
    for (TiXmlNode* child = parent->FirstChild(); child != nullptr; child = child->NextSibling())
        IgnoreResult(ReadIndividualAnnotation(manager, child, objects),
                     "an object that cannot be read is left out of the page");
}

// The target must be a list, or the call fails with E_INVALIDARG. A group object gives its members
// to the list instead of being nested in it. Any other object is inserted at position -1.
HRESULT FlattenGroupIfNecessaryAndAddToList(IAnnotation4Base* object, IAnnotation4Base* target)
{
    CComPtr<IAnnotation4List> into;
    if (!IsGroupOfObjects(target, into))
        return E_INVALIDARG;
    CComPtr<IAnnotation4List> group;
    if (object != nullptr && object->GetAnnotationType() == ANNOTATION_GROUP && IsGroupOfObjects(object, group))
        return into->InsertAnnotations(group);
    return into->InsertAnnotation(object, -1);
}

// Two empty collections gather the parts by the id of each defs child. The out holders are
// assigned only at the end, so an early return leaves them as the caller set them.
HRESULT ReadPLAnnotationsFromXML(ITempFileManager* manager, TiXmlElement* defs, CComPtr<IAnnotation4Base>& nonRepeating,
                                 CComPtr<IAnnotation4Base>& repeating)
{
    if (defs == nullptr)
        return E_INVALIDARG;
    CComPtr<IAnnotation4Base> topLeft = CreateCollectionObject(manager);
    CComPtr<IAnnotation4Base> tiled = CreateCollectionObject(manager);
    if (topLeft == nullptr || tiled == nullptr)
        return E_FAIL;
    for (TiXmlElement* child = defs->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        CAtlStringA id;
        const HRESULT hr = CXMLElementReader::GetTextAttributeFromNode(child, "id", id);
        // A child without an id ends the whole read. ReadAnnotationsFromPage then ignores the
        // failure, and the page loses its protected layer.
        if (FAILED(hr))
            return hr;
        // A child with no content, or whose object cannot be made, is skipped without failing.
        TiXmlElement* content = CXMLElementReader::GetFirstNonEmptyChild(child);
        if (content == nullptr)
            continue;
        IAnnotation4Base* made = nullptr;
        if (FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLNode(content, manager, &made)) || made == nullptr)
            continue;
        CComPtr<IAnnotation4Base> object;
        object.Attach(made);
        const CAtlString name = MakeWideStringFromUTF8String(id);
        // Ids are compared without regard to case. "TopPattern" is skipped, and any other unknown
        // id fails the whole layer.
        if (name.CompareNoCase(u"TopLeftPattern") == 0 || name.CompareNoCase(u"NonRepeatingPattern") == 0)
            IgnoreResult(FlattenGroupIfNecessaryAndAddToList(object, topLeft),
                         "a change that cannot be made leaves the object as it was");
        else if (name.CompareNoCase(u"LeftPattern") == 0 || name.CompareNoCase(u"MainPattern") == 0 ||
                 name.CompareNoCase(u"RepeatingPattern") == 0)
            IgnoreResult(FlattenGroupIfNecessaryAndAddToList(object, tiled),
                         "a change that cannot be made leaves the object as it was");
        else if (name.CompareNoCase(u"TopPattern") != 0)
            return E_INVALIDARG;
    }
    const auto hasMembers = [](IAnnotation4Base* group) {
        CComPtr<IAnnotation4List> list;
        LONG count = 0;
        return IsGroupOfObjects(group, list) && SUCCEEDED(list->GetCount(&count)) && count > 0;
    };
    // Copied from a named holder: the holder's move assignment cannot take
    // a temporary.
    const CComPtr<IAnnotation4Base> none;
    // A collection with no members becomes null, so the writer, which checks for non-null parts,
    // writes no empty layer.
    nonRepeating = hasMembers(topLeft) ? topLeft : none;
    repeating = hasMembers(tiled) ? tiled : none;
    return S_OK;
}

void ReadAnnotationsFromPage(ITempFileManager* manager, TiXmlElement* page, CAnnotationArray& objects,
                             CComPtr<IAnnotation4Base>& nonRepeating, CComPtr<IAnnotation4Base>& repeating)
{
    // Only direct child elements are visited. A "protected" group is read only through its defs,
    // so a protected group without defs adds nothing.
    for (TiXmlElement* child = page->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        const char* kind = child->Attribute("class");
        if (kind != nullptr && std::string(kind) == "protected") {
            if (TiXmlElement* defs = child->FirstChildElement("defs"))
                IgnoreResult(ReadPLAnnotationsFromXML(manager, defs, nonRepeating, repeating),
                             "protected objects that cannot be read are left out of the page");
            continue;
        }
        // Every other child has its own child nodes read as objects. Text children are skipped,
        // and objects that fail are dropped.
        ReadAnnotationListFromXML(manager, child, objects);
    }
}

// The shade is cleared first, so a file without "shadetype" leaves no shade from a page read
// earlier.
HRESULT CTemplateInfo::ReadPageFromXML(TiXmlElement* svg)
{
    if (svg == nullptr)
        return E_INVALIDARG;
    LONG width = CXMLElementReader::LongAttributeOr(svg, "width", kPageFileWidth);
    LONG height = CXMLElementReader::LongAttributeOr(svg, "height", kPageFileStandardHeight);

    m_nShadeType = 0;
    m_ShadeRect = CRect(0, 0, 0, 0);
    if (svg->Attribute("shadetype") != nullptr) {
        m_nShadeType = static_cast<DWORD>(CXMLElementReader::LongAttributeOr(svg, "shadetype", 0));
        // The shade edges are clamped to the page. Vertical edges use the height as read, before
        // its own correction below, so a height of -10 clamps shadetop 50 to 0.
        m_ShadeRect.left = Clamp(CXMLElementReader::LongAttributeOr(svg, "shadeleft", 0), 0, kPageFileWidth);
        m_ShadeRect.right = Clamp(CXMLElementReader::LongAttributeOr(svg, "shaderight", 0), 0, kPageFileWidth);
        m_ShadeRect.top = Clamp(CXMLElementReader::LongAttributeOr(svg, "shadetop", 0), 0, std::max<LONG>(height, 0));
        m_ShadeRect.bottom =
            Clamp(CXMLElementReader::LongAttributeOr(svg, "shadebottom", 0), 0, std::max<LONG>(height, 0));
    }
    // A height under the minimum becomes the standard height, not the minimum.
    if (height < kPageFileMinHeight)
        height = kPageFileStandardHeight;
    // Every drawing of the page walks its height: a page may not claim more
    // than the tallest page there is.
    if (height > kPageFileMaxHeight)
        height = kPageFileMaxHeight;
    if (width < 0)
        width = kPageFileWidth;
    // m_nPageHeight is always within the minimum and maximum heights, or exactly the standard
    // height, after this point.
    m_nPageHeight = static_cast<int>(height);

    // The old protected parts are dropped before reading. m_Annotations is not emptied: the
    // objects read are appended to those it already holds.
    m_pProtectedNonRepeatingPattern.Release();
    m_pProtectedRepeatingPattern.Release();
    ReadAnnotationsFromPage(m_pTempFileManager, svg, m_Annotations, m_pProtectedNonRepeatingPattern,
                            m_pProtectedRepeatingPattern);

    if (TiXmlElement* rect = svg->FirstChildElement("rect"))
        m_BackgroundColor = CXMLElementReader::ColorAttributeOr(rect, "fill", m_BackgroundColor);
    if (TiXmlElement* title = svg->FirstChildElement("title"))
        IgnoreResult(CXMLElementReader::GetElementValueW(title, m_strTitle),
                     "the out values keep their defaults when nothing is read");
    if (TiXmlElement* snapto = svg->FirstChildElement("snapto")) {
        CAtlArray<TiXmlElement*> targets;
        const HRESULT hr = CXMLElementReader::GetChildNodes(snapto, targets);
        // A snap block whose children cannot be listed fails the read after the objects have
        // already been added.
        if (FAILED(hr))
            return hr;
        IgnoreResult(m_PageSnap.LoadFromXML(targets), "an element that cannot be read leaves the object's defaults");
    }
    // A wider file is shrunk to the page width. For example, a file 2 × kPageFileWidth wide scales
    // every object in m_Annotations by 0.5. The protected parts are not scaled.
    if (width > kPageFileWidth) {
        const float factor = static_cast<float>(kPageFileWidth) / static_cast<float>(width);
        for (UINT i = 0; i < m_Annotations.GetCount(); ++i)
            IgnoreResult(CAnnotationManipulator::ScaleAnnotation(m_Annotations[i], factor),
                         "a change that cannot be made leaves the object as it was");
    }
    return S_OK;
}

HRESULT CTemplateInfo::ReadPageFromSVGFile(const COrvelFilePath& path)
{
    // An empty path gives E_FAIL, not E_INVALIDARG as in writing.
    if (path.IsEmptyPath())
        return E_FAIL;
    // A page over the limit is refused before it is held, however large.
    std::vector<BYTE> bytes;
    // A failed bounded read of an existing file is reported as E_OUTOFMEMORY. A missing file is
    // reported as E_FAIL.
    if (!WholeFile::ReadAtMost(path.GetFilePathStringA().GetString(), bytes, kMaxPageFileSize))
        return path.FileExists() ? E_OUTOFMEMORY : E_FAIL;
    // Compression is told only by trying: every plain file reads as itself.
    std::vector<BYTE> plain;
    if (decompressBytes(bytes.data(), bytes.size(), plain)) {
        // The decompressed text is held to the same limit as the raw file.
        if (plain.size() > kMaxPageFileSize)
            return E_OUTOFMEMORY;
        bytes.swap(plain);
    }
    std::string text;
    text.reserve(bytes.size() + 16);
    text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Swapping with an empty vector frees the raw bytes before parsing, so the file is not held
    // twice.
    std::vector<BYTE>().swap(bytes);
    TiXmlDocument document;
    const HRESULT hr = InitializeTiXmlDocumentFromText(&document, std::move(text));
    if (FAILED(hr))
        return hr;
    TiXmlElement* root = document.RootElement();
    // A parsed document without a root element is refused with E_FAIL.
    if (root == nullptr)
        return E_FAIL;
    return ReadPageFromXML(root);
}

// ------------------------------------------------------------ protected layer

HRESULT CTemplateInfo::MoveAnnotationsToProtectedLayer()
{
    // Everything moved into the protected layer is collected into one new group.
    CComPtr<IAnnotation4Base> folded = CreateAnnotationObject(ANNOTATION_GROUP, m_pTempFileManager);
    CComPtr<IAnnotation4List> into;
    if (!IsGroupOfObjects(folded, into))
        return E_FAIL;
    LONG position = 0;
    // The top-left part goes first, at position 0. The tiles and the moved objects then follow in
    // order from position.
    if (m_pProtectedNonRepeatingPattern != nullptr) {
        IgnoreResult(into->InsertAnnotation(m_pProtectedNonRepeatingPattern, 0), "the group takes any object");
        position = 1;
    }
    if (m_pProtectedRepeatingPattern != nullptr) {
        const float start =
            m_pProtectedNonRepeatingPattern != nullptr ? RawPosition(m_pProtectedNonRepeatingPattern).Height : 0.0f;
        const float tile = RawPosition(m_pProtectedRepeatingPattern).Height;
        // A tile under 1 high is not expanded, since a zero height would never advance y.
        if (tile >= 1.0f) {
            float y = start;
            // Copies are offset by start, start + tile, and so on, while below the page height.
            // For example, start 100, tile 300 and page 1000 give copies at 100, 400 and 700, and
            // y ends at 1000.
            for (; y < static_cast<float>(m_nPageHeight); y += tile) {
                CComPtr<IAnnotation4Base> copy =
                    CAnnotationManipulator::CloneAnnotation(m_pProtectedRepeatingPattern, m_pTempFileManager);
                // A failed clone is skipped, but y still advances, leaving a gap.
                if (copy == nullptr)
                    continue;
                IgnoreResult(copy->OffsetBoundingRect(0.0f, y), "an offset only moves the frame");
                IgnoreResult(into->InsertAnnotation(copy, position++), "the group takes any object");
            }
            // The original tile is offset by the final y, past the last copy.
            IgnoreResult(m_pProtectedRepeatingPattern->OffsetBoundingRect(0.0f, y), "an offset only moves the frame");
        }
    }
    CAnnotationArray kept;
    for (UINT i = 0; i < m_Annotations.GetCount(); ++i) {
        IAnnotation4Base* object = m_Annotations[i];
        CLongProp lock(PROP_LOCK_FLAGS, 0);
        IgnoreResult(object->GetProperty(&lock), "an object without the property leaves the value as it was set");
        // A failed property read leaves the value 0, so that object is kept. Only objects with
        // exactly 30 that can be grouped move, and their lock flags are cleared as they go.
        if (lock.m_value == 30 && CAnnotationManipulator::CanGroupAnnotation(object)) {
            IgnoreResult(object->PutProperty(CLongProp(PROP_LOCK_FLAGS, 0)),
                         "a kind without the property keeps its own");
            IgnoreResult(into->InsertAnnotation(object, position++), "the group takes any object");
        } else {
            kept.Add(m_Annotations[i]);
        }
    }
    // The foreground array keeps the objects not moved, in their original order.
    m_Annotations.RemoveAll();
    for (UINT i = 0; i < kept.GetCount(); ++i)
        m_Annotations.Add(kept[i]);
    LONG count = 0;
    // An empty group changes nothing. When a top-left part existed, the group holds it and
    // replaces it. The repeating part stays as it was.
    if (SUCCEEDED(into->GetCount(&count)) && count > 0)
        m_pProtectedNonRepeatingPattern = folded;
    return S_OK;
}
