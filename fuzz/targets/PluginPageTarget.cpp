// What the plug-in container reads from outside when it sets up a movie:
// the installed plug-in's description, as the web view lists it, and the
// movie's file name, which comes from a document and goes into the page
// that embeds the movie.
//
// The input is the description, a line break, and the file name (UTF-8,
// or not: it is read as the container reads names).
//
// Properties: the version read is no longer than the description; the page
// is printable ASCII (tabs and line breaks aside); the name stands twice in
// it, each time as attribute text that reads back as the name and holds no
// quotation mark or angle bracket.
//
// Outcome: always Accepted.
#include "targets/FuzzTargets.h"
#include "targets/TextUnits.h"

#include "activecontent/WebkitPluginContainer.h"
#include "foundation/AtlStringA.h"
#include "foundation/Check.h"

#include <string>

namespace {

// The attribute text read back: the five named references and decimal
// character references, as the page writes them.
bool DecodeAttributeText(const std::string& text, CAtlString& out)
{
    std::u32string decoded;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            decoded += static_cast<char32_t>(static_cast<unsigned char>(text[i++]));
            continue;
        }
        const size_t end = text.find(';', i);
        if (end == std::string::npos)
            return false;
        const std::string name = text.substr(i + 1, end - i - 1);
        if (name == "amp")
            decoded += U'&';
        else if (name == "lt")
            decoded += U'<';
        else if (name == "gt")
            decoded += U'>';
        else if (name == "quot")
            decoded += U'"';
        else if (name.size() > 1 && name[0] == '#' && name.size() <= 8 &&
                 name.find_first_not_of("0123456789", 1) == std::string::npos)
            decoded += static_cast<char32_t>(std::stoul(name.substr(1)));
        else
            return false;
        i = end + 1;
    }
    out.Empty();
    for (const char32_t c : decoded) {
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return true;
}

// The text between the quotation marks after key.
std::string AttributeAfter(const std::string& page, const std::string& key)
{
    const size_t start = page.find(key);
    FuzzCheck(start != std::string::npos, "the page lacks an attribute of the name");
    const size_t end = page.find('"', start + key.size());
    FuzzCheck(end != std::string::npos, "an attribute of the name is not closed");
    return page.substr(start + key.size(), end - start - key.size());
}

} // namespace

FuzzOutcome FuzzPluginPage(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineBreak = input.find('\n');
    const std::string description = input.substr(0, lineBreak);
    const std::string name = lineBreak == std::string::npos ? std::string() : input.substr(lineBreak + 1);

    const CAtlString wideDescription =
        MakeWideStringFromUTF8String(CAtlStringA(description.data(), static_cast<int>(description.size())));
    const CAtlString version = CWebkitContainerVersionCheck::VersionFromDescription(wideDescription);
    FuzzCheck(version.GetLength() <= wideDescription.GetLength(), "the version grew");
    IgnoreResult(CWebkitContainerVersionCheck::MajorVersionOf(version), "any number is a version");

    const CAtlStringA narrowName(name.data(), static_cast<int>(name.size()));
    const CAtlStringA pageText = MakeWebkitPluginPage(narrowName, CSize{320, 240});
    const std::string page(pageText.GetString(), static_cast<size_t>(pageText.GetLength()));
    for (const char c : page)
        FuzzCheck((c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n', "the page is not printable ASCII");
    const CAtlString expected = MakeWideStringFromUTF8String(narrowName);
    for (const char* key : {"<param name=\"movie\" value=\"", "<embed src=\""}) {
        const std::string attribute = AttributeAfter(page, key);
        FuzzCheck(attribute.find_first_of("<>\"") == std::string::npos, "the name breaks out of its attribute");
        CAtlString decoded;
        FuzzCheck(DecodeAttributeText(attribute, decoded), "the name's attribute text does not read back");
        FuzzCheck(SameTextUnits(decoded, expected), "the name's attribute text reads back as another name");
    }
    return FuzzOutcome::Accepted;
}
