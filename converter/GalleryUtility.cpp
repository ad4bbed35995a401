/*
 * Reads an older gallery file through a decompressing wrapper into a TinyXML tree, edits that tree
 * in place, then serializes each page into a one-page document. Single items (".pwg" sources and
 * each annotation of a ".pwc" collection) are sized first: CorrectSVGSizeForAnnotation chooses by
 * the name of the page's first non-empty child, taking the object's own size, measuring an
 * embedded video, or rebuilding the object at the origin through the annotation engine. Collection
 * templates go through CorrectSVGSizeForTemplate and ConvertToTemplateSVG instead. Every path
 * calls GetDefsBlock before the page text is taken, because it detaches Flash resource blocks from
 * the tree, and text taken earlier would still hold them.
 */
#include "converter/GalleryUtility.h"

#include "annotations/IAnnotation4Base.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/MathUtilities.h"
#include "foundation/Base64Conversions.h"
#include "foundation/Check.h"
#include "foundation/CompressedFile.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/FlashFileHeader.h"
#include "foundation/Rect.h"
#include "foundation/WholeFile.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <string>
#include <vector>

namespace ZRK {

namespace {

// The element's serialized XML, or an empty string when it cannot be produced, so callers write
// nothing instead of failing.
CAtlStringA ElementText(TiXmlElement* element)
{
    CAtlStringA text;
    if (FAILED(CXMLElementReader::GetNodeXML(element, text)))
        text.Empty();
    return text;
}

// True only when the attribute is present and reads as an integer; a value that does not read as
// one counts as absent.
bool HasIntAttribute(TiXmlElement* element, const char* name)
{
    int value = 0;
    return element->QueryIntAttribute(name, &value) == TIXML_SUCCESS;
}

// A value read from the file goes back into an attribute of the text the
// template is written as: quotes and markup characters are escaped so that
// the page stays well-formed XML.
CAtlStringA AttributeText(const char* value)
{
    std::string text;
    // A missing attribute (null) is written as an empty value, so a page without a width gives
    // width="". Single quotes stay as they are because every value is placed between double
    // quotes.
    for (const char* c = value != nullptr ? value : ""; *c != '\0'; ++c) {
        switch (*c) {
        case '&': text += "&amp;"; break;
        case '<': text += "&lt;"; break;
        case '>': text += "&gt;"; break;
        case '"': text += "&quot;"; break;
        default: text += *c;
        }
    }
    return CAtlStringA(text.c_str());
}

void AppendText(CAtlStringA& out, const char* text)
{
    out += text;
}

} // namespace

bool CGalleryUtility::ParseSource(const COrvelFilePath& source, TiXmlDocument& document)
{
    // What is read is the wrapper's file name; an empty path there means there is nothing to read.
    const CDecompressedFileWrapper plain(source);
    std::vector<BYTE> bytes;
    // An empty file, or one larger than kMaxSourceBytes, is refused just like a read that fails.
    if (plain.GetFileName().IsEmptyPath() ||
        !WholeFile::ReadAtMost(FilePathText::ToUtf8(plain.GetFileName()), bytes, kMaxSourceBytes) || bytes.empty())
        return false;
    // The bytes are copied into the text and the vector's storage is released, so the raw copy
    // does not stay alive beside the text and the tree built from it.
    std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    bytes.clear();
    bytes.shrink_to_fit();
    // A document without a root element counts as a failure, which lets the callers use
    // RootElement() without checking it.
    return SUCCEEDED(InitializeTiXmlDocumentFromText(&document, std::move(text))) && document.RootElement() != nullptr;
}

HRESULT CGalleryUtility::WritePWLToFile(const COrvelFilePath& path, const CAtlStringA& svg, const CAtlStringA& defs)
{
    CAtlStringA text("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
    AppendText(text, "<pwl>");
    AppendText(text, "<FileSource/>");
    // A non-empty defs is already a complete "defs" element from GetDefsBlock and is inserted as
    // it is; only its absence calls for an empty one.
    if (defs.IsEmpty()) {
        AppendText(text, "<defs>");
        AppendText(text, "</defs>");
    } else {
        text += defs;
    }
    AppendText(text, "<Whiteboard>");
    text += svg;
    AppendText(text, "</Whiteboard>");
    AppendText(text, "<files/>");
    AppendText(text, "</pwl>");
    return CFileManipulator::WriteAsciiStringToFile(path, text.GetString(), static_cast<DWORD>(text.GetLength()));
}

bool CGalleryUtility::GetDefsBlock(TiXmlElement* svg, CAtlStringA& defs)
{
    if (svg == nullptr)
        return false;
    // Objects are looked for in the page's first "g" when it has one (only that group is
    // searched), else straight under the svg.
    TiXmlElement* parent = svg->FirstChildElement("g") != nullptr ? svg->FirstChildElement("g") : svg;
    CAtlArray<TiXmlElement*> objects;
    // Flash objects come first; video objects are looked at only when there is no Flash object, so
    // a page holding both moves only the Flash blocks.
    if (FAILED(CXMLElementReader::GetNamedChildNodes(parent, objects, "/flash")) || objects.IsEmpty()) {
        objects.RemoveAll();
        if (FAILED(CXMLElementReader::GetNamedChildNodes(parent, objects, "/video")) || objects.IsEmpty())
            return true;
    }
    // Built as a stand-alone element outside the tree and serialized once every object has been
    // seen.
    TiXmlElement defsElement("defs");
    for (size_t i = 0; i < objects.GetCount(); ++i) {
        TiXmlElement* object = objects[i];
        TiXmlElement* block = object->FirstChildElement("pwf");
        TiXmlElement* flash = block != nullptr ? block->FirstChildElement("flash") : nullptr;
        const char* href = flash != nullptr ? flash->Attribute("xlink:href") : nullptr;
        // An object without a pwf/flash/xlink:href chain keeps its block in place.
        if (href == nullptr)
            continue;
        // The object takes over the resource's reference, so it still names the file after its
        // block has moved.
        object->SetAttribute("xlink:href", std::string(href));
        // InsertEndChild copies the block, and RemoveChild then deletes the original, so the copy
        // must be made first and block must not be used afterwards.
        defsElement.InsertEndChild(*block);
        object->RemoveChild(block);
    }
    // When every object was skipped, this is the text of an empty "defs" element rather than an
    // empty string, so WritePWLToFile inserts it instead of its own.
    defs = ElementText(&defsElement);
    return true;
}

bool CGalleryUtility::TakeObjectSize(TiXmlElement* svg, TiXmlElement* object)
{
    // An object that gives no size of its own gets the default page size,
    // so that the page always has one.
    const char* width = object->Attribute("width");
    const char* height = object->Attribute("height");
    // The values are copied as text without parsing; an image with width 320 and no height gives a
    // 320 x 600 page.
    svg->SetAttribute("height", height != nullptr ? std::string(height) : std::to_string(kDefaultPageHeight));
    svg->SetAttribute("width", width != nullptr ? std::string(width) : std::to_string(kDefaultPageWidth));
    return true;
}

bool CGalleryUtility::SizeVideoPage(TiXmlElement* svg, TiXmlElement* video)
{
    CAtlArray<TiXmlElement*> movies;
    // Exactly one embedded movie is required; with none or several the page stays unsized and the
    // conversion of this item fails.
    if (FAILED(CXMLElementReader::GetNamedChildNodes(svg, movies, "/video/pwf/defs/swf")) || movies.GetCount() != 1)
        return false;
    // The measurement works on a file, so the base64 movie is first decoded into a temporary
    // ".flv".
    const COrvelFilePath movie = COrvelFilePath::CreateTempFileName(u".flv", u"myVideo");
    if (movie.IsEmptyPath())
        return false;
    CAtlStringA data;
    if (SUCCEEDED(CXMLElementReader::GetBase64AttributeFromNode(movies[0], "xlink:href", data)))
        IgnoreResult(decode64ToFile(movie, data.GetString(), static_cast<DWORD>(data.GetLength())),
                     "a movie that cannot be decoded measures as an empty one");
    const CSize size = CalculateSizeOfFLV(movie);
    IgnoreResult(CFileManipulator::DeleteFile(movie), "best effort: a file left behind is harmless");
    // The page and the video element both take the measured size.
    for (TiXmlElement* element : {svg, video}) {
        element->SetAttribute("width", static_cast<int>(size.cx));
        element->SetAttribute("height", static_cast<int>(size.cy));
    }
    return true;
}

bool CGalleryUtility::RepositionObject(TiXmlElement* svg, TiXmlElement* object)
{
    // A bare "g" is marked with class "group" before the engine reads it.
    if (std::string(object->Value()) == "g")
        object->SetAttribute("class", "group");
    CComPtr<IAnnotation4Base> annotation;
    // The engine builds an annotation from the element, and that annotation reports the object's
    // bounds.
    if (FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLNode(object, nullptr, &annotation)) || !annotation)
        return false;
    float left = 0, top = 0, right = 0, bottom = 0;
    if (FAILED(annotation->get_RawPosition(&left, &top, &right, &bottom)))
        return false;
    // Computed in double so that the difference of extreme float bounds cannot overflow, then
    // clamped for the integer attributes: left 40, right 240, top 10, bottom 110 gives a 200 x 100
    // page.
    const double width = double(right) - double(left);
    const double height = double(bottom) - double(top);
    svg->SetAttribute("width", ClampToInt(width));
    svg->SetAttribute("height", ClampToInt(height));
    // The object moves to the origin with its size unchanged, so it fits the page just sized.
    if (FAILED(annotation->put_RawPosition(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height))))
        return false;
    // The old element is replaced by the rebuilt annotation's XML.
    return InsertRepositionedAnnotation(svg, object, annotation);
}

bool CGalleryUtility::CorrectSVGSizeForAnnotation(TiXmlElement* svg)
{
    if (svg == nullptr)
        return false;
    // A page that already has integer width and height is kept as it is.
    if (HasIntAttribute(svg, "width") && HasIntAttribute(svg, "height"))
        return true;
    // Only the first non-empty child decides the size; other children are not looked at.
    TiXmlElement* object = CXMLElementReader::GetFirstNonEmptyChild(svg);
    if (object == nullptr)
        return false;
    const std::string name = object->Value();
    // Media objects carry their own size. An image is also pinned to the origin so that it covers
    // the page it gives its size to.
    if (name == "image" || name == "flash" || name == "sound") {
        if (name == "image") {
            object->SetAttribute("x", 0);
            object->SetAttribute("y", 0);
        }
        return TakeObjectSize(svg, object);
    }
    if (name == "video")
        return SizeVideoPage(svg, object);
    // A text without an edit width is sized like a media object; one with an edit width falls
    // through and is rebuilt by the engine.
    if (name == "text" && object->Attribute("editwidth") == nullptr)
        return TakeObjectSize(svg, object);
    // Everything else, groups and shapes included, is rebuilt at the origin.
    return RepositionObject(svg, object);
}

bool CGalleryUtility::InsertRepositionedAnnotation(TiXmlElement* svg, TiXmlElement* old,
                                                   CComPtr<IAnnotation4Base> object)
{
    if (svg == nullptr || old == nullptr || !object)
        return false;
    CAtlStringA text;
    // The annotation is written as XML and then reparsed, because the page is a TinyXML tree.
    if (FAILED(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(object, text, XSAVE_CURRENT)))
        return false;
    TiXmlDocument document;
    if (FAILED(InitializeTiXmlDocumentFromText(&document, text.GetString())))
        return false;
    TiXmlElement* created = document.FirstChildElement();
    if (created == nullptr)
        return false;
    // The sound attributes are copied before old is removed, since RemoveChild deletes it.
    CheckForEmbeddedSound(old, created);
    svg->RemoveChild(old);
    // InsertEndChild copies created, which belongs to the local document. The object therefore
    // ends up as the page's last child, after any siblings it had before.
    svg->InsertEndChild(*created);
    return true;
}

void CGalleryUtility::CheckForEmbeddedSound(TiXmlElement* oldElement, TiXmlElement* newElement)
{
    if (oldElement == nullptr || newElement == nullptr)
        return;
    int launch = 0;
    // Only attributes that are present are copied; an absent one is not added as empty.
    if (oldElement->QueryIntAttribute("soundlaunch", &launch) == TIXML_SUCCESS)
        newElement->SetAttribute("soundlaunch", launch);
    if (const char* sound = oldElement->Attribute("mp3bytes"))
        newElement->SetAttribute("mp3bytes", std::string(sound));
}

bool CGalleryUtility::CorrectSVGSizeForTemplate(TiXmlElement* svg)
{
    // A null page counts as success here, unlike CorrectSVGSizeForAnnotation, which fails on one.
    if (svg == nullptr)
        return true;
    if (svg->Attribute("width") != nullptr && svg->Attribute("height") != nullptr)
        return true;
    TiXmlElement* only = svg->FirstChildElement();
    // Only a page with exactly one child element takes that child's size.
    if (only != nullptr && only->NextSiblingElement() == nullptr) {
        if (std::string(only->Value()) == "image") {
            only->SetAttribute("x", 0);
            only->SetAttribute("y", 0);
        }
        // Width and height are taken separately and override the page's own value in that
        // dimension; a child with only a width gives a page of that width and the default height.
        if (const char* width = only->Attribute("width"))
            svg->SetAttribute("width", std::string(width));
        if (const char* height = only->Attribute("height"))
            svg->SetAttribute("height", std::string(height));
    }
    // Each dimension still missing falls back to its default on its own, so this always returns
    // true.
    if (svg->Attribute("width") == nullptr)
        svg->SetAttribute("width", kDefaultPageWidth);
    if (svg->Attribute("height") == nullptr)
        svg->SetAttribute("height", kDefaultPageHeight);
    return true;
}

bool CGalleryUtility::ConvertToTemplateSVG(TiXmlElement* svg, CAtlStringA& out)
{
    if (svg == nullptr)
        return false;
    // The size is read before the loop, and the protected layer's pattern reuses it.
    const CAtlStringA width = AttributeText(svg->Attribute("width"));
    const CAtlStringA height = AttributeText(svg->Attribute("height"));
    // Appends to out without clearing it first.
    AppendText(out, "<svg width=\"");
    out += width;
    AppendText(out, "\" height=\"");
    out += height;
    AppendText(out, "\">");
    // Only the first title and the first snapto are written first and then removed, so the loop
    // below does not write them a second time.
    for (const char* name : {"title", "snapto"}) {
        if (TiXmlElement* child = svg->FirstChildElement(name)) {
            out += ElementText(child);
            svg->RemoveChild(child);
        }
    }
    for (TiXmlElement* child = svg->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        const char* kind = child->Attribute("class");
        // The class is changed to "group" before the group is serialized, so the copy inside the
        // pattern is no longer a background group.
        if (std::string(child->Value()) == "g" && kind != nullptr && std::string(kind) == "background") {
            child->SetAttribute("class", "group");
            GetProtectedLayer(out, ElementText(child), width, height);
        } else {
            out += ElementText(child);
        }
    }
    AppendText(out, "</svg>");
    return true;
}

namespace {

// ' width="W" height="H' without the closing quote, which the caller writes
// with what follows.
void AppendSize(CAtlStringA& out, const CAtlStringA& width, const CAtlStringA& height)
{
    AppendText(out, "width=\"");
    out += width;
    AppendText(out, "\" height=\"");
    out += height;
}

} // namespace

void CGalleryUtility::GetProtectedLayer(CAtlStringA& out, const CAtlStringA& content, const CAtlStringA& width,
                                        const CAtlStringA& height)
{
    AppendText(out, "<g class=\"protected\">");
    AppendText(out, "<defs>");
    // With userSpaceOnUse and the page's own size, one tile covers the whole page from its
    // top-left corner, so the content appears once, where it was.
    AppendText(out, "<pattern id=\"TopLeftPattern\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" ");
    AppendSize(out, width, height);
    AppendText(out, "\">");
    out += content;
    AppendText(out, "</pattern>");
    AppendText(out, "</defs>");
    // The rect filled with the pattern is what draws the content; the pattern in defs draws
    // nothing by itself.
    AppendText(out, "<rect fill=\"url(#TopLeftPattern)\" stroke=\"none\" x=\"0\" y=\"0\" ");
    AppendSize(out, width, height);
    AppendText(out, "\" />");
    AppendText(out, "</g>");
}

bool CGalleryUtility::CreatePWLFromPWG(const COrvelFilePath& source, const COrvelFilePath& destination)
{
    TiXmlDocument document;
    if (!ParseSource(source, document))
        return false;
    // RootElement() cannot be null here, because ParseSource fails otherwise.
    TiXmlElement* svg = document.RootElement()->FirstChildElement("svg");
    if (svg == nullptr || !CorrectSVGSizeForAnnotation(svg))
        return false;
    CAtlStringA defs;
    if (!GetDefsBlock(svg, defs))
        return false;
    return SUCCEEDED(WritePWLToFile(destination, ElementText(svg), defs));
}

bool CGalleryUtility::CreatePWLFromPWT(const COrvelFilePath& source, const COrvelFilePath& destination)
{
    TiXmlDocument document;
    if (!ParseSource(source, document))
        return false;
    TiXmlElement* root = document.RootElement();
    TiXmlElement* svg = root->FirstChildElement("svg");
    // The svg is accepted either straight under the root or inside a "Whiteboard" element.
    if (svg == nullptr && root->FirstChildElement("Whiteboard") != nullptr)
        svg = root->FirstChildElement("Whiteboard")->FirstChildElement("svg");
    if (svg == nullptr)
        return false;
    CAtlStringA defs;
    if (!GetDefsBlock(svg, defs))
        return false;
    return SUCCEEDED(WritePWLToFile(destination, ElementText(svg), defs));
}

bool CGalleryUtility::WriteItem(TiXmlElement* svg, COrvelDirectoryPath& folder, const CAtlString& name,
                                bool isTemplate, COrvelFilePath& written)
{
    CAtlStringA defs;
    if (!GetDefsBlock(svg, defs))
        return false;
    CAtlStringA page;
    if (isTemplate) {
        if (!ConvertToTemplateSVG(svg, page))
            return false;
    } else {
        page = ElementText(svg);
    }
    // The folder is made only when the first item is written; it is passed by reference, so later
    // items reuse it.
    if (folder.IsEmptyPath())
        folder = CreatePrivateWorkingFolder(u"PWCconversion");
    if (folder.IsEmptyPath())
        return false;
    written = folder.CreateTempFileNameInDirectory(name, u".pwl");
    return !written.IsEmptyPath() && SUCCEEDED(WritePWLToFile(written, page, defs));
}

bool CGalleryUtility::CreatePWLFromPWC(const COrvelFilePath& source, CAtlArray<COrvelFilePath>& documents,
                                       CAtlArray<COrvelFilePath>& items, CAtlArray<eLegacyFileType>& kinds)
{
    TiXmlDocument document;
    if (!ParseSource(source, document))
        return false;
    TiXmlElement* root = document.RootElement();
    // A folder of this conversion's own: one named after the source (as a
    // shared temporary folder would be) could be another conversion's, or,
    // for a source named ".pwc", the temporary folder itself. It is made
    // with the first item, so that the folder of the first item file is
    // the whole of what a conversion leaves behind.
    COrvelDirectoryPath folder;
    const CAtlString base = source.GetBaseFileName();
    // Each item's three entries are added together, so the arrays keep the same length and index i
    // of each refers to the same item.
    auto append = [&](const COrvelFilePath& written, eLegacyFileType kind) {
        COrvelFilePath item = written;
        // Only the path's extension changes; no ".galleryitem" file is made here.
        item.RenameFileExtension(u".galleryitem");
        documents.Add(written);
        items.Add(item);
        kinds.Add(kind);
    };

    // A collection without an "annotations" element is refused, even when it has templates.
    TiXmlElement* annotations = root->FirstChildElement("annotations");
    if (annotations == nullptr)
        return false;
    // Items are numbered from 0 in document order, and that number becomes part of each file name.
    int index = 0;
    for (TiXmlElement* child = annotations->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement(), ++index) {
        // Each annotation is wrapped in a fresh svg. InsertEndChild copies it, so the collection's
        // own tree is left unchanged.
        TiXmlElement svg("svg");
        svg.InsertEndChild(*child);
        // One item that cannot be sized stops the whole collection.
        if (!CorrectSVGSizeForAnnotation(&svg))
            return false;
        COrvelFilePath written;
        const CAtlString name = base + CAtlString(u"_annotation_galleryitem_") +
                                CAtlString(std::to_string(index).c_str());
        if (!WriteItem(&svg, folder, name, false, written))
            return false;
        append(written, eLegacyGalleryItem);
    }

    TiXmlElement* templates = root->FirstChildElement("templates");
    // "templates" is required too, so a collection without it fails after its annotation items
    // have been written.
    if (templates == nullptr)
        return false;
    CAtlArray<TiXmlElement*> pages;
    if (FAILED(CXMLElementReader::GetNamedChildNodes(templates, pages, "/Whiteboard/svg")))
        return false;
    for (size_t j = 0; j < pages.GetCount(); ++j) {
        TiXmlElement* svg = pages[j];
        // CorrectSVGSizeForTemplate always reports true for a non-null page.
        IgnoreResult(CorrectSVGSizeForTemplate(svg), "a change that cannot be made leaves the object as it was");
        COrvelFilePath written;
        const CAtlString name = base + CAtlString(u"_template_galleryitem_") + CAtlString(std::to_string(j).c_str());
        if (!WriteItem(svg, folder, name, true, written))
            return false;
        append(written, eLegacyTemplate);
    }
    return true;
}

} // namespace ZRK
