// The SVG document of the HTML export: one file that holds, among its
// definitions, every text the web page's navigation shows and its fixed
// decoration, then every page as a group, then a script of variables that
// describe the document, then the shipped core script ("coredrawing.xml")
// that shows the pages one at a time in three views from those definitions
// and variables. It is written in ten steps, each one raw block of UTF-8
// text (or one block per page) handed to the writer; every function answers
// the writer's result.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/WinTypes.h"

class IAttachmentsModel;
class INotePageModel;
class IORVELXMLWriter;
class IPageListModel;

// The texts the export shows, translated by its caller, by index.
enum eHTMLExportText {
    kHTMLTextPage = 0,        // "Page"
    kHTMLTextNormalView,      // "Normal View"
    kHTMLTextSlideSorterView, // "Slide Sorter View"
    kHTMLTextAttachments,     // "Attachments"
    kHTMLTextDownloadNow,     // "The Adobe SVG Viewer is not installed. Download now?"
    kHTMLTextNeedSVG,         // "To view this page you need an SVG viewer."
    kHTMLTextClickHere,       // "Click here for more information."
    kHTMLTextNoViewer,        // "To view this page you need an SVG viewer. There is ..."
    kHTMLTextCount
};

// The fonts the SVG's texts name and the estimated width, in pixels, of one
// byte of UTF-8 text in the navigation bar. Every export sets them from the
// interface's language before it writes (SetExportFontsForLanguage).
extern CAtlStringA csExportFont_G;
extern CAtlStringA csExportFixedWidthFont_G;
extern float fExportFontFactor_G;

// The three values for a Windows language identifier; any identifier the
// export knows no better fonts for gets "Arial", "Courier New" and 7.3.
void SetExportFontsForLanguage(UINT languageID);

// Where the navigation bar's labels and separators start, right-aligned at
// x = 990 with the current width factor. The attachments label counts even
// when it is not shown.
struct tagNAVBAR_POSITIONS
{
    int normalX = 0;
    int separator1X = 0;
    int slideX = 0;
    int separator2X = 0;
    int attachmentsX = 0;
};
tagNAVBAR_POSITIONS CalculateNavBarPositions(const CAtlArray<CAtlString>& texts);

// The page's name as a thumbnail shows it: cut to 20 characters with "..."
// (at the end, or at the start right to left), or "Page n" ("n Page" right
// to left) when the page has no name.
CAtlString ShortenPageName(INotePageModel* page, UINT pageNumber, const CAtlArray<CAtlString>& texts, bool rightToLeft);

// The name each file copy gets in the export folder, by the attachment's
// position in the model's list; empty for aliases and web links. See
// MakeAttachmentCopyNames in HTMLExport.h.
using CAttachmentCopyNames = CAtlArray<CAtlString>;

// Step 1: the XML and document type declarations, the root element and the
// start of the definitions.
[[nodiscard]] HRESULT WriteSVGHeaderToSVGFile(IORVELXMLWriter* writer);
// Step 2: every page's title and thumbnail title.
[[nodiscard]] HRESULT WriteAllPageTitlesToSVG(IORVELXMLWriter* writer, IPageListModel* pages,
                                              const CAtlArray<CAtlString>& texts, bool rightToLeft);
// Step 3: the titles of the file copies and web links.
[[nodiscard]] HRESULT WriteAllAttachmentNamesToSVG(IORVELXMLWriter* writer, IAttachmentsModel* attachments);
// Step 4: the project's title (the export's base name).
[[nodiscard]] HRESULT WriteProjectNameToSVG(IORVELXMLWriter* writer, const CAtlString& base);
// Step 5: the labels of the views; the attachments label only when the
// document has attachments.
[[nodiscard]] HRESULT WriteNavBarNamesToSVG(IORVELXMLWriter* writer, const CAtlArray<CAtlString>& texts,
                                            bool hasAttachments);
// Step 6: the fixed decoration and the end of the definitions.
[[nodiscard]] HRESULT WriteSVGCenterToSVGFile(IORVELXMLWriter* writer);
// Step 7: every page in its export form, each in its own group, inside the
// page display's clip.
[[nodiscard]] HRESULT WriteAllPagesToSVGFile(IORVELXMLWriter* writer, IPageListModel* pages);
// Step 8: the script of document variables. A file copy's entry is the name
// its copy has in the export folder, a web link's its display name.
[[nodiscard]] HRESULT WriteDynamicECMAToSVGFile(IORVELXMLWriter* writer, IPageListModel* pages,
                                                IAttachmentsModel* attachments, const CAtlArray<CAtlString>& texts,
                                                const CAttachmentCopyNames& copyNames);
// Step 9: the shipped core script, root/Data/coredrawing.xml, as it stands.
[[nodiscard]] HRESULT WriteCoreECMAToSVGFile(IORVELXMLWriter* writer, const COrvelDirectoryPath& root);
// Step 10: the main view's group and the end of the root element.
[[nodiscard]] HRESULT WriteSVGFooterToSVGFile(IORVELXMLWriter* writer);
