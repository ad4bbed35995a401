// Seeds of the pen-tray target: the descriptions a board's pen tray sends
// for each of its tools, as the board connection hands them over (UTF-16,
// little-endian units).
#include "targets/SeedInputs.h"

#include <string>

namespace {
// One seed: name is the file name it is stored under, and xml is the tool description as a
// zero-terminated UTF-16 literal that Utf16LittleEndian turns into the seed's bytes.
struct tagTRAY_SEED
{
    const char* name;
    const char16_t* xml;
};

// Besides one entry per drawing tool, no_tool.xml16 and unknown_element.xml16 give elements that
// none of the tool entries use, and beyond_latin1.xml16 holds characters above U+00FF, so some of
// its units have a nonzero high byte.
constexpr tagTRAY_SEED kDescriptions[] = {
    {"highlighter.xml16", u"<polyline stroke=\"#ffff00\" stroke-width=\"21\" opacity=\"0.5\"/>"},
    {"pen.xml16", u"<polyline stroke=\"#ff0000\" stroke-width=\"6\" opacity=\"0.6\" stroke-dasharray=\"18,6\" "
                  u"marker-start=\"url(#Circle)\" marker-end=\"url(#ArrowEnd)\"/>"},
    {"eraser.xml16", u"<eraser_tool stroke-width=\"75\"/>"},
    {"line.xml16", u"<line stroke=\"#32cd32\" stroke-width=\"6\" opacity=\"0.25\" stroke-dasharray=\"6,6\" "
                   u"marker-start=\"url(#Square)\" marker-end=\"url(#Diamond)\"/>"},
    {"creative_pen.xml16",
     u"<g class=\"fancypen\" pentype=\"1\" stroke-width=\"12\" opacity=\"0.8\"><g class=\"penink\" inkstyle=\"1\" "
     u"order=\"1\"><polyline points=\"0.0,0.0 100.0,100.0\" fill=\"none\" stroke=\"#0000ff\" stroke-width=\"0\"/>"
     u"</g><g class=\"penink\" inkstyle=\"1\" order=\"2\"><polyline points=\"0.0,0.0 100.0,100.0\" fill=\"none\" "
     u"stroke=\"#ffff00\" stroke-width=\"-6\"/></g></g>"},
    {"ellipse.xml16",
     u"<ellipse cx=\"50\" cy=\"50\" rx=\"40\" ry=\"20\" stroke=\"#000080\" fill=\"#ffff00\" stroke-width=\"2\" "
     u"opacity=\"0.4\"/>"},
    {"rect.xml16", u"<rect x=\"0\" y=\"0\" width=\"9\" height=\"9\" fill=\"none\" stroke-width=\"3\"/>"},
    {"polygon.xml16",
     u"<polygon points=\"0,0 10,0 5,8\" stroke=\"#ff0000\" stroke-width=\"4\" stroke-dasharray=\"12,4,4,4\"/>"},
    {"path.xml16",
     u"<path d=\"M523.00 78.00 L717.00 78.00 L717.00 272.00 L523.00 272.00 \" fill-rule=\"evenodd\" fill=\"none\" "
     u"stroke=\"#000000\" stroke-width=\"3\"/>"},
    {"no_tool.xml16", u"<no_tool/>"},
    {"unknown_element.xml16", u"<circle cx=\"1\" cy=\"1\" r=\"1\"/>"},
    {"beyond_latin1.xml16", u"<g class=\"fancypen\" stroke-width=\"8\" title=\"Stift \u00fc \u20ac \u65e5\"/>"},
};

std::string Utf16LittleEndian(const char16_t* text)
{
    std::string bytes;
    // Stops at the first zero unit, so the terminator is never written and an empty literal gives
    // no bytes.
    for (; *text != 0; ++text) {
        // Low byte first: u'<' (0x003C) becomes 0x3C, 0x00 and U+20AC becomes 0xAC, 0x20, the
        // order in which the pen-tray target joins each pair back into a unit.
        bytes.push_back(static_cast<char>(*text & 0xFF));
        bytes.push_back(static_cast<char>(*text >> 8));
    }
    return bytes;
}
} // namespace

// Appends one seed per description, all for the pen_tray target, in table order after whatever
// seeds already holds.
void AddPenTraySeeds(std::vector<SeedInput>& seeds)
{
    for (const tagTRAY_SEED& seed : kDescriptions)
        seeds.push_back({"pen_tray", seed.name, Utf16LittleEndian(seed.xml)});
}
