// CTemplateInfo: a page in transit between a page file, a template or a
// gallery item and the page list. The page model fills one to write or copy
// a page and reads a page back from one; this is also the page file itself:
// the "svg" page element in every save mode, its protected layer (the
// page's background patterns) and the reading of a page element, which is
// the main reader of outside input in the system and stays correct on any
// input.
#pragma once

#include "annotations/AnnotationArray.h"
#include "annotations/PageSnap.h"
#include "foundation/ComPtr.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentTypes.h"

class IAnnotation4Base;
class IORVELXMLWriter;
class ITempFileManager;
class TiXmlElement;
class TiXmlNode;

// A page file larger than this (plain, or once decompressed) is refused
// before it is parsed, so that a hostile file cannot make the reader
// allocate without bound; real pages stay far below it.
constexpr size_t kMaxPageFileSize = size_t(64) << 20;
// Page heights a page element may give: lower reads as the standard height,
// higher is held to the tallest page.
constexpr int kPageFileMinHeight = 200;
constexpr int kPageFileStandardHeight = 600;
constexpr int kPageFileMaxHeight = 2200;
constexpr int kPageFileWidth = 800;
// A page item's preview picture: the page drawn at this scale.
constexpr int kGalleryPreviewWidth = 128;
constexpr int kGalleryPreviewHeight = 96;
constexpr float kGalleryPreviewScale = 0.16f;

class CTemplateInfo
{
public:
    explicit CTemplateInfo(ITempFileManager* manager) : m_pTempFileManager(manager) {}
    CTemplateInfo(const CTemplateInfo&) = delete;
    CTemplateInfo& operator=(const CTemplateInfo&) = delete;

    // The page element in the save mode; the page number names the page in
    // an export and is handed to every object. The writer's failure is
    // returned; the objects' own results are not.
    [[nodiscard]] HRESULT WritePageToXML(IORVELXMLWriter* writer, XSAVE mode, LONG pageNumber);
    // The page as a whole file (with its header), replacing the file
    // atomically: a failure leaves the old file as it was and is reported.
    [[nodiscard]] HRESULT WritePageToSVGFile(const COrvelFilePath& path, XSAVE mode, LONG pageNumber);
    // The page as a page item of the gallery, with a preview of its top
    // and the files its objects use; a failed write is reported and leaves
    // an older item at the path as it was.
    [[nodiscard]] HRESULT SavePageToGalleryItemFile(const COrvelFilePath& path);
    [[nodiscard]] HRESULT ReadPageFromXML(TiXmlElement* svg);
    // A plain page file or one compressed as a single zlib stream.
    [[nodiscard]] HRESULT ReadPageFromSVGFile(const COrvelFilePath& path);
    // Folds the repeating pattern (drawn out down the page) and the locked
    // background objects into one new non-repeating pattern.
    [[nodiscard]] HRESULT MoveAnnotationsToProtectedLayer();

    ITempFileManager* m_pTempFileManager;
    int m_nBackgroundPage = 0;
    CRect m_ShadeRect{0, 0, 0, 0};
    DWORD m_nShadeType = 0;
    // Bottom first.
    CAnnotationArray m_Annotations;
    int m_nPageHeight = 600;
    tagPAGEID m_PageID;
    CAtlString m_strTitle; // the page name
    COLORREF m_BackgroundColor = 0xFFFFFF;
    CPageSnap m_PageSnap;
    CComPtr<IAnnotation4Base> m_pProtectedNonRepeatingPattern;
    CComPtr<IAnnotation4Base> m_pProtectedRepeatingPattern;
};

// A rectangle filled with a pattern; -1 for width or height is the whole page.
struct CMyRectFillElement
{
    CAtlStringA m_fill;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;

    [[nodiscard]] HRESULT Write(IORVELXMLWriter* writer) const;
};

// The page size an export is written for, set by the export's page writer.
void _setPageSize(int width, int height);
void _getPageSize(int& width, int& height);

[[nodiscard]] HRESULT WritePageAnnotationsToXML(IORVELXMLWriter* writer, XSAVE mode, CAnnotationArray& objects,
                                                LONG pageNumber);
[[nodiscard]] HRESULT WriteProtectedLayerElement(IORVELXMLWriter* writer, CTemplateInfo* page, XSAVE mode);
[[nodiscard]] HRESULT WritePatternElement(IORVELXMLWriter* writer, const char* id, LONG y, int width, int height,
                                          IAnnotation4Base* pattern, XSAVE mode);

// The objects of every child of the page element (the protected layer's
// patterns go to their own outputs).
void ReadAnnotationsFromPage(ITempFileManager* manager, TiXmlElement* page, CAnnotationArray& objects,
                             CComPtr<IAnnotation4Base>& nonRepeating, CComPtr<IAnnotation4Base>& repeating);
void ReadAnnotationListFromXML(ITempFileManager* manager, TiXmlElement* parent, CAnnotationArray& objects);
// One child node: an object appended, a link given to the last object, or
// nothing for text.
[[nodiscard]] HRESULT ReadIndividualAnnotation(ITempFileManager* manager, TiXmlNode* node, CAnnotationArray& objects);
// The patterns of the protected layer's "defs"; an unknown pattern id
// leaves both outputs untouched and answers E_INVALIDARG.
[[nodiscard]] HRESULT ReadPLAnnotationsFromXML(ITempFileManager* manager, TiXmlElement* defs,
                                               CComPtr<IAnnotation4Base>& nonRepeating,
                                               CComPtr<IAnnotation4Base>& repeating);
// A group's members go into the target one by one; any other object is appended.
[[nodiscard]] HRESULT FlattenGroupIfNecessaryAndAddToList(IAnnotation4Base* object, IAnnotation4Base* target);
