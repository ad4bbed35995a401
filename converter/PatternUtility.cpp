/*
 * Mends one pattern element in place and then writes it out. CheckPattern takes the document's
 * first element, runs the height step and then the main-pattern step on it, turns the element into
 * text and hands that text to the writer. Each step reads what it needs through CXMLElementReader.
 * When an attribute, the group or the measurement is missing, a step answers S_FALSE and changes
 * nothing. Both steps work on the pattern's first "g". RoundedUp and SixDecimals give the
 * coordinates of the main pattern's copies.
 */
#include "converter/PatternUtility.h"

#include "annotations/IAnnotation4Base.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/ComPtr.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <cmath>
#include <string>
#include <vector>

namespace ZRK {

namespace {

// Coordinates beyond this are no line of a page; truncating them to an
// integer, as the copies need, would overflow.
constexpr double kLargestCoordinate = 2147483647.0;

// "%f" of the C locale, whatever the process's locale is.
std::string SixDecimals(long long value)
{
    return FixedText(static_cast<double>(value), 6);
}

// The value + 0.5, truncated toward zero; false when it fits no integer.
bool RoundedUp(double value, long long& rounded)
{
    // Examples: 2.5 gives 3, 2.4 gives 2, and -2.7 gives -2 (the trunc of -2.2).
    const double truncated = std::trunc(value + 0.5);
    // The negated test also rejects NaN, which compares false, and both infinities.
    if (!(std::fabs(truncated) <= kLargestCoordinate))
        return false;
    rounded = static_cast<long long>(truncated);
    return true;
}

} // namespace

HRESULT CPatternUtility::CheckPattern(TiXmlDocument* document, IORVELXMLWriter* writer)
{
    TiXmlElement* pattern = document != nullptr ? document->FirstChildElement() : nullptr;
    if (pattern == nullptr || writer == nullptr)
        return E_INVALIDARG;
    // Either step may find nothing to mend; the pattern is written all the same.
    CheckPatternHeight(pattern);
    // The results of both steps are dropped. S_FALSE or a failure in either leaves the element as
    // it was, and it is still written.
    CheckForMainPattern(pattern);
    CAtlStringA xml;
    const HRESULT hr = CXMLElementReader::GetNodeXML(pattern, xml);
    if (FAILED(hr))
        return hr;
    return writer->WriteElementContents(xml);
}

HRESULT CPatternUtility::CheckPatternHeight(TiXmlElement* pattern)
{
    if (pattern == nullptr)
        return E_INVALIDARG;
    LONG height = 0;
    if (FAILED(CXMLElementReader::GetLongAttributeFromNode(pattern, "height", &height)))
        return S_FALSE;
    TiXmlElement* group = CXMLElementReader::GetNamedChildNode(pattern, "g");
    IAnnotation4Base* made = nullptr;
    if (group == nullptr || FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLNode(group, nullptr, &made)))
        return S_FALSE;
    CComPtr<IAnnotation4Base> drawing;
    // Attach takes over the reference handed out, so it is released on each return below.
    drawing.Attach(made);
    float left = 0, top = 0, right = 0, bottom = 0;
    if (FAILED(drawing->get_RawPosition(&left, &top, &right, &bottom)))
        return S_FALSE;
    // Tile height 100 with a drawn extent from 10 to 105 differs by 5 and gets the rectangle. An
    // extent of 99 differs by 1 and gets none. A NaN difference also returns here.
    if (!(std::fabs((bottom - top) - static_cast<float>(height)) > kHeightTolerance))
        return S_FALSE;
    TiXmlElement rect("rect");
    rect.SetAttribute("x", "0");
    rect.SetAttribute("y", "0");
    rect.SetAttribute("style", "fill:none;fill-opacity:0.0;");
    rect.SetAttribute("height", static_cast<int>(height));
    rect.SetAttribute("width", "0");
    group->InsertEndChild(rect);
    return S_OK;
}

HRESULT CPatternUtility::CheckForMainPattern(TiXmlElement* pattern)
{
    if (pattern == nullptr)
        return E_INVALIDARG;
    CAtlStringA id;
    LONG width = 0;
    if (FAILED(CXMLElementReader::GetTextAttributeFromNode(pattern, "id", id)) ||
        FAILED(CXMLElementReader::GetLongAttributeFromNode(pattern, "width", &width)))
        return S_FALSE;
    TiXmlElement* group = CXMLElementReader::GetNamedChildNode(pattern, "g");
    if (id.CompareNoCase("MainPattern") != 0 || group == nullptr)
        return S_FALSE;
    return FixMainPattern(group, width);
}

HRESULT CPatternUtility::FixMainPattern(TiXmlElement* group, LONG width)
{
    if (group == nullptr)
        return E_INVALIDARG;
    // k starts at the width and grows by it, so a width of 0 or less would never reach the page
    // width. A width of 1 would add 799 copies of each line.
    if (width < 2)
        return S_FALSE;
    // Only the lines drawn once are repeated, not the copies appended here.
    std::vector<TiXmlElement*> lines;
    // The children are gathered before any copy is linked, because the copies are appended to this
    // same group.
    for (TiXmlElement* child = group->FirstChildElement(); child; child = child->NextSiblingElement())
        lines.push_back(child);
    for (TiXmlElement* line : lines) {
        float x1 = 0, x2 = 0;
        if (FAILED(CXMLElementReader::GetFloatAttributeFromNode(line, "x1", &x1)) ||
            FAILED(CXMLElementReader::GetFloatAttributeFromNode(line, "x2", &x2)))
            continue;
        long long span = 0, base = 0;
        // Example: x1 = 10.4 and x2 = 30.6 give span trunc(20.7) = 20 and base trunc(10.9) = 10. A
        // line whose span or start does not fit gets no copies.
        if (!RoundedUp(static_cast<double>(x2 - x1), span) || !RoundedUp(static_cast<double>(x1), base))
            continue;
        // Example: width 300 gives k = 300 and 600 and stops at 900. That makes copies at x1 310,
        // x2 330 and at x1 610, x2 630.
        for (LONG k = width; static_cast<float>(k) < static_cast<float>(kPageWidth); k += width) {
            // Clone keeps the line's other attributes. LinkEndChild then gives ownership of the
            // copy to the group.
            TiXmlElement* copy = line->Clone()->ToElement();
            copy->SetAttribute("x1", SixDecimals(k + base).c_str());
            copy->SetAttribute("x2", SixDecimals(k + base + span).c_str());
            group->LinkEndChild(copy);
        }
    }
    return S_OK;
}

} // namespace ZRK
