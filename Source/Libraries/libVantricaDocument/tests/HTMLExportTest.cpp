/*
 * Exports documents to an HTML page plus a folder holding the SVG document, two scripts,
 * navigation pictures and attachment copies, then reads the result back. ParsedSVG indexes the
 * SVG's elements by id through tinyxml. xmllint checks the page and the SVG, node runs the
 * generated scripts (the core script against the fake DOM in kFakeDocument), and rsvg-convert with
 * gdk-pixbuf compares the drawn page with the page's own image export. The font tests change the
 * global export fonts through SetExportFontsForLanguage and set 0x409 again at the end. The
 * failure tests export from a copied resource root with one file removed, or with a file in the
 * way.
 */
#include "libVantricaDocument/HTMLExport.h"

#include "HTMLExportFixture.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/HTMLExportSVG.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <tinyxml.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace {

// The nine pictures every export copies into its images folder; the file test compares each with
// the shipped Data/images file of the same name.
const std::vector<std::string> kNavigationPictures = {
    "ArrowDown.gif",          "ArrowDownDisabled.gif", "ArrowLeft.gif",       "ArrowLeftDisabled.gif", "ArrowRight.gif",
    "ArrowRightDisabled.gif", "ArrowUp.gif",           "ArrowUpDisabled.gif", "header_logo.gif"};

// What an export named base leaves in its folder: the SVG document, the two
// scripts and the pictures.
std::vector<std::string> ExportedFiles(const std::string& base)
{
    // Folders are listed as well, because Tree lists directories as entries. For "Lesson" this
    // gives "Lesson.html", "Lesson", "Lesson/Lesson.svg", "Lesson/images", the two scripts and
    // nine pictures: 15 names, sorted the same way as Tree's so the two vectors compare directly.
    std::vector<std::string> names = {
        base + ".html",        base, base + "/" + base + ".svg", base + "/images", base + "/svgcheck.js",
        base + "/svgcheck.vbs"};
    for (const std::string& picture : kNavigationPictures)
        names.push_back(base + "/images/" + picture);
    std::sort(names.begin(), names.end());
    return names;
}

// getline splits on '\n', so a final newline adds no empty last line; a caller that cares about
// the final newline has to check it on its own.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The element of every id in the document, and the text of text elements.
struct ParsedSVG
{
    explicit ParsedSVG(const std::string& svg)
    {
        // ok is true only for S_OK. On failure ids stays empty, so Has answers false and TextOf
        // answers "<missing>" for every id.
        ok = InitializeTiXmlDocumentFromText(&document, svg.c_str()) == S_OK;
        if (ok)
            Collect(document.RootElement());
    }
    void Collect(TiXmlElement* element)
    {
        // Depth first in document order over the element, its later siblings and all their
        // children. A repeated id keeps the last element met, because the map entry is
        // overwritten.
        for (; element != nullptr; element = element->NextSiblingElement()) {
            if (const char* id = element->Attribute("id"))
                ids[id] = element;
            Collect(element->FirstChildElement());
        }
    }
    // The text of the first text element inside the element of that id.
    std::string TextOf(const std::string& id) const
    {
        const auto found = ids.find(id);
        if (found == ids.end())
            return "<missing>";
        // An id on a text element answers that element itself; otherwise the first direct text
        // child is used. So a group wrapping a text gives its text, and an element with neither,
        // or an empty text, gives "".
        TiXmlElement* text =
            std::string(found->second->Value()) == "text" ? found->second : found->second->FirstChildElement("text");
        return text != nullptr && text->GetText() != nullptr ? text->GetText() : "";
    }
    bool Has(const std::string& id) const { return ids.count(id) != 0; }

    TiXmlDocument document;
    bool ok = false;
    std::map<std::string, TiXmlElement*> ids;
};

class HTMLExportFilesTest : public HTMLExportTest
{};

// ------------------------------------------------------------------ files

TEST_F(HTMLExportFilesTest, PlainNameGivesThePageAndItsFolder)
{
    ASSERT_EQ(Export("Lesson.html"), S_OK);
    EXPECT_EQ(Tree(), ExportedFiles("Lesson"));
    // The scripts and pictures are the shipped ones.
    for (const char* name : {"svgcheck.js", "svgcheck.vbs"})
        EXPECT_EQ(scratch.Read(std::string("Lesson/") + name), ReadWhole(Shipped() + "/Data/" + name)) << name;
    for (const std::string& picture : kNavigationPictures)
        EXPECT_EQ(scratch.Read("Lesson/images/" + picture), ReadWhole(Shipped() + "/Data/images/" + picture))
            << picture;
}

TEST_F(HTMLExportFilesTest, NameWithTwoDotsKeepsAllButTheLastExtension)
{
    // Only the last extension is dropped: "a.b.html" gives the base "a.b", which names the folder
    // and the SVG inside it.
    ASSERT_EQ(Export("a.b.html"), S_OK);
    EXPECT_EQ(Tree(), ExportedFiles("a.b"));
}

TEST_F(HTMLExportFilesTest, SecondExportReplacesTheFirst)
{
    Page(0)->SetPageName(u"First");
    ASSERT_EQ(Export("Lesson.html"), S_OK);
    // The script is overwritten with junk so the last check proves the second export copies it
    // again instead of keeping what is there.
    ASSERT_TRUE(scratch.Write("Lesson/svgcheck.js", "stale"));
    Page(0)->SetPageName(u"Second");
    Pages(2);
    ASSERT_EQ(Export("Lesson.html"), S_OK);
    EXPECT_EQ(Tree(), ExportedFiles("Lesson"));
    const ParsedSVG svg(scratch.Read("Lesson/Lesson.svg"));
    ASSERT_TRUE(svg.ok);
    // A page title is "Page", the number, ": " and the page name, which here is the new name.
    EXPECT_EQ(svg.TextOf("pagetitle1"), "Page 1: Second");
    EXPECT_TRUE(svg.Has("pagegrp2"));
    EXPECT_EQ(scratch.Read("Lesson/svgcheck.js"), ReadWhole(Shipped() + "/Data/svgcheck.js"));
}

// ------------------------------------------------------------------ the web page

TEST_F(HTMLExportFilesTest, PageLineByLine)
{
    ASSERT_EQ(Export("Lesson.html"), S_OK);
    // The exact page for the English texts and the base "Lesson": the four text globals, both
    // viewer check scripts, and an embed element pointing at Lesson/Lesson.svg.
    const std::vector<std::string> expected = {
        "<html>",
        "<head>",
        "<META NAME=\"GENERATOR\" CONTENT=\"ORVEL Vantrica 9.5\" charset=\"utf-8\">",
        "<title>Lesson</title>",
        "<script language=\"JavaScript\">",
        "<!--",
        "var gDownLoadNow  = \"The Adobe SVG Viewer is not installed. Download now?\";",
        "var gToViewNeedSVG = \"To view this page you need an SVG viewer.\";",
        "var gClickHere = \"Click here for more information.\";",
        "var gNoAdobeSvg = \"To view this page you need an SVG viewer. There is currently no Adobe SVG Viewer "
        "available for your browser.\";",
        "// -->",
        "</script>",
        "<script language=\"JavaScript\" src=\"Lesson/svgcheck.js\"></script >",
        "<script language=\"VBScript\" src=\"Lesson/svgcheck.vbs\"></script>",
        "<script language=\"JavaScript\">",
        "<!--",
        "checkAndGetSVGViewer();",
        "// -->",
        "</script >",
        "</head>",
        "<body topmargin=0 leftmargin=0 marginheight=0 marginwidth=0>",
        "<script language=\"JavaScript\">",
        "<!--",
        "emitSVG('src=\"Lesson/Lesson.svg\" name=\"SVGEmbed\" height=\"100%\" width=\"100%\" "
        "type=\"image/svg-xml\"');",
        "// -->",
        "</script>",
        "<noscript>",
        "<embed src=\"Lesson/Lesson.svg\" width=\"100%\" height=\"100%\" type=\"image/svg+xml\" "
        "pluginspage=\"https://www.orvel.example/svg/viewer/install.html\" />",
        "</noscript>",
        "</body >",
        "</html>",
    };
    const std::string page = scratch.Read("Lesson.html");
    EXPECT_EQ(Lines(page), expected);
    // Lines cannot show a final newline, so the last character is checked here.
    EXPECT_EQ(page.back(), '\n');
    // xmllint in HTML mode must accept the page and print nothing on stderr.
    const ToolRun lint = RunTool({"xmllint", "--html", "--noout", scratch.U8("Lesson.html")});
    EXPECT_EQ(lint.exitStatus, 0) << "xmllint (libxml2-utils) is needed";
    EXPECT_EQ(lint.errors, "");
}

// The page's scripts run with the shipped viewer check: the texts arrive as
// they were given, and the SVG is embedded with its address.
TEST_F(HTMLExportFilesTest, PageScriptsReadBackTheTextsAndTheHostileName)
{
    // The base name holds markup characters, a quote, a CDATA end, an apostrophe, '#' and '?'. The
    // download text holds a quote, a newline and a closing script tag. Reading both back exercises
    // the HTML escaping and the script string escaping.
    const std::string base = "x&y<z\"]]>';#?";
    texts[kHTMLTextDownloadNow] = Wide("Jetzt \"laden\"?\n</script><!--");
    ASSERT_EQ(Export(base + ".html"), S_OK);
    const std::string page = scratch.Read(base + ".html");
    const ToolRun lint = RunTool({"xmllint", "--html", "--noout", scratch.U8(base + ".html")});
    EXPECT_EQ(lint.exitStatus, 0);
    EXPECT_EQ(lint.errors, "");

    // Every inline script, in order, after the shipped svgcheck.js; the
    // page writes its embed element with document.write.
    std::string scripts = "var written = '';\nvar document = { write: function (t) { written += t; } };\n" +
                          ReadWhole(Shipped() + "/Data/svgcheck.js") + "\n";
    // Each inline script starts after "<!--\n" (5 characters, hence at + 5) and runs up to its "//
    // -->". They are appended in page order after the shipped svgcheck.js and the stub document,
    // whose write collects everything into written.
    for (size_t at = page.find("<!--\n"); at != std::string::npos; at = page.find("<!--\n", at + 1))
        scripts += page.substr(at + 5, page.find("// -->", at) - at - 5);
    // Strings print as hex, so quotes and newlines compare byte for byte.
    const std::string out = RunScript(scripts, "print('now', gDownLoadNow); print('need', gToViewNeedSVG);"
                                               "print('written', written);");
    // In addresses, &, <, " and > become entities and # and ? become %23 and %3F, while the
    // apostrophe, semicolon and "]]" stay as they are.
    const std::string folder = "x&amp;y&lt;z&quot;]]&gt;';%23%3F";
    // The download text comes back exactly as given, newline included. The embed element is
    // written with src set to folder/folder.svg.
    EXPECT_EQ(out, "now=" + Hex("Jetzt \"laden\"?\n</script><!--") + "\n" +
                       "need=" + Hex("To view this page you need an SVG viewer.") + "\n" + "written=" +
                       Hex("<embed src=\"" + folder + "/" + folder +
                           ".svg\" name=\"SVGEmbed\" height=\"100%\" width=\"100%\" type=\"image/svg+xml\" />") +
                       "\n");
    // Only what changes an address is encoded, and only in addresses.
    EXPECT_NE(page.find("<title>x&amp;y&lt;z&quot;]]&gt;';#?</title>"), std::string::npos) << page;
}

// ------------------------------------------------------------------ the SVG document

TEST_F(HTMLExportFilesTest, SvgHoldsEveryIdTheCoreScriptUses)
{
    // Two pages and one copied file, so the ids for pages 1 and 2 and those that exist only with
    // attachments, such as attach1 and attachmentsviewtext, are all present.
    Pages(2);
    AttachFile("notes.txt", "some notes", false);
    ASSERT_EQ(Export("Lesson.html"), S_OK);
    const std::string text = scratch.Read("Lesson/Lesson.svg");
    const ParsedSVG svg(text);
    ASSERT_TRUE(svg.ok);
    for (const char* id : {"mysvgroot",
                           "pagetitle1",
                           "pagetitle2",
                           "thumbtitle1",
                           "thumbtitle2",
                           "attach1",
                           "projtitle",
                           "normalviewtext",
                           "normalviewtexttag",
                           "slidesorterviewtext",
                           "slidesorterviewtexttag",
                           "attachmentsviewtext",
                           "attachmentsviewtexttag",
                           "nextarrow",
                           "nextarrowImage",
                           "prevarrow",
                           "prevarrowImage",
                           "uparrow",
                           "uparrowImage",
                           "dwnarrow",
                           "dwnarrowImage",
                           "textseparator",
                           "thumbsborder",
                           "vertscrollbarrect",
                           "slidevertscrollbarrect",
                           "attachscrollbarrect",
                           "uptriangle",
                           "dwntriangle",
                           "pagetitleborder",
                           "quelbrixlogo",
                           "pagedisplayclip",
                           "slidethumbsclip",
                           "attachmentsclip",
                           "pagedisplay",
                           "pagegrp1",
                           "pagegrp2",
                           "page1",
                           "page2",
                           "mainview"})
        EXPECT_TRUE(svg.Has(id)) << id;
    // Every page starts visible: showing one is the core script's work.
    EXPECT_STREQ(svg.ids.at("pagegrp1")->Attribute("visibility"), "visible");
    EXPECT_STREQ(svg.ids.at("pagegrp2")->Attribute("visibility"), "visible");
    EXPECT_STREQ(svg.ids.at("mysvgroot")->Attribute("onload"), "init(evt);");
    EXPECT_STREQ(svg.ids.at("normalviewtexttag")->Attribute("text-decoration"), "none");
    EXPECT_STREQ(svg.ids.at("slidesorterviewtexttag")->Attribute("text-decoration"), "underline");
    EXPECT_EQ(svg.TextOf("projtitle"), "Lesson");
    EXPECT_EQ(svg.TextOf("normalviewtexttag"), "Normal View");
    EXPECT_EQ(svg.TextOf("attachmentsviewtexttag"), "Attachments");
    EXPECT_EQ(svg.TextOf("textseparator"), "|");
    // The clip of the page display is a rectangle (see the rendering test).
    const TiXmlElement* clip = svg.ids.at("pagedisplayclip")->FirstChildElement("path");
    ASSERT_NE(clip, nullptr);
    // The clip spans x 130 to 930 and y 90 to 540, 800 by 450. The rendering test relies on these
    // numbers when it places the page at (130, 90).
    EXPECT_STREQ(clip->Attribute("d"), "M130,90 L930,90 L930,540 L130,540 L130,90");
    const std::string footer = "<g id=\"mainview\"/>\n</svg>\n";
    // The document must end with an empty mainview group, the closing tag and a newline.
    EXPECT_EQ(text.substr(text.size() - footer.size()), footer);

    // Only the first script, the document script, runs here. Its globals give the counts, the
    // navigation bar x positions and the attachment links.
    const std::string out =
        RunScript(DocumentScript(text), "print('pages', gNumPages); print('attachments', gNumAttachments);"
                                        "print('x', [gNavBarNormalX, gNavBarSep1X, gNavBarSlideX, gNavBarSep2X,"
                                        " gNavBarAttachmentsX]); print('links', gAttachLink.length);"
                                        "print('link0', gAttachLink[0]);");
    // For the English texts, attachmentsX is 990 minus 80: the 11 bytes of "Attachments" times 7.3
    // is 80.3, truncated to 80.
    EXPECT_EQ(out, "pages=2\nattachments=1\nx=[634,729,750,889,910]\nlinks=1\nlink0=" + Hex("notes.txt") + "\n");
    // The core script follows the document script.
    EXPECT_NE(text.find("function init(evt)"), std::string::npos);
}

TEST_F(HTMLExportFilesTest, SvgPassesXmllintAndScriptsKeepHostileNames)
{
    // The page and attachment names carry markup characters, a CDATA end, a closing script tag and
    // a quote that would end a script string, to show that each comes back unchanged in SVG text
    // and in script.
    const std::string hostile = "& < \" ]]> </script>";
    const std::string injection = "\";alert(1);//";
    Pages(2);
    Page(0)->SetPageName(Wide(hostile));
    Page(1)->SetPageName(Wide(injection));
    ASSERT_FALSE(AddCopyNamed("a.txt", Wide(hostile), "a").IsEmpty());
    // The attachments in order are copy a.txt (0), a web link whose display name is injection (1)
    // and copy b.txt (2); gAttachLink uses the same indexes.
    ASSERT_FALSE(Controller()->AddURL(Wide(injection), u"http://example.org/?a=1&b=2").IsEmpty());
    ASSERT_FALSE(AddCopyNamed("b.txt", Wide(injection), "b").IsEmpty());
    const std::string base = "y&z<\"]]>";
    ASSERT_EQ(Export(base + ".html"), S_OK);

    const std::string path = scratch.U8(base + "/" + base + ".svg");
    // --nonet keeps xmllint off the network; it must parse the SVG with no messages at all.
    const ToolRun lint = RunTool({"xmllint", "--noout", "--nonet", path});
    EXPECT_EQ(lint.exitStatus, 0) << "xmllint (libxml2-utils) is needed: " << lint.errors;
    EXPECT_EQ(lint.errors, "");
    const std::string text = ReadWhole(path);
    const ParsedSVG svg(text);
    ASSERT_TRUE(svg.ok);
    EXPECT_EQ(svg.TextOf("pagetitle1"), "Page 1: " + hostile);
    EXPECT_EQ(svg.TextOf("thumbtitle1"), hostile);
    EXPECT_EQ(svg.TextOf("pagetitle2"), "Page 2: " + injection);
    EXPECT_EQ(svg.TextOf("attach1"), hostile);
    EXPECT_EQ(svg.TextOf("attach2"), injection);
    EXPECT_EQ(svg.TextOf("projtitle"), base);
    // Copies are named by their last plain component, made legal; the web
    // link's entry is its display name.
    const std::string out = RunScript(DocumentScript(text), "print('0', gAttachLink[0]); print('1', gAttachLink[1]);"
                                                            "print('2', gAttachLink[2]);");
    // The copy named hostile becomes "script", its last non-empty component after '/'. The one
    // named injection keeps only ";alert(1);", since the part after its trailing slashes is empty
    // and its quote is dropped. The link's entry is its display name, unchanged.
    EXPECT_EQ(out, "0=" + Hex("script") + "\n1=" + Hex(injection) + "\n2=" + Hex(";alert(1);") + "\n");
    EXPECT_EQ(scratch.Read(base + "/script"), "a");
    EXPECT_EQ(scratch.Read(base + "/;alert(1);"), "b");
}

TEST_F(HTMLExportFilesTest, NoAttachmentsMeansNoAttachmentTextsLabelOrLinks)
{
    ASSERT_EQ(Export("Lesson.html"), S_OK);
    const std::string text = scratch.Read("Lesson/Lesson.svg");
    const ParsedSVG svg(text);
    ASSERT_TRUE(svg.ok);
    EXPECT_FALSE(svg.Has("attach1"));
    EXPECT_FALSE(svg.Has("attachmentsviewtext"));
    // gNumAttachments is still declared as 0, while gAttachLink is left out of the script
    // entirely.
    EXPECT_NE(DocumentScript(text).find("var gNumAttachments = 0;"), std::string::npos);
    EXPECT_EQ(DocumentScript(text).find("gAttachLink"), std::string::npos);
}

TEST_F(HTMLExportFilesTest, FileAliasAndLinkInThatOrder)
{
    // A copy, an alias and a web link, added in that order, so they take the indexes 0, 1 and 2.
    AttachFile("plan.pdf", "%PDF-1.4 plan", false);
    AttachFile("elsewhere.txt", "outside", true);
    ASSERT_FALSE(Controller()->AddURL(u"School", u"https://school.example/").IsEmpty());
    ASSERT_EQ(document->GetAttachmentsModel()->GetNumberOfAttachments(), 3u);
    ASSERT_EQ(Export("Lesson.html"), S_OK);
    const std::string text = scratch.Read("Lesson/Lesson.svg");
    const ParsedSVG svg(text);
    ASSERT_TRUE(svg.ok);
    EXPECT_EQ(svg.TextOf("attach1"), "plan.pdf");
    // The alias gets no attach2, yet the link stays attach3: entries are numbered by the
    // attachment's position, not by how many entries were written.
    EXPECT_FALSE(svg.Has("attach2"));
    EXPECT_EQ(svg.TextOf("attach3"), "School");
    const std::string script = DocumentScript(text);
    // The array is sized for all three attachments but sets only indexes 0 and 2.
    EXPECT_NE(script.find("var gAttachLink = new Array(3);gAttachLink[0] = \"plan.pdf\";gAttachLink[2] = \"School\";"),
              std::string::npos)
        << script;
    // Only the file copy is copied.
    std::vector<std::string> expected = ExportedFiles("Lesson");
    expected.push_back("Lesson/plan.pdf");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Tree(), expected);
    EXPECT_EQ(scratch.Read("Lesson/plan.pdf"), "%PDF-1.4 plan");
}

TEST_F(HTMLExportFilesTest, OnlyAliasesAndLinksCopyNothingButListTheLinks)
{
    // An alias and a link alone add no files to the usual 15, and give no attach1. The attachments
    // label still appears, because the link is listed.
    AttachFile("elsewhere.txt", "outside", true);
    ASSERT_FALSE(Controller()->AddURL(u"School", u"https://school.example/").IsEmpty());
    ASSERT_EQ(Export("Lesson.html"), S_OK);
    EXPECT_EQ(Tree(), ExportedFiles("Lesson"));
    const ParsedSVG svg(scratch.Read("Lesson/Lesson.svg"));
    EXPECT_FALSE(svg.Has("attach1"));
    EXPECT_EQ(svg.TextOf("attach2"), "School");
    EXPECT_TRUE(svg.Has("attachmentsviewtext"));
}

// ------------------------------------------------------------------ the core script

// The elements of the exported SVG as the core script finds them by id, and
// what it makes, with the few DOM operations it uses; clicks call the
// listeners of the "use" elements and areas it made.
constexpr const char* kFakeDocument = R"js(
var elements = {};
function FakeElement(name) { this.name = name; this.attrs = {}; this.children = []; this.listeners = {}; }
FakeElement.prototype.setAttribute = function (key, value) { this.attrs[key] = String(value); };
FakeElement.prototype.setAttributeNS = function (ns, key, value) { this.setAttribute(key, value); };
FakeElement.prototype.getAttribute = function (key) { return key in this.attrs ? this.attrs[key] : null; };
FakeElement.prototype.appendChild = function (child) { this.children.push(child); return child; };
FakeElement.prototype.removeChild = function (child) { this.children.splice(this.children.indexOf(child), 1); };
FakeElement.prototype.addEventListener = function (type, listener) {
    (this.listeners[type] = this.listeners[type] || []).push(listener);
};
Object.defineProperty(FakeElement.prototype, "firstChild", { get: function () { return this.children[0] || null; } });
function defined(id, attributes) {
    var element = new FakeElement("g");
    for (var key in attributes) element.setAttribute(key, attributes[key]);
    elements[id] = element;
}
var document = {
    documentElement: new FakeElement("svg"),
    getElementById: function (id) { return elements[id] || null; },
    createElementNS: function (ns, name) { return new FakeElement(name); }
};
var opened = [];
var window = { open: function (address, target) { opened.push(address + " " + target); } };
function uses(element, id, found) {
    found = found || [];
    if (element.name == "use" && element.getAttribute("xlink:href") == "#" + id) found.push(element);
    element.children.forEach(function (child) { uses(child, id, found); });
    return found;
}
function click(id) {
    var found = uses(elements.mainview, id);
    if (found.length == 0) throw new Error("nothing shows " + id);
    found[0].listeners.click.forEach(function (listener) { listener({ clientX: 0, clientY: 0 }); });
}
function visible() {
    var shown = [];
    for (var n = 1; n <= gNumPages; n++) shown.push(elements["pagegrp" + n].getAttribute("visibility"));
    return shown.join(",");
}
)js";

TEST_F(HTMLExportFilesTest, CoreScriptShowsOnePageAtATimeAndOpensOnlyWebAddressesAndCopies)
{
    // Three pages, the second 1200 high. There is one copy whose display name has a space and a
    // '#', a link displayed as "javascript:alert(1)", and a link displayed as an https address.
    Pages(3);
    Page(1)->Geometry().SetPageHeight(1200);
    ASSERT_FALSE(AddCopyNamed("a.txt", u"My File#1.txt", "a").IsEmpty());
    ASSERT_FALSE(Controller()->AddURL(u"javascript:alert(1)", u"https://school.example/").IsEmpty());
    ASSERT_FALSE(Controller()->AddURL(u"https://school.example/", u"https://school.example/").IsEmpty());
    ASSERT_EQ(Export("Lesson.html"), S_OK);
    const std::string text = scratch.Read("Lesson/Lesson.svg");
    const ParsedSVG svg(text);
    ASSERT_TRUE(svg.ok);
    std::string setUp = kFakeDocument;
    // Each id parsed from the SVG becomes a fake "g" element carrying only its height, visibility
    // and text-decoration. The fake document hands these elements to the core script through
    // getElementById.
    for (const auto& [id, element] : svg.ids) {
        setUp += "defined(\"" + id + "\", {";
        for (const char* key : {"height", "visibility", "text-decoration"})
            if (const char* value = element->Attribute(key))
                setUp += std::string("\"") + key + "\": \"" + value + "\",";
        setUp += "});\n";
    }
    const std::string start = "<script type=\"text/ecmascript\"><![CDATA[";
    // The core script is the second script with the same opening tag, found by searching again
    // from one character past the first.
    const size_t core = text.find(start, text.find(start) + 1);
    ASSERT_NE(core, std::string::npos);
    const std::string coreScript =
        text.substr(core + start.size(), text.find("]]></script>", core) - core - start.size());

    // The fake DOM comes first, then the document script's globals, then the core script, then the
    // steps below. Each step prints state after a click on a "use" element the core script
    // created.
    const std::string out = RunScript(setUp + DocumentScript(text) + "\n" + coreScript, R"js(
        init({});
        print("first", visible());
        print("prev", elements.prevarrowImage.getAttribute("xlink:href"));
        click("nextarrow");
        print("second", visible());
        click("dwntriangle");
        print("scrolled", elements.pagedisplay.getAttribute("transform"));
        displayPageWithUpdate(null, "3");
        print("third", visible());
        print("next", elements.nextarrowImage.getAttribute("xlink:href"));
        for (var i = 0; i < 4; i++)
            click("dwntriangle");
        print("bottom", elements.pagedisplay.getAttribute("transform"));
        click("slidesorterviewtext");
        print("sorter", elements.pagedisplay.getAttribute("display") + " " + uses(elements.mainview, "thumbtitle2").length);
        print("underline", elements.normalviewtexttag.getAttribute("text-decoration"));
        click("thumbtitle1");
        print("back", visible() + " " + elements.pagedisplay.getAttribute("display"));
        click("attachmentsviewtext");
        click("attach1");
        click("attach2");
        click("attach3");
        print("opened", opened);
    )js");
    // Trace: init shows page 1 with the left arrow disabled, nextarrow shows page 2, and one down
    // click on that 1200-high page moves it by 50. Jumping to page 3 disables the right arrow. The
    // sorter hides the page display, shows thumbtitle2 once and underlines the normal view label.
    // A thumbnail click returns to page 1 with the display inline. The copy opens by its name,
    // with the space and '#' percent-encoded.
    EXPECT_EQ(out, "first=" + Hex("visible,hidden,hidden") + "\n" + "prev=" + Hex("images/ArrowLeftDisabled.gif") +
                       "\n" + "second=" + Hex("hidden,visible,hidden") + "\n" + "scrolled=" + Hex("translate(0,-50)") +
                       "\n" + "third=" + Hex("hidden,hidden,visible") + "\n" +
                       "next=" + Hex("images/ArrowRightDisabled.gif") + "\n" +
                       // A page 600 high scrolls by 150 at most.
                       "bottom=" + Hex("translate(0,-150)") + "\n" + "sorter=" + Hex("none 1") + "\n" +
                       "underline=" + Hex("underline") + "\n" + "back=" + Hex("visible,hidden,hidden inline") + "\n" +
                       // A link whose display name is no web address leads
                       // nowhere; the copy's name is an address of its own.
                       "opened=[\"My%20File%231.txt _blank\",\"https://school.example/ _blank\"]\n");
}

// ------------------------------------------------------------------ fonts and navigation

struct FontCase
{
    // The language code passed to Export, the expected proportional and fixed-width font names,
    // the width factor and the navigation bar positions for that language.
    UINT language;
    const char* font;
    const char* fixedFont;
    float factor;
    tagNAVBAR_POSITIONS positions;
};

class HTMLExportFontTest : public HTMLExportTest, public ::testing::WithParamInterface<FontCase>
{};

TEST_P(HTMLExportFontTest, FontsAndNavigationFollowTheLanguage)
{
    const FontCase& c = GetParam();
    // A previous export in another language leaves nothing behind.
    SetExportFontsForLanguage(0x412);
    // The fonts of 0x412 were set just before, and csExportFont_G, csExportFixedWidthFont_G and
    // fExportFontFactor_G are globals shared by every test, so each case shows the export
    // replacing them.
    AttachFile("notes.txt", "n", false);
    ASSERT_EQ(Export("Lesson.html", c.language), S_OK);
    EXPECT_STREQ(csExportFont_G.GetString(), c.font);
    EXPECT_STREQ(csExportFixedWidthFont_G.GetString(), c.fixedFont);
    EXPECT_FLOAT_EQ(fExportFontFactor_G, c.factor);
    const std::string text = scratch.Read("Lesson/Lesson.svg");
    const ParsedSVG svg(text);
    ASSERT_TRUE(svg.ok);
    // The page title, project title and attachment entries use the proportional font; the
    // thumbnail title and the view labels use the fixed-width one.
    EXPECT_STREQ(svg.ids.at("pagetitle1")->Attribute("font-family"), c.font);
    EXPECT_STREQ(svg.ids.at("thumbtitle1")->Attribute("font-family"), c.fixedFont);
    EXPECT_STREQ(svg.ids.at("normalviewtext")->Attribute("font-family"), c.fixedFont);
    EXPECT_STREQ(svg.ids.at("projtitle")->Attribute("font-family"), c.font);
    EXPECT_STREQ(svg.ids.at("attach1")->Attribute("font-family"), c.font);
    const tagNAVBAR_POSITIONS& p = c.positions;
    const std::string out = RunScript(DocumentScript(text), "print('x', [gNavBarNormalX, gNavBarSep1X, gNavBarSlideX,"
                                                            " gNavBarSep2X, gNavBarAttachmentsX]);");
    EXPECT_EQ(out, "x=[" + std::to_string(p.normalX) + "," + std::to_string(p.separator1X) + "," +
                       std::to_string(p.slideX) + "," + std::to_string(p.separator2X) + "," +
                       std::to_string(p.attachmentsX) + "]\n");
    // Sets the 0x409 fonts again so tests that run later do not start from this case's globals.
    SetExportFontsForLanguage(0x409);
}

// Worked check of the last position: attachmentsX is 990 minus the 11 bytes of "Attachments" times
// the factor, truncated. A factor of 4.5 gives 49 and 941, 3.8 gives 41 and 949, and 4.2 gives 46
// and 944.
INSTANTIATE_TEST_SUITE_P(Languages, HTMLExportFontTest,
                         ::testing::Values(FontCase{0x409, "Arial", "Courier New", 7.3f, {634, 729, 750, 889, 910}},
                                           FontCase{0x407, "Arial", "Courier New", 7.3f, {634, 729, 750, 889, 910}},
                                           FontCase{0x411, "MS PGothic", "MS PGothic", 4.5f, {772, 829, 843, 927, 941}},
                                           FontCase{0x804, "SimSun", "SimSun", 4.5f, {772, 829, 843, 927, 941}},
                                           FontCase{0x412, "Gulim", "Gulim", 4.5f, {772, 829, 843, 927, 941}},
                                           FontCase{0x419, "Arial", "Courier New", 3.8f, {806, 854, 866, 937, 949}},
                                           FontCase{0x401, "Arial", "Courier New", 4.2f, {785, 839, 852, 931, 944}}));

TEST(HTMLExportNavigation, AttachmentsLabelCountsWithoutAttachments)
{
    // CalculateNavBarPositions uses the factor set by SetExportFontsForLanguage, so 0x409 (7.3) is
    // fixed first.
    SetExportFontsForLanguage(0x409);
    CAtlArray<CAtlString> texts;
    EnglishTexts(texts);
    const tagNAVBAR_POSITIONS english = CalculateNavBarPositions(texts);
    EXPECT_EQ(english.attachmentsX, 910);
    CAtlArray<CAtlString> longer;
    EnglishTexts(longer);
    longer[kHTMLTextAttachments] = u"Attachments and more";
    // Every label moves left when the last one grows, shown or not.
    const tagNAVBAR_POSITIONS moved = CalculateNavBarPositions(longer);
    // "Attachments and more" is 20 bytes, and 20 × 7.3 = 146 against 80 for "Attachments". Every
    // position therefore shifts left by the 66 difference.
    EXPECT_EQ(moved.normalX, english.normalX - (146 - 80));
    // Labels count in UTF-8 bytes: "Ansicht" with an umlaut is one byte
    // longer than its letters.
    CAtlArray<CAtlString> german;
    EnglishTexts(german);
    german[kHTMLTextAttachments] = Wide("Anh\xC3\xA4nge");
    // 8 bytes × 7.3 = 58.4, truncated to 58, so attachmentsX is 932.
    EXPECT_EQ(CalculateNavBarPositions(german).attachmentsX, 990 - static_cast<int>(8 * 7.3f));
}

// ------------------------------------------------------------------ short page names

struct ShortNameCase
{
    const char* name;
    bool rightToLeft;
    const char* expected;
};

TEST_F(HTMLExportFilesTest, ShortenPageNameAtTheLimitAndWithoutAName)
{
    Pages(3);
    // The limit is 20 characters. Twenty stay whole. Twenty-one keep the first 20 plus "..." left
    // to right, or "..." plus the last 20 right to left. An empty name becomes the page label and
    // number, reversed for right to left.
    const ShortNameCase cases[] = {
        {"abcdefghijklmnopqrst", false, "abcdefghijklmnopqrst"},
        {"abcdefghijklmnopqrst", true, "abcdefghijklmnopqrst"},
        {"abcdefghijklmnopqrstu", false, "abcdefghijklmnopqrst..."},
        {"abcdefghijklmnopqrstu", true, "...bcdefghijklmnopqrstu"},
        {"", false, "Page 3"},
        {"", true, "3 Page"},
    };
    for (const ShortNameCase& c : cases) {
        Page(2)->SetPageName(Wide(c.name));
        EXPECT_EQ(FilePathText::ToUtf8(ShortenPageName(Page(2), 3, texts, c.rightToLeft)), c.expected)
            << c.name << (c.rightToLeft ? " right to left" : "");
    }
}

TEST_F(HTMLExportFilesTest, UnnamedThirdPageTitlesBothWays)
{
    Pages(3);
    Page(2)->SetPageName(u"");
    for (bool rightToLeft : {false, true}) {
        ASSERT_EQ(Export("Lesson.html", 0x409, rightToLeft), S_OK);
        const ParsedSVG svg(scratch.Read("Lesson/Lesson.svg"));
        ASSERT_TRUE(svg.ok);
        // The title joins the label, the number, ": " and the short name. An empty name therefore
        // leaves a trailing ": " left to right and a leading " :" when mirrored right to left.
        EXPECT_EQ(svg.TextOf("pagetitle3"), rightToLeft ? " :3 Page" : "Page 3: ");
        EXPECT_EQ(svg.TextOf("thumbtitle3"), rightToLeft ? "3 Page" : "Page 3");
    }
}

// ------------------------------------------------------------------ rendering

// A picture as straight RGB over white, read with gdk-pixbuf.
class Picture
{
public:
    explicit Picture(const std::string& path)
    {
        GError* error = nullptr;
        // A failed load leaves m_pixbuf null and frees the error; Width, Height and At are to be
        // used only after IsLoaded answers true.
        m_pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
        if (error != nullptr)
            g_error_free(error);
    }
    ~Picture()
    {
        if (m_pixbuf != nullptr)
            g_object_unref(m_pixbuf);
    }
    // Copying would let two destructors unref the same pixbuf.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool IsLoaded() const { return m_pixbuf != nullptr; }
    int Width() const { return gdk_pixbuf_get_width(m_pixbuf); }
    int Height() const { return gdk_pixbuf_get_height(m_pixbuf); }
    // One channel (0 red, 1 green, 2 blue) of the pixel, laid over white.
    int At(int x, int y, int channel) const
    {
        // The pixel's offset is the row times the rowstride plus the column times the channel
        // count. The code reads 8-bit samples, with alpha, when present, at index 3.
        const guchar* pixel = gdk_pixbuf_get_pixels(m_pixbuf) + y * gdk_pixbuf_get_rowstride(m_pixbuf) +
                              x * gdk_pixbuf_get_n_channels(m_pixbuf);
        const int alpha = gdk_pixbuf_get_has_alpha(m_pixbuf) ? pixel[3] : 255;
        // Example: a pure red pixel at alpha 128 gives red (255·128 + 255·127)/255 = 255 and green
        // (0·128 + 255·127)/255 = 127.
        return (pixel[channel] * alpha + 255 * (255 - alpha)) / 255;
    }

private:
    GdkPixbuf* m_pixbuf = nullptr;
};

TEST_F(HTMLExportFilesTest, RsvgDrawsThePageAsTheImageExportDoesInsideTheClip)
{
    // Colored rectangles in the four corners, an ellipse and a polyline in the middle, and a black
    // band from y 480 to 600, which lies below the clip's 450 rows.
    const std::string xml =
        "<svg><g class=\"foreground\">"
        "<rect x=\"0\" y=\"0\" width=\"200\" height=\"120\" fill=\"#ff0000\" stroke=\"#ff0000\" stroke-width=\"1\"/>"
        "<rect x=\"600\" y=\"0\" width=\"200\" height=\"120\" fill=\"#0000ff\" stroke=\"#0000ff\" stroke-width=\"1\"/>"
        "<rect x=\"0\" y=\"330\" width=\"200\" height=\"120\" fill=\"#00aa00\" stroke=\"#00aa00\" stroke-width=\"1\"/>"
        "<rect x=\"600\" y=\"330\" width=\"200\" height=\"120\" fill=\"#aa00aa\" stroke=\"#aa00aa\" "
        "stroke-width=\"1\"/>"
        "<ellipse cx=\"400\" cy=\"225\" rx=\"120\" ry=\"80\" fill=\"#ffaa00\" stroke=\"#000000\" stroke-width=\"4\"/>"
        "<polyline points=\"250,50 350,150 450,60 550,160\" fill=\"none\" stroke=\"#1f4e9c\" stroke-width=\"6\"/>"
        "<rect x=\"0\" y=\"480\" width=\"800\" height=\"120\" fill=\"#000000\" stroke=\"#000000\" "
        "stroke-width=\"1\"/>"
        "</g></svg>";
    TiXmlDocument parsed;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&parsed, xml.c_str()), S_OK);
    ASSERT_EQ(Page(0)->ReadPageFromXML(parsed.RootElement()), S_OK);
    Page(0)->SetBackgroundColor(0x00D0F0FFu);
    ASSERT_EQ(Export("Lesson.html"), S_OK);
    // The page's own picture export at 800 by 600 is the reference the SVG drawing is compared
    // against.
    ASSERT_EQ(Page(0)->Pictures().SaveToImage(COrvelFilePath(Wide(scratch.U8("page.png"))), 800, 600, false), S_OK);

    // rsvg-convert draws the whole SVG at 1000 by 600, which holds the clip from (130, 90) to
    // (930, 540).
    const ToolRun render = RunTool({"rsvg-convert", "--width", "1000", "--height", "600", "--output",
                                    scratch.U8("svg.png"), scratch.U8("Lesson/Lesson.svg")});
    ASSERT_EQ(render.exitStatus, 0) << "rsvg-convert (librsvg2-bin) is needed: " << render.errors;
    const Picture page(scratch.U8("page.png"));
    const Picture svg(scratch.U8("svg.png"));
    ASSERT_TRUE(page.IsLoaded());
    ASSERT_TRUE(svg.IsLoaded());
    ASSERT_EQ(svg.Width(), 1000);
    ASSERT_EQ(svg.Height(), 600);
    // Regions of 100 by 90 over the clip rectangle, the lower-left one
    // included: the page drawn at (130, 90), 1:1.
    for (int top = 0; top < 450; top += 90) {
        for (int left = 0; left < 800; left += 100) {
            double difference = 0;
            for (int y = top; y < top + 90; ++y)
                for (int x = left; x < left + 100; ++x)
                    for (int channel = 0; channel < 3; ++channel)
                        difference += std::abs(page.At(x, y, channel) - svg.At(130 + x, 90 + y, channel));
            // Each region is 9000 pixels of 3 channels, and its mean absolute difference per
            // channel must stay under 6 out of 255.
            EXPECT_LT(difference / (90 * 100 * 3), 6.0) << "region at " << left << "," << top;
        }
    }
    // The lower-left region is really the green rectangle.
    EXPECT_LT(svg.At(180, 500, 0), 30);
    EXPECT_GT(svg.At(180, 500, 1), 140);
    // Below the clip nothing of the page shows: the black band is cut off.
    EXPECT_GT(svg.At(500, 580, 0), 200);
}

// ------------------------------------------------------------------ bad input

TEST_F(HTMLExportFilesTest, AttachmentNamedToClimbStaysInsideTheFolder)
{
    // The canary sits at the scratch root and the export goes two folders deep. From the export
    // folder deep/er/Lesson, "../../evil" would reach deep/evil.
    ASSERT_TRUE(scratch.Write("evil", "canary"));
    ASSERT_TRUE(std::filesystem::create_directories(scratch.U8("deep/er")));
    ASSERT_FALSE(AddCopyNamed("evil.bin", u"../../evil", "payload").IsEmpty());
    ASSERT_FALSE(AddCopyNamed("abs.bin", u"/tmp/absolute-evil", "absolute").IsEmpty());
    ASSERT_EQ(Export("deep/er/Lesson.html"), S_OK);
    EXPECT_EQ(scratch.Read("evil"), "canary");
    // Both copies land directly in the export folder, each under its last component.
    EXPECT_EQ(scratch.Read("deep/er/Lesson/evil"), "payload");
    EXPECT_EQ(scratch.Read("deep/er/Lesson/absolute-evil"), "absolute");
    EXPECT_FALSE(scratch.Exists("deep/evil"));
}

struct CopyNameCase
{
    const char16_t* displayName;
    const char16_t* copyName;
};

TEST_F(HTMLExportFilesTest, CopyNamesArePlainLegalAndUnique)
{
    // Names are compared without regard to case, and the counter goes before the extension:
    // "notes.TXT" after "Notes.txt" gets (1) and "sub/notes.txt" gets (2). ".." and "" have no
    // plain component and fall back to "attachment", the second one numbered. The characters :?*|
    // are removed.
    const CopyNameCase cases[] = {
        {u"../../evil", u"evil"},
        {u"/etc/passwd", u"passwd"},
        {u"..\\..\\win.ini", u"win.ini"},
        {u"dir/..", u"dir"},
        {u"a:b?c*d|e.txt", u"abcde.txt"},
        {u"..", u"attachment"},
        {u"", u"attachment(1)"},
        {u"Notes.txt", u"Notes.txt"},
        {u"notes.TXT", u"notes(1).TXT"},
        {u"sub/notes.txt", u"notes(2).txt"},
        // The export's own files are never overwritten by a copy.
        {u"Lesson.svg", u"Lesson(1).svg"},
        {u"SVGCHECK.JS", u"SVGCHECK(1).JS"},
        {u"images", u"images(1)"},
        {u".profile", u".profile"},
    };
    int n = 0;
    // Each copy has its own file, file0, file1 and so on, so only the display names differ.
    for (const CopyNameCase& c : cases)
        ASSERT_FALSE(AddCopyNamed("file" + std::to_string(n++), CAtlString(c.displayName), "x").IsEmpty())
            << FilePathText::ToUtf8(c.displayName);
    CAttachmentCopyNames names;
    // One name per attachment, in model order. The export base "Lesson" is passed so that the
    // export's own names, such as Lesson.svg, svgcheck.js and images, are taken.
    MakeAttachmentCopyNames(document->GetAttachmentsModel(), u"Lesson", names);
    ASSERT_EQ(names.GetCount(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(FilePathText::ToUtf8(names[i]), FilePathText::ToUtf8(cases[i].copyName))
            << FilePathText::ToUtf8(cases[i].displayName);
    ASSERT_EQ(Export("Lesson.html"), S_OK);
    for (const CopyNameCase& c : cases)
        EXPECT_EQ(scratch.Read("Lesson/" + FilePathText::ToUtf8(c.copyName)), "x");
}

TEST_F(HTMLExportFilesTest, MissingPictureFailsAfterTheAttachmentsWithoutSvgOrPage)
{
    ScratchFolder root;
    // The shipped resources are copied into a private root, so one file can be removed without
    // touching the source tree.
    std::filesystem::copy(Shipped(), root.U8(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(root.U8("Data/images/header_logo.gif"));
    AttachFile("plan.pdf", "plan", false);
    // The failure shows the order of the steps: the attachment copy and the earlier pictures are
    // already written, but neither the SVG nor the page.
    EXPECT_EQ(Export("Lesson.html", 0x409, false, root.U8()), E_FAIL);
    EXPECT_EQ(scratch.Read("Lesson/plan.pdf"), "plan");
    EXPECT_TRUE(scratch.Exists("Lesson/images/ArrowRightDisabled.gif"));
    EXPECT_FALSE(scratch.Exists("Lesson/Lesson.svg"));
    EXPECT_FALSE(scratch.Exists("Lesson.html"));
}

TEST_F(HTMLExportFilesTest, MissingCoreScriptFailsWithoutWritingAnything)
{
    ScratchFolder root;
    std::filesystem::copy(Shipped(), root.U8(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(root.U8("Data/coredrawing.xml"));
    // Without the core drawing file the export fails after making its folder and before writing
    // anything into it.
    EXPECT_TRUE(FAILED(Export("Lesson.html", 0x409, false, root.U8())));
    EXPECT_EQ(Tree(), std::vector<std::string>{"Lesson"});
}

TEST_F(HTMLExportFilesTest, FolderThatCannotBeMadeGivesTheGeneralFailure)
{
    // A file already has the folder's name. The export answers E_FAIL, writes no page and leaves
    // that file as it was.
    ASSERT_TRUE(scratch.Write("Lesson", "a file where the folder goes"));
    EXPECT_EQ(Export("Lesson.html"), E_FAIL);
    EXPECT_FALSE(scratch.Exists("Lesson.html"));
    EXPECT_EQ(scratch.Read("Lesson"), "a file where the folder goes");
    // Going on without the folder fails later, at the first file.
    EXPECT_EQ(SaveVantricaToHTMLFiles(document.get(), COrvelFilePath(Wide(scratch.U8("Lesson.html"))),
                                      COrvelDirectoryPath(Wide(Shipped())), texts, true, false, 0x409),
              E_FAIL);
    EXPECT_FALSE(scratch.Exists("Lesson.html"));
}

TEST_F(HTMLExportFilesTest, UnreadableOrShortAttachmentFailsTheExport)
{
    // The copy holds ten bytes, and is then cut to four so the file is shorter than the document
    // records.
    const tagATTACHMENT_ID id = AddCopyNamed("plan.pdf", u"plan.pdf", "0123456789");
    ASSERT_FALSE(id.IsEmpty());
    IPublicAttachmentInfo* info = nullptr;
    ASSERT_EQ(document->GetAttachmentsModel()->GetAttachmentInfo(id, &info), S_OK);
    const std::string file = FilePathText::ToUtf8(info->GetRawFilePath());
    // Shorter than the document says: no part copy.
    std::filesystem::resize_file(file, 4);
    // A short copy and a missing one both answer E_FILE_NOT_FOUND, and no partial copy is left in
    // the export folder.
    EXPECT_EQ(Export("Lesson.html"), E_FILE_NOT_FOUND);
    EXPECT_FALSE(scratch.Exists("Lesson/plan.pdf"));
    std::filesystem::remove(file);
    EXPECT_EQ(Export("Lesson.html"), E_FILE_NOT_FOUND);
    // After the failing attachment the folder holds nothing, no scripts and no pictures.
    EXPECT_EQ(Tree(), std::vector<std::string>{"Lesson"});
}

TEST_F(HTMLExportFilesTest, NameOfDotsOnlyIsRefused)
{
    // "...html" leaves the base ".." and ".html" an empty base; both are refused with no file or
    // folder made.
    EXPECT_EQ(Export("...html"), E_INVALIDARG);
    EXPECT_EQ(Export(".html"), E_INVALIDARG);
    EXPECT_TRUE(Tree().empty());
}

} // namespace
