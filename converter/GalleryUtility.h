// CGalleryUtility: turns the older gallery files (".pwg" single items,
// ".pwt" page templates, ".pwc" whole collections; XML, possibly compressed
// as a whole) into 9.x documents of one page each, which the converter then
// imports like any ".pwl" file and packages as current gallery items. On the
// way each page gets a size, embedded Flash resource blocks move into the
// document's "defs", objects that must sit at the page's origin are rebuilt
// there, and a template's background becomes a tiled, protected layer.
#pragma once

#include "converter/HighEfficiencyLegacyXMLParser.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlStringA.h"
#include "foundation/ComPtr.h"
#include "foundation/OrvelFilePath.h"

class IAnnotation4Base;
class TiXmlDocument;
class TiXmlElement;

namespace ZRK {

class CGalleryUtility
{
public:
    // One item; true when the ".pwl" was written.
    static bool CreatePWLFromPWG(const COrvelFilePath& source, const COrvelFilePath& destination);
    // One template, written without resizing; true when written.
    static bool CreatePWLFromPWT(const COrvelFilePath& source, const COrvelFilePath& destination);
    // One ".pwl" per item of a collection, all in one new private working
    // folder made with the first item (the caller removes it): for each, its path goes to the documents, the same path with
    // the extension ".galleryitem" to the items and its kind to the kinds.
    // True when the whole collection was converted; a false leaves the
    // files already written and the entries already appended.
    static bool CreatePWLFromPWC(const COrvelFilePath& source, CAtlArray<COrvelFilePath>& documents,
                                 CAtlArray<COrvelFilePath>& items, CAtlArray<eLegacyFileType>& kinds);

    // The one-page 9.x document: declaration, "pwl", "FileSource", the defs
    // (an empty "defs" when there are none), "Whiteboard" holding the page,
    // "files"; no line breaks.
    [[nodiscard]] static HRESULT WritePWLToFile(const COrvelFilePath& path, const CAtlStringA& svg,
                                                const CAtlStringA& defs);
    // Moves the "pwf" block of every Flash (else video) object whose Flash
    // names its file into a "defs" element, whose text goes to defs; defs
    // is left alone when there are no such objects.
    static bool GetDefsBlock(TiXmlElement* svg, CAtlStringA& defs);
    // Gives the page of a single object its size; false when the object
    // cannot be sized (a video without exactly one movie, an object the
    // engine cannot build).
    static bool CorrectSVGSizeForAnnotation(TiXmlElement* svg);
    // Gives a template page its size: its single child's, else 800 x 600.
    static bool CorrectSVGSizeForTemplate(TiXmlElement* svg);
    // The template page's text with its background group turned into a
    // protected layer.
    static bool ConvertToTemplateSVG(TiXmlElement* svg, CAtlStringA& out);
    // Appends a protected group that tiles the content as a pattern the
    // size of the page.
    static void GetProtectedLayer(CAtlStringA& out, const CAtlStringA& content, const CAtlStringA& width,
                                  const CAtlStringA& height);
    // Replaces the old element by the object's own XML, written at its new
    // position, as the page's last child.
    static bool InsertRepositionedAnnotation(TiXmlElement* svg, TiXmlElement* old, CComPtr<IAnnotation4Base> object);
    // Carries the object's sound ("soundlaunch", "mp3bytes") over to its
    // rewritten element.
    static void CheckForEmbeddedSound(TiXmlElement* oldElement, TiXmlElement* newElement);

    // The default size of a template page without one, and of a single
    // object's page when the object gives no size of its own.
    static constexpr int kDefaultPageWidth = 800;
    static constexpr int kDefaultPageHeight = 600;
    // An older gallery file larger than this (after decompression) is
    // refused: no gallery file comes near it.
    static constexpr size_t kMaxSourceBytes = size_t(256) << 20;

private:
    static bool ParseSource(const COrvelFilePath& source, TiXmlDocument& document);
    static bool TakeObjectSize(TiXmlElement* svg, TiXmlElement* object);
    static bool SizeVideoPage(TiXmlElement* svg, TiXmlElement* video);
    static bool RepositionObject(TiXmlElement* svg, TiXmlElement* object);
    // Writes one item's document into the folder, made on first use.
    static bool WriteItem(TiXmlElement* svg, COrvelDirectoryPath& folder, const CAtlString& name, bool isTemplate,
                          COrvelFilePath& written);
};

} // namespace ZRK
