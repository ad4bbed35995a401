/*
 * Holds the fixed UTF-8 pieces of the SVG document and web page, and FormatTemplate, which fills
 * their placeholders in order. The SVG pieces nest as the steps write them: the header opens the
 * root and the definitions, and the title and label pieces add named groups inside. The centre
 * block closes the definitions, the clip pieces wrap the page groups, the script pieces wrap the
 * variables, and the footer closes the root. Values arrive as finished text, so escaping for XML
 * or script belongs to the caller.
 */
#include "libVantricaDocument/HTMLExportTemplates.h"

// The root element and the definitions are left open here. The 1000 by 600 viewBox is the space in
// which the navigation positions (right edge 990) and the clips are given.
const char* const csSVGHeaderBlock_G =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.0//EN\"  "
    "\"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
    "<?AdobeSVGViewer save=\"snapshot\"?>\n"
    "<svg id=\"mysvgroot\" width=\"100%\" height=\"100%\" viewBox=\"0 0 1000 600\" onload=\"init(evt);\" "
    "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "preserveAspectRatio=\"xMidYMid meet\">\n"
    "<defs>\n";

// The %d is the page number, or the 1-based attachment position in csSVGAttachTitle_G, so each
// title has its own id. The first %s is a font name, the second the escaped text.
const char* const csSVGPageTitle_G = "<g id=\"pagetitle%d\" stroke=\"#8899aa\" fill=\"#8899aa\" font-family=\"%s\" "
                                     "font-weight=\"normal\" font-size=\"16\"><text>%s</text></g>\n";
const char* const csSVGThumbTitle_G = "<g id=\"thumbtitle%d\" stroke=\"#113377\" fill=\"#113377\" font-family=\"%s\" "
                                      "font-weight=\"normal\" font-size=\"12\"><text>%s</text></g>\n";
const char* const csSVGAttachTitle_G = "<g id=\"attach%d\" stroke=\"#113377\" fill=\"#113377\" font-family=\"%s\" "
                                       "font-weight=\"normal\" font-size=\"20\"><text>%s</text></g>\n";
const char* const csSVGProjectName_G = "<g id=\"projtitle\" stroke=\"white\" fill=\"white\" font-family=\"%s\" "
                                       "font-weight=\"normal\" font-size=\"20\"><text>%s</text></g>\n";

// Four placeholders, in order: font, text, font, text. The normal view label starts without
// underline and the slide sorter label with one.
const char* const csSVGNavBarBlock_G =
    "<g id=\"normalviewtext\" stroke=\"white\" fill=\"white\" font-family=\"%s\" font-weight=\"normal\" "
    "font-size=\"12\"><text id=\"normalviewtexttag\" text-decoration=\"none\">%s</text></g>\n"
    "<g id=\"slidesorterviewtext\" stroke=\"white\" fill=\"white\" font-family=\"%s\" font-weight=\"normal\" "
    "font-size=\"12\"><text id=\"slidesorterviewtexttag\" text-decoration=\"underline\">%s</text></g>\n";
const char* const csSVGNavBarBlockAttachmentsAvail_G =
    "<g id=\"attachmentsviewtext\" stroke=\"white\" fill=\"white\" font-family=\"%s\" font-weight=\"normal\" "
    "font-size=\"12\"><text id=\"attachmentsviewtexttag\" text-decoration=\"underline\">%s</text></g>\n";

// Picture paths are relative to the SVG document's folder, where CopyRequiredDataFiles puts the
// images folder.
const char* const csSVGArrowBlock_G =
    "<g id=\"nextarrow\" x=\"0\" y=\"0\" width=\"32\" height=\"32\"><image id=\"nextarrowImage\" "
    "xlink:href=\"images/ArrowRight.gif\" width=\"32\" height=\"32\"/></g>\n"
    "<g id=\"prevarrow\" x=\"0\" y=\"0\" width=\"32\" height=\"32\"><image id=\"prevarrowImage\" "
    "xlink:href=\"images/ArrowLeft.gif\" width=\"32\" height=\"32\"/></g>\n"
    "<g id=\"uparrow\" x=\"0\" y=\"0\" width=\"32\" height=\"32\"><image id=\"uparrowImage\" "
    "xlink:href=\"images/ArrowUp.gif\" width=\"32\" height=\"32\"/></g>\n"
    "<g id=\"dwnarrow\" x=\"0\" y=\"0\" width=\"32\" height=\"32\"><image id=\"dwnarrowImage\" "
    "xlink:href=\"images/ArrowDown.gif\" width=\"32\" height=\"32\"/></g>\n";

// The page display's clip is a rectangle: a comma before a path command is
// no path data, and a renderer stops there and clips to a triangle.
const char* const csSVGCenterBlock_G =
    "<g id=\"textseparator\" stroke=\"white\" fill=\"white\" font-family=\"Arial\" font-weight=\"normal\" "
    "font-size=\"14\"><text>|</text></g>\n"
    "<g id=\"thumbsborder\" stroke=\"#5555ee\" stroke-width=\"3\" fill=\"none\">"
    "<path d=\"M10,55 L10,565 M110,55 L110,565\"/></g>\n"
    "<g id=\"vertscrollbarrect\"><rect x=\"0\" y=\"0\" width=\"20\" height=\"420\" fill=\"#99bbff\" "
    "stroke=\"#99bbff\"/></g>\n"
    "<g id=\"slidevertscrollbarrect\"><rect x=\"0\" y=\"0\" width=\"20\" height=\"435\" fill=\"#99bbff\" "
    "stroke=\"#99bbff\"/></g>\n"
    "<g id=\"attachscrollbarrect\"><rect x=\"0\" y=\"0\" width=\"20\" height=\"435\" fill=\"#99bbff\" "
    "stroke=\"#99bbff\"/></g>\n"
    "<g id=\"uptriangle\"><polygon points=\"10,0 20,20 0,20\" fill=\"#113377\" stroke=\"#113377\"/></g>\n"
    "<g id=\"dwntriangle\"><polygon points=\"0,0 20,0 10,20\" fill=\"#113377\" stroke=\"#113377\"/></g>\n"
    "<g id=\"pagetitleborder\" stroke=\"#336699\" stroke-width=\"2\" fill=\"none\"><path d=\"M120,80 L990,80\"/></g>\n"
    "<g id=\"quelbrixlogo\"><image xlink:href=\"images/header_logo.gif\" width=\"125\" height=\"50\"/></g>\n"
    "<clipPath id=\"pagedisplayclip\"><path fill=\"none\" d=\"M130,90 L930,90 L930,540 L130,540 L130,90\"/>"
    "</clipPath>\n"
    "<clipPath id=\"slidethumbsclip\"><path fill=\"none\" d=\"M110,70 L900,70 L900,560 L110,560 L110,70\"/>"
    "</clipPath>\n"
    "<clipPath id=\"attachmentsclip\"><path fill=\"none\" d=\"M110,70 L900,70 L900,560 L110,560 L110,70\"/>"
    "</clipPath>\n"
    "</defs>\n";

// Opens two groups that csSVGPageClipEnd_G closes together; only page groups go between them.
const char* const csSVGPageClipStart_G = "<g clip-path=\"url(#pagedisplayclip)\"><g id=\"pagedisplay\">\n";
const char* const csSVGBeginPageGroup_G = "<g id=\"pagegrp%d\" visibility=\"visible\">\n";
const char* const csSVGEndPageGroup_G = "</g>\n";
const char* const csSVGPageClipEnd_G = "</g></g>\n";

// CDATA lets the script hold "<" and "&" without XML escaping; the section ends at the first
// "]]>".
const char* const csSVGBeginScript_G = "<script type=\"text/ecmascript\"><![CDATA[";
const char* const csSVGNumPageAttach = "var gNumPages = %d;var gNumAttachments = %d;";
const char* const csSVGNavBar_G = "var gNavBarNormalX = %d;var gNavBarSep1X = %d;var gNavBarSlideX = %d;"
                                  "var gNavBarSep2X = %d;var gNavBarAttachmentsX = %d;";
const char* const csSVGAttachArrayNew_G = "var gAttachLink = new Array(%d);";
// Both entry forms put the value inside double quotes, so it must already be escaped as a script
// string.
const char* const csSVGAttachArrayLine_G = "gAttachLink[%d] = \"%s\";";
const char* const csSVGAttachArrayLink_G = "gAttachLink[%d] = \"%s\";";
const char* const csSVGEndScript_G = "]]></script>\n";

// Closes the root element the header opened; the document is well formed only once all ten steps
// have run in order.
const char* const csSVGFooterBlock_G = "<g id=\"mainview\"/>\n</svg>\n";

// The blank in "</script >" and "</body >" and the two media types are as
// the page has always been written; browsers read them all.
const char* const csSVGHTMLPage_G =
    "<html>\n"
    "<head>\n"
    "<META NAME=\"GENERATOR\" CONTENT=\"ORVEL Vantrica %s\" charset=\"utf-8\">\n"
    "<title>%s</title>\n"
    "<script language=\"JavaScript\">\n"
    "<!--\n"
    "var gDownLoadNow  = \"%s\";\n"
    "var gToViewNeedSVG = \"%s\";\n"
    "var gClickHere = \"%s\";\n"
    "var gNoAdobeSvg = \"%s\";\n"
    "// -->\n"
    "</script>\n"
    "<script language=\"JavaScript\" src=\"%s/svgcheck.js\"></script >\n"
    "<script language=\"VBScript\" src=\"%s/svgcheck.vbs\"></script>\n"
    "<script language=\"JavaScript\">\n"
    "<!--\n"
    "checkAndGetSVGViewer();\n"
    "// -->\n"
    "</script >\n"
    "</head>\n"
    "<body topmargin=0 leftmargin=0 marginheight=0 marginwidth=0>\n"
    "<script language=\"JavaScript\">\n"
    "<!--\n"
    "emitSVG('src=\"%s/%s.svg\" name=\"SVGEmbed\" height=\"100%%\" width=\"100%%\" type=\"image/svg-xml\"');\n"
    "// -->\n"
    "</script>\n"
    "<noscript>\n"
    "<embed src=\"%s/%s.svg\" width=\"100%%\" height=\"100%%\" type=\"image/svg+xml\" pluginspage=\"%s\" />\n"
    "</noscript>\n"
    "</body >\n"
    "</html>\n";

const char* const csSVGViewerInstallPage_G = "https://www.orvel.example/svg/viewer/install.html";

// Fills each %s, %d or %i with the next value verbatim, whatever the letter, and turns %% into %.
// FormatTemplate("a%db%%", {"7"}) gives "a7b%". A null pattern gives an empty string.
std::string FormatTemplate(const char* pattern, std::initializer_list<std::string_view> values)
{
    std::string out;
    if (pattern == nullptr)
        return out;
    auto next = values.begin();
    for (const char* at = pattern; *at != 0; ++at) {
        if (*at != '%') {
            out += *at;
            continue;
        }
        // Reading at[1] is safe because the pattern ends in NUL. A trailing "%" sees 0 here and
        // takes the last branch.
        const char kind = at[1];
        if (kind == '%') {
            out += '%';
            ++at;
        } else if (kind == 's' || kind == 'd' || kind == 'i') {
            // A placeholder with no value left is dropped silently, and values beyond the
            // placeholders are ignored.
            if (next != values.end())
                out += *next++;
            ++at;
        } else {
            // Any other letter keeps the "%" and uses up no value. The letter itself is copied on
            // the next pass, so "%x" stays "%x".
            out += '%';
        }
    }
    return out;
}
