// Seeds of the older text target: 9.x "text" elements written by the XML
// writer the way the older product wrote them (runs with their own
// positions, bullets, superscripts, line feeds, turned texts), and one
// current text that passes through.
#include "targets/SeedInputs.h"

#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"

#include <functional>
#include <vector>
#include <string>

namespace {

// One tspan of a seed: its own x and y as the writer should print them, the run's text, and an
// optional callback that adds attributes after the fixed font and fill ones and before the text is
// written.
struct Run
{
    const char* x;
    const char* y;
    const char* text;
    std::function<void(IORVELXMLWriter*)> more;
};

// Builds one "text" element on a string writer and returns what it wrote, or an empty string when
// no writer could be made. Both "width" and "nativewidth" get nativeWidth. Each run becomes a
// tspan in Arial 18 black, and the element-level callback writes its attributes before the first
// tspan opens.
std::string WrittenText(const char* transform, const char* nativeWidth, const std::vector<Run>& runs,
                        const std::function<void(IORVELXMLWriter*)>& more = nullptr)
{
    IORVELXMLWriter* w = nullptr;
    if (IORVELXMLWriter::CreateORVELXMLWriterOnString(&w) != S_OK)
        return std::string();
    CantFail(w->startElement("text"));
    CantFail(w->WriteTextAttribute("transform", transform));
    CantFail(w->WriteTextAttribute("width", nativeWidth));
    CantFail(w->WriteTextAttribute("nativewidth", nativeWidth));
    // This has to run while "text" is still the open element, so its attributes stay on the text
    // and not on a run.
    if (more)
        more(w);
    for (const Run& run : runs) {
        CantFail(w->startElement("tspan"));
        CantFail(w->WriteTextAttribute("x", run.x));
        CantFail(w->WriteTextAttribute("y", run.y));
        CantFail(w->WriteTextAttribute("font-family", "Arial"));
        CantFail(w->WriteTextAttribute("font-size", "18"));
        CantFail(w->WriteTextAttribute("fill", "#000000"));
        if (run.more)
            run.more(w);
        // Escaping keeps characters such as "&" or "<" in run text from being read as markup,
        // while line feeds and tabs stay as content.
        CantFail(w->WriteEscapedElementContents(run.text));
        CantFail(w->endElement("tspan"));
    }
    CantFail(w->endElement("text"));
    // The output is read before Release, because the writer is gone after it.
    const CAtlStringA text = w->get_output();
    w->Release();
    // The explicit length copies exactly the bytes the writer produced, with no assumption about a
    // terminator.
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

} // namespace

void AddLegacyTextSeeds(std::vector<SeedInput>& seeds)
{
    // A rotation of 0 about (150,40) and a scale of 1,1, so the seeds that use it are not turned.
    const char* still = "translate(100,50) rotate(0,150,40) scale(1,1)";
    // Two runs on the same baseline y=20; the second starts at x=60 with its own position instead
    // of following the first.
    seeds.push_back({"legacy_text", "one_line.xml",
                     WrittenText(still, "300", {{"0", "20", "Hello ", nullptr}, {"60", "20", "world", nullptr}})});
    // The two-byte runs at x=0 are the bullets, and the text after each starts at x=12. The first
    // line ends in CR LF, and only the last run carries para-bullet.
    seeds.push_back({"legacy_text", "bullets.xml",
                     WrittenText(still, "300",
                                 {{"0", "20", "\xC2\xB7", nullptr},
                                  {"12", "20", "apples\r\n", nullptr},
                                  {"0", "40", "\xC2\xB7 ", nullptr},
                                  {"12", "40", "pears", [](IORVELXMLWriter* w) {
                                       CantFail(w->WriteTextAttribute("para-bullet", "true"));
                                   }}})});
    // The runs at x=50 and x=60 both name an original font of 10, with baseline shifts of opposite
    // sign (3 and -2). The last run also sets bold, italic and underline.
    seeds.push_back({"legacy_text", "shifted.xml",
                     WrittenText(still, "300",
                                 {{"0", "20", "E=mc", nullptr},
                                  {"50", "20", "2",
                                   [](IORVELXMLWriter* w) {
                                       CantFail(w->WriteTextAttribute("supersuboriginalfont", "10"));
                                       CantFail(w->WriteTextAttribute("baseline-shift", "3"));
                                   }},
                                  {"60", "20", "i", [](IORVELXMLWriter* w) {
                                       CantFail(w->WriteTextAttribute("supersuboriginalfont", "10"));
                                       CantFail(w->WriteTextAttribute("baseline-shift", "-2"));
                                       CantFail(w->WriteTextAttribute("font-weight", "bold"));
                                       CantFail(w->WriteTextAttribute("font-style", "italic"));
                                       CantFail(w->WriteTextAttribute("text-decoration", "underline"));
                                   }}})});
    // The only turned seed: 30 degrees about (100,30), moved to (40,300) and 200 wide. Its
    // text-level callback adds locked, shortcut and opacity. The runs differ in anchor style and
    // class, and use CR LF, a tab and a bare LF.
    seeds.push_back(
        {"legacy_text", "titled.xml",
         WrittenText("translate(40,300) rotate(30,100,30) scale(1,1)", "200",
                     {{"0", "20", "Title\r\n",
                       [](IORVELXMLWriter* w) {
                           CantFail(w->WriteTextAttribute("class", "title"));
                           CantFail(w->WriteTextAttribute("style", "text-anchor:middle"));
                       }},
                      {"0", "60", "\tbody text\n", nullptr},
                      {"0", "80", "last",
                       [](IORVELXMLWriter* w) { CantFail(w->WriteTextAttribute("style", "text-anchor:end")); }}},
                     [](IORVELXMLWriter* w) {
                         CantFail(w->WriteTextAttribute("locked", "1"));
                         CantFail(w->WriteTextAttribute("shortcut", "k"));
                         CantFail(w->WriteTextAttribute("opacity", "0.5"));
                     })});
    // Unlike the others, this text carries "editwidth", so FuzzLegacyText does not read it back
    // through the text object. Its ampersand is already escaped.
    seeds.push_back({"legacy_text", "current.xml",
                     "<text transform=\"translate(10,20) rotate(0,50,10) scale(1.000,1.000)\" editwidth=\"100.00\" "
                     "editheight=\"20.00\" forcewidth=\"0\"><tspan justification=\"left\" bullet=\"0\"><tspan><tspan "
                     "x=\"0.00\" y=\"16.00\" textLength=\"30.00\" font-family=\"Arial\" font-size=\"16.00\" "
                     "fill=\"#000000\">Fish &amp; chips</tspan></tspan></tspan></text>"});
}
