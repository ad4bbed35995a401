#include "annotations/XMLAnnotationHelper.h"

#include "annotations/AnnotationResource.h"
#include "foundation/Check.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool StartsWith(std::u16string_view text, std::u16string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// The number atof would read from the text between two positions.
double ReadNumber(std::string_view text)
{
    return ReadCLocaleDouble(text);
}

// One "%i" conversion of scanf: blanks, a sign, then a decimal, octal
// ("0...") or hexadecimal ("0x...") number. False when no digit follows.
bool ScanInteger(const char*& p, const char* end, long long& value)
{
    // The blanks skipped are ' ' and '\t' through '\r', the isspace set of the C locale; q walks
    // ahead and p moves only on success, so a failed scan leaves the caller's position where it
    // was.
    const char* q = p;
    while (q < end && (*q == ' ' || (*q >= '\t' && *q <= '\r')))
        ++q;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-'))
        negative = *q++ == '-';
    int base = 10;
    // A leading 0 means octal, and "0x" means hexadecimal only when a hex digit follows: "017"
    // reads 15, "0x1F" reads 31, and "0x" alone reads the octal 0 and stops at the 'x'.
    if (q < end && *q == '0') {
        base = 8;
        if (q + 2 < end && (q[1] == 'x' || q[1] == 'X') && std::isxdigit(static_cast<unsigned char>(q[2]))) {
            base = 16;
            q += 2;
        }
    }
    unsigned long long magnitude = 0;
    // from_chars on an unsigned type takes no sign, which is why the sign was consumed above and
    // is applied afterwards.
    const auto result = std::from_chars(q, end, magnitude, base);
    // No digit at all, as in "-" or ",", means no conversion and a false result.
    if (result.ptr == q)
        return false;
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    p = result.ptr;
    return true;
}

// How many of up to six "%i" separated by commas the text holds, as sscanf
// with "%i,%i,%i,%i,%i,%i" counts them.
int CountDashNumbers(const char* text)
{
    const char* p = text;
    const char* end = text + std::strlen(text);
    int count = 0;
    long long value = 0;
    // The loop stops after six numbers, at the end of the text, or when the character after a
    // number is not a comma. "3,1,1,1" counts 4, "3, 1" counts 2 because the blank after the comma
    // is skipped, and "3 ,1" counts 1.
    while (count < 6 && ScanInteger(p, end, value)) {
        ++count;
        if (count == 6 || p >= end || *p != ',')
            break;
        ++p;
    }
    return count;
}

// Joins values with commas and no blanks: {6, 2} gives "6,2", and an empty list gives an empty
// string.
std::string JoinIntegers(std::initializer_list<int64_t> values)
{
    std::string text;
    for (int64_t value : values) {
        if (!text.empty())
            text += ',';
        AppendInteger(text, value);
    }
    return text;
}

// Whether a web link may become a link of the exported page: web and mail
// addresses only. The page is opened in a browser, where any other kind of
// address (a local file's path, an old protocol) would reach what the
// teacher's viewers never meant to open.
bool IsExportableWebLink(const CAtlString& link)
{
    CAtlString lower = link;
    lower.MakeLower();
    const std::u16string_view folded(lower.GetString(), static_cast<size_t>(lower.GetLength()));
    for (std::u16string_view scheme : {u"http://", u"https://", u"mailto:"})
        if (StartsWith(folded, scheme))
            return true;
    return false;
}

// The attribute of the link element for a link of the kind: its name and
// value, or false when nothing is to be written. Page kinds ask the host;
// in the badge form (whole) every page kind shows the host's number, which
// stays 1 when the host leaves it. File links and web links other than web
// and mail addresses write nothing (IsExportableWebLink).
bool LinkElementAttribute(const CAtlString& link, tagLINK_TYPE kind, LONG pageIndex, IAnnotationResource* host,
                          bool badgeForm, const char*& name, CAtlString& value)
{
    switch (kind) {
    case LINK_TYPE_WEB:
        if (!IsExportableWebLink(link))
            return false;
        name = "xlink:href";
        value = link;
        return true;
    case LINK_TYPE_FILE:
        return false;
    case LINK_TYPE_PREVIOUS_PAGE:
    case LINK_TYPE_NEXT_PAGE:
        // In the badge form, previous and next fall through to the page lookup, so the badge jumps
        // to a numbered page instead of calling the step handlers.
        if (!badgeForm) {
            name = "onclick";
            value = kind == LINK_TYPE_PREVIOUS_PAGE ? u"onPagePrev(evt)" : u"onPageNext(evt)";
            return true;
        }
        [[fallthrough]];
    case LINK_TYPE_FIRST_PAGE:
    case LINK_TYPE_LAST_PAGE:
    case LINK_TYPE_PAGE: {
        if (host == nullptr)
            return false;
        // pageNumber starts at 1 so that a host which fails without writing it still gives 1 in
        // the badge form, where the result is ignored.
        int pageNumber = 1;
        const HRESULT hr = host->GetPageNumFromHyperlink(link, pageIndex, pageNumber);
        // In the whole-object form only S_OK counts; S_FALSE or a failure writes no attribute.
        if (!badgeForm && hr != S_OK)
            return false;
        name = "onclick";
        value = u"displayPageWithUpdate(evt, '";
        // For page 3 the value becomes "displayPageWithUpdate(evt, '3')".
        value += CAtlString(IntegerText(pageNumber).c_str());
        value += u"')";
        return true;
    }
    }
    // Reached only for a kind outside the cases listed.
    return false;
}

// What the link element of a link holds: whether the link is recognised at
// all, and the attribute to write (no name when none is to be written).
struct LinkElement
{
    bool recognised = false;
    tagLINK_TYPE kind = LINK_TYPE_WEB;
    const char* name = nullptr;
    CAtlString value;
};

// A null link, or one FindVQLinkType rejects, gives recognised false. A recognised link with
// nothing to write keeps recognised true with no name, and CreateAnnotationLinkTagEnd uses that
// difference to still draw a badge.
LinkElement DescribeLinkElement(const WCHAR* link, LONG pageIndex, IAnnotationResource* host, bool badgeForm)
{
    LinkElement element;
    if (link == nullptr)
        return element;
    const CAtlString text(link);
    // When the link is not recognised, kind keeps its default of LINK_TYPE_WEB, because
    // FindVQLinkType leaves it unchanged.
    element.recognised = FindVQLinkType(text, element.kind) == S_OK;
    // The name is cleared on a false result, so that no name always means no attribute.
    if (element.recognised &&
        !LinkElementAttribute(text, element.kind, pageIndex, host, badgeForm, element.name, element.value))
        element.name = nullptr;
    return element;
}

// The three badges of the export form, 18 x 18 GIF pictures.
constexpr const char* kWebBadgeGif =
    "R0lGODlhEgASAPEAAP///x5kyAo8jP///ywAAAAAEgASAAACQ4SPqSfty0QIY8y22qT2iqRt1RZgDMmhnyGho8qiKQwI1Y3nq5331S57kYCu"
    "zvBEEl4QoYnSFBEZoczWi6pwPCBcRQEAOw==";
// Returned by GetLinkBadgeGifBase64 for file links.
constexpr const char* kFileBadgeGif =
    "R0lGODlhEgASAPEAAP///wAAAFBQUPDw8CwAAAAAEgASAAACM4SPqSDtspAYlM5oZh0a6/pFn/Us48aZ6AYpJ6uuViy3yQvSqy3Js+tLAX28"
    "w+PYwCgNBQA7";
// Returned for every kind other than web and file.
constexpr const char* kPageBadgeGif =
    "R0lGODlhEgASAPEAAP///zCgMBBgEAAAACwAAAAAEgASAAACI4SPqcvtHJ4KVB5aJ95b8598YnSNHGJ2aEo+qoRZRivXtlwAADs=";

} // namespace

HRESULT FindVQLinkType(const CAtlString& link, tagLINK_TYPE& kind)
{
    // An empty link returns before any lowering, and kind is untouched.
    if (link.IsEmpty())
        return S_FALSE;
    CAtlString lower = link;
    lower.MakeLower();
    const std::u16string_view folded(lower.GetString(), static_cast<size_t>(lower.GetLength()));
    const std::u16string_view text(link.GetString(), static_cast<size_t>(link.GetLength()));
    static constexpr std::u16string_view kWebSchemes[] = {u"http://",   u"https://", u"ftp://",      u"mailto:",
                                                          u"gopher://", u"nntp://",  u"prospero://", u"telnet://",
                                                          u"news:",     u"wais://"};
    for (std::u16string_view scheme : kWebSchemes)
        if (StartsWith(folded, scheme)) {
            kind = LINK_TYPE_WEB;
            return S_OK;
        }
    if (StartsWith(folded, u"file://")) {
        kind = LINK_TYPE_FILE;
        return S_OK;
    }
    static constexpr std::pair<std::u16string_view, tagLINK_TYPE> kExact[] = {
        {u"page://", LINK_TYPE_PAGE},
        {u"firstPage();", LINK_TYPE_FIRST_PAGE},
        {u"lastPage();", LINK_TYPE_LAST_PAGE},
        {u"nextPage();", LINK_TYPE_NEXT_PAGE},
        {u"previousPage();", LINK_TYPE_PREVIOUS_PAGE},
    };
    for (const auto& [prefix, k] : kExact)
        if (StartsWith(text, prefix)) {
            kind = k;
            return S_OK;
        }
    return S_FALSE;
}

// The outputs are reset before the attribute is read, so every return after the pointer check
// leaves them at no rotation and no mirroring.
HRESULT CXMLAnnotationHelper::GetTransformAttributeFromNode(TiXmlElement* element, const char* name, float* rotation,
                                                            bool* mirrorLeftRight, bool* mirrorTopBottom)
{
    if (rotation == nullptr || mirrorLeftRight == nullptr || mirrorTopBottom == nullptr)
        return E_POINTER;
    *rotation = 0.0f;
    *mirrorLeftRight = false;
    *mirrorTopBottom = false;
    CAtlStringA value;
    const HRESULT hr = CXMLElementReader::GetTextAttributeFromNode(element, name, value);
    if (FAILED(hr))
        return hr;
    if (value.IsEmpty())
        return E_FAIL;
    const std::string_view text(value.GetString(), static_cast<size_t>(value.GetLength()));

    const size_t rotate = text.find("rotate(");
    if (rotate != std::string_view::npos) {
        // 7 is the length of "rotate(". For "rotate(30,10,20) scale(-1,1)" the rotation reads 30,
        // mirrorLeftRight becomes true and mirrorTopBottom false.
        const size_t start = rotate + 7;
        const size_t comma = text.find(',', start);
        if (comma != std::string_view::npos)
            *rotation = static_cast<float>(ReadNumber(text.substr(start, comma - start)));
    }
    const size_t scale = text.find("scale(");
    if (scale != std::string_view::npos) {
        const size_t start = scale + 6;
        const size_t comma = text.find(',', start);
        if (comma != std::string_view::npos) {
            const size_t close = text.find(')', comma + 1);
            // The y factor runs from after the comma to the next ')', or to the end when there is
            // none.
            const std::string_view y =
                close == std::string_view::npos ? text.substr(comma + 1) : text.substr(comma + 1, close - comma - 1);
            *mirrorLeftRight = ReadCLocaleLong(std::string(text.substr(start, comma - start)).c_str()) == -1;
            *mirrorTopBottom = ReadCLocaleLong(std::string(y).c_str()) == -1;
        }
    }
    return S_OK;
}

HRESULT CXMLAnnotationHelper::WriteDashStyleAttribute(IORVELXMLWriter* writer, const char* name, eKXDashStyle style,
                                                      int penWidth)
{
    if (writer == nullptr)
        return E_POINTER;
    // Three times the widest pen does not fit an int.
    const int64_t w = penWidth;
    std::string pattern;
    // For penWidth 2: dash "6,2", dot "2,2", dash-dot "6,2,2,2", dash-dot-dot "6,2,2,2,2,2".
    switch (style) {
    case DashStyleDash:
        pattern = JoinIntegers({3 * w, w});
        break;
    case DashStyleDot:
        pattern = JoinIntegers({w, w});
        break;
    case DashStyleDashDot:
        pattern = JoinIntegers({3 * w, w, w, w});
        break;
    case DashStyleDashDotDot:
        pattern = JoinIntegers({3 * w, w, w, w, w, w});
        break;
    // The attribute is still written, with empty text.
    default:
        break;
    }
    return writer->WriteTextAttribute(name, pattern.c_str());
}

HRESULT CXMLAnnotationHelper::GetDashStyleAttributeFromElement(TiXmlElement* element, const char* name,
                                                               eKXDashStyle* style)
{
    if (style == nullptr)
        return E_POINTER;
    CAtlStringA value;
    const HRESULT hr = CXMLElementReader::GetTextAttributeFromNode(element, name, value);
    if (FAILED(hr))
        return hr;
    // CountDashNumbers decides the style, so counts of 0, 1, 3 or 5 fall to E_FAIL: "6,2" is dash,
    // "2,2" is dot, "6,2,2,2" is dash-dot.
    switch (CountDashNumbers(value.GetString())) {
    case 2: {
        // Equal dash and gap lengths are dots.
        const char* p = value.GetString();
        const char* end = p + value.GetLength();
        long long dash = 0;
        long long gap = 0;
        // A count of 2 means both scans succeed; the first one leaves p on the comma, which the
        // increment skips.
        IgnoreResult(ScanInteger(p, end, dash), "the out values keep their defaults when nothing is read");
        ++p;
        IgnoreResult(ScanInteger(p, end, gap), "the out values keep their defaults when nothing is read");
        *style = dash == gap ? DashStyleDot : DashStyleDash;
        return S_OK;
    }
    case 4:
        *style = DashStyleDashDot;
        return S_OK;
    case 6:
        *style = DashStyleDashDotDot;
        return S_OK;
    default:
        return E_FAIL;
    }
}

HRESULT CXMLAnnotationHelper::GetLineCapFromNode(TiXmlElement* element, const char* name, eKXLineCap* cap)
{
    if (cap == nullptr)
        return E_POINTER;
    CAtlStringA value;
    const HRESULT hr = CXMLElementReader::GetTextAttributeFromNode(element, name, value);
    if (FAILED(hr))
        return hr;
    const std::string_view text(value.GetString(), static_cast<size_t>(value.GetLength()));
    if (text.size() < 5)
        return E_FAIL;
    // The first five characters, the "url(#" of the reference, are skipped unchecked.
    // "url(#ArrowEnd)" leaves "ArrowEnd)", which matches "ArrowEnd".
    const std::string_view marker = text.substr(5);
    // Matching is by prefix, so the ')' after the name is never compared.
    static constexpr std::pair<std::string_view, eKXLineCap> kMarkers[] = {
        {"Square", LineCapSquareAnchor},  {"Circle", LineCapRoundAnchor}, {"ArrowStart", LineCapArrowAnchor},
        {"ArrowEnd", LineCapArrowAnchor}, {"Arrow", LineCapArrowAnchor},  {"Diamond", LineCapDiamondAnchor},
    };
    for (const auto& [prefix, value] : kMarkers)
        if (marker.substr(0, prefix.size()) == prefix) {
            *cap = value;
            return S_OK;
        }
    return E_FAIL;
}

HRESULT CXMLAnnotationHelper::GetPointsAttributeFromNode(TiXmlElement* element,
                                                         CAtlArray<PointF, CElementTraits<PointF>>& points)
{
    if (element == nullptr)
        return E_INVALIDARG;
    const char* value = element->Attribute("points");
    if (value == nullptr)
        return E_INVALIDARG;
    points.RemoveAll();
    // Ink is the bulk of a page, so the text is read in place and the array
    // grown once: no allocation per point.
    const std::string_view text(value);
    // Counting commas gives an upper bound on the number of points, since each piece adds at most
    // one: "1,2 3,4" grows the buffer to 2 before any point is added.
    size_t pairs = 0;
    for (const char c : text)
        pairs += c == ',' ? 1 : 0;
    // The count is clamped to UINT32_MAX so that the cast to UINT cannot wrap.
    if (pairs > 0 && !points.GrowBuffer(static_cast<UINT>(std::min<size_t>(pairs, UINT32_MAX))))
        return E_OUTOFMEMORY;
    // Split at single spaces: two spaces in a row give an empty piece,
    // which holds no comma and is skipped like any other such piece.
    size_t start = 0;
    // With <=, the piece after the last space is visited even when it is empty; start then becomes
    // size + 1 and the loop ends.
    while (start <= text.size()) {
        size_t space = text.find(' ', start);
        if (space == std::string_view::npos)
            space = text.size();
        const std::string_view piece = text.substr(start, space - start);
        start = space + 1;
        const size_t comma = piece.find(',');
        if (comma == std::string_view::npos)
            continue;
        // x is the text before the first comma and y everything after it, read as atof would.
        // "10.5,20 x 3,4" gives (10.5, 20) and (3, 4), and the "x" piece is skipped.
        points.Add(PointF(static_cast<float>(ReadNumber(piece.substr(0, comma))),
                          static_cast<float>(ReadNumber(piece.substr(comma + 1)))));
    }
    return S_OK;
}

HRESULT CXMLAnnotationHelper::CreateAnnotationLinkTagStart(IORVELXMLWriter* writer, const WCHAR* link, float, float,
                                                           float, float, bool hasBadge, LONG pageIndex,
                                                           IAnnotationResource* host)
{
    // A badge link writes nothing here; CreateAnnotationLinkTagEnd writes its whole element.
    if (writer == nullptr || hasBadge)
        return S_OK;
    // Start and End must get the same link, pageIndex, host and badge flag: both rebuild the
    // description, and End closes the "a" only when this description has a name.
    const LinkElement element = DescribeLinkElement(link, pageIndex, host, false);
    if (element.name == nullptr)
        return S_OK;
    HRESULT hr = writer->startElement("a");
    if (SUCCEEDED(hr))
        hr = writer->WriteTextAttributeW(element.name, element.value);
    return hr;
}

HRESULT CXMLAnnotationHelper::CreateAnnotationLinkTagEnd(IORVELXMLWriter* writer, const WCHAR* link, float x, float y,
                                                         float width, float height, bool hasBadge, LONG pageIndex,
                                                         IAnnotationResource* host)
{
    if (writer == nullptr)
        return S_OK;
    const LinkElement element = DescribeLinkElement(link, pageIndex, host, hasBadge);
    // An unrecognised link writes nothing in either form.
    if (!element.recognised)
        return S_OK;
    const bool attribute = element.name != nullptr;
    // The whole-object form closes the "a" only when Start opened one, by the same name test.
    if (!hasBadge)
        return attribute ? writer->endElement("a") : S_OK;

    // A recognised link always gets its badge, even with no attribute. A file link with a badge,
    // for example, writes an "a" with no href around the file badge image.
    HRESULT hr = writer->startElement("a");
    if (SUCCEEDED(hr) && attribute)
        hr = writer->WriteTextAttributeW(element.name, element.value);
    if (SUCCEEDED(hr))
        hr = writer->startElement("image");
    if (SUCCEEDED(hr))
        hr = writer->WriteFloatAttribute("x", x);
    if (SUCCEEDED(hr))
        hr = writer->WriteFloatAttribute("y", y);
    if (SUCCEEDED(hr))
        hr = writer->WriteFloatAttribute("width", width);
    if (SUCCEEDED(hr))
        hr = writer->WriteFloatAttribute("height", height);
    // The href is a data URL with no media type: the "data:;base64," prefix followed by the
    // badge's base64 text.
    if (SUCCEEDED(hr))
        hr =
            writer->WriteLongTextAttribute("xlink:href", "data:;base64,", GetLinkBadgeGifBase64(element.kind), nullptr);
    if (SUCCEEDED(hr))
        hr = writer->endElement("image");
    if (SUCCEEDED(hr))
        hr = writer->endElement("a");
    return hr;
}

const char* CXMLAnnotationHelper::GetLinkBadgeGifBase64(tagLINK_TYPE kind)
{
    switch (kind) {
    case LINK_TYPE_WEB:
        return kWebBadgeGif;
    case LINK_TYPE_FILE:
        return kFileBadgeGif;
    default:
        // Page, first, last, next and previous all share the page badge.
        return kPageBadgeGif;
    }
}

HRESULT WriteXMLToString(const std::function<HRESULT(IORVELXMLWriter*)>& write, CAtlStringA& text)
{
    IORVELXMLWriter* writer = nullptr;
    HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    // A success that yields no writer is reported as E_FAIL.
    if (FAILED(hr) || writer == nullptr)
        return FAILED(hr) ? hr : E_FAIL;
    hr = write(writer);
    if (SUCCEEDED(hr))
        text = writer->get_output();
    // The writer is released on every path after it is made, once its output has been copied into
    // text.
    writer->Release();
    return hr;
}
