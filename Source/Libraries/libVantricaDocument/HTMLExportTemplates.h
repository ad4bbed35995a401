// The fixed text of the HTML export: fragments of SVG, script and HTML with
// printf-style places ("%s" for a text, "%d" or "%i" for a number, "%%" for
// a percent sign) that FormatTemplate fills. Every value put in is escaped
// by its caller for the place it goes to (HTMLExportText.h).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The SVG document, in the order it is written.
extern const char* const csSVGHeaderBlock_G;
extern const char* const csSVGPageTitle_G;                   // page number, text font, title
extern const char* const csSVGThumbTitle_G;                  // page number, fixed font, short name
extern const char* const csSVGAttachTitle_G;                 // position, text font, display name
extern const char* const csSVGProjectName_G;                 // text font, base name
extern const char* const csSVGNavBarBlock_G;                 // fixed font, normal label, fixed font, slide-sorter label
extern const char* const csSVGNavBarBlockAttachmentsAvail_G; // fixed font, attachments label
extern const char* const csSVGArrowBlock_G;
extern const char* const csSVGCenterBlock_G;
extern const char* const csSVGPageClipStart_G;
extern const char* const csSVGBeginPageGroup_G; // page number
extern const char* const csSVGEndPageGroup_G;
extern const char* const csSVGPageClipEnd_G;
extern const char* const csSVGBeginScript_G;
extern const char* const csSVGNumPageAttach;     // pages, attachments
extern const char* const csSVGNavBar_G;          // the five positions
extern const char* const csSVGAttachArrayNew_G;  // attachments
extern const char* const csSVGAttachArrayLine_G; // index, a file copy's name
extern const char* const csSVGAttachArrayLink_G; // index, a web link's display name
extern const char* const csSVGEndScript_G;
extern const char* const csSVGFooterBlock_G;

// The web page: version text, title, the four viewer texts, then the
// export folder's address five times and the SVG's name twice.
extern const char* const csSVGHTMLPage_G;
// Where the page sends a browser without an SVG viewer. The vendor of the
// viewer the page was made for is not ours to name: a placeholder.
extern const char* const csSVGViewerInstallPage_G;

// The pattern with each "%s", "%d" and "%i" replaced by the next value, in
// order, and "%%" by "%". Places beyond the values stay empty; values beyond
// the places are left out.
std::string FormatTemplate(const char* pattern, std::initializer_list<std::string_view> values);
