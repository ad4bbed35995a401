/*
 * Turns an RSS 2.0 link list and an HTML page template into the text of the online-resources page.
 * The SAX handler counts nesting depth and keeps three flags (rss, channel, item), so only title
 * and link elements four levels down, inside rss/channel/item, fill the current link. endElement
 * keeps that link when its item closes with both texts and a web address. MakeOnlineResourcesPage
 * then finds "<!-- NAME" placeholder comments with FindPlaceholder. It reads the number after a
 * name, or swaps the whole comment for escaped text or for the link list built as markup.
 */
#include "gallery/install/GalleryOnlineResourcesList.h"

#include "gallery/model/Gallery.h"
#include "gallery/display/GalleryDisplayResources.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

namespace {

std::string_view ResourcesTextView(const CAtlStringA& text)
{
    // A view over the string's bytes by its length; it is valid only while text lives unchanged,
    // so callers use it within one expression or while they hold the string.
    return std::string_view(text.GetString(), size_t(text.GetLength()));
}

CAtlStringA ResourcesTextOf(std::string_view text)
{
    return CAtlStringA(text.data(), int(text.size()));
}

// The position of the placeholder comment "<!-- " + name: the first where
// the text goes on for at least two characters after the name (one for a
// number, one for the closing); npos when there is none.
size_t FindPlaceholder(std::string_view text, std::string_view name)
{
    constexpr std::string_view opening = "<!-- ";
    // Seven is the five characters of the opening plus the two required after the name, so shorter
    // text cannot hold a placeholder, and an empty name never matches; a 4-character name needs at
    // least 11 characters of text.
    if (name.empty() || text.size() < name.size() + 7)
        return std::string_view::npos;
    // last is the latest start of the opening that still leaves name.size() + 2 characters after
    // "<!-- ": 20 characters of text and a 4-character name give 9.
    const size_t last = text.size() - name.size() - 7;
    // Each "<!-- " is tried in turn, so a comment with another name earlier in the text is passed
    // over rather than ending the search.
    for (size_t p = text.find(opening); p != std::string_view::npos && p <= last; p = text.find(opening, p + 1))
        if (text.substr(p + opening.size(), name.size()) == name)
            return p;
    return std::string_view::npos;
}

// The text with the placeholder comment replaced (see ReplaceComment); the
// replacement is taken whole, whatever bytes it holds.
CAtlStringA ReplacePlaceholder(const CAtlStringA& text, std::string_view name, std::string_view replacement)
{
    const std::string_view view = ResourcesTextView(text);
    const size_t at = FindPlaceholder(view, name);
    if (at == std::string_view::npos)
        return text;
    // The first closing whose ">" lies at least six characters past the
    // name's start in the comment.
    const size_t end = view.find(" -->", at + name.size() + 3);
    if (end == std::string_view::npos)
        return text;
    // The result is everything before "<!-- ", then the replacement, then everything after the
    // four characters of " -->": "a<!-- X 2 -->b" with name "X" and replacement "n" gives "anb".
    std::string result(view.substr(0, at));
    result += replacement;
    result += view.substr(end + 4);
    return ResourcesTextOf(result);
}

bool IsResourcesSpace(char c)
{
    // The six characters isspace accepts in the C locale, tested directly so the result depends
    // neither on the current locale nor on the sign of char.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads "[space][sign]digits" from the start of the text, as "%d" does,
// into value cut to [low, high]; false when no digit follows.
bool ReadResourcesNumber(std::string_view text, long long low, long long high, long long& value)
{
    size_t i = 0;
    while (i < text.size() && IsResourcesSpace(text[i]))
        ++i;
    bool negative = false;
    // A sign alone is no number: "-" and "- 5" both fail the digit test below.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size() || text[i] < '0' || text[i] > '9')
        return false;
    // Saturated at 2^63, past the end of either range.
    constexpr unsigned long long cap = 1ull << 63;
    unsigned long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = magnitude > cap / 10 ? cap : std::min(cap, magnitude * 10 + unsigned(text[i] - '0'));
    // A magnitude at cap becomes the type's limit, which the clamp then brings into [low, high];
    // with the range of int, "-99999999999" gives INT_MIN and "42" stays 42.
    if (negative)
        value = magnitude >= cap ? LLONG_MIN : -(long long)magnitude;
    else
        value = magnitude >= cap ? LLONG_MAX : (long long)magnitude;
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    return true;
}

// UTF-8 text as escaped XML text (and attribute value).
CAtlStringA EscapedLinkText(const CAtlStringA& text)
{
    return CGallery::UTF8XML(CGallery::UTF8(text));
}

CAtlStringA ItemCountText(int count)
{
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    // Zero and one have their own strings; every other count, negatives and INT_MAX included, goes
    // through the format string with the number.
    if (count == 0)
        return CGallery::UTF8XML(resources.GetString(eGalleryStringNoItems));
    if (count == 1)
        return CGallery::UTF8XML(resources.GetString(eGalleryStringOneItem));
    CAtlString text;
    text.Format(resources.GetString(eGalleryStringItems).GetString(), count);
    return CGallery::UTF8XML(text);
}

CAtlStringA LinkListMarkup(const CAtlArray<_GetOnlineResourcesXmlHelper::LinkInfo>& links)
{
    // Every address and title passes through EscapedLinkText, never raw; each line ends in CR LF,
    // and an empty array gives an empty list.
    std::string list = "<ul>\r\n";
    for (UINT i = 0; i < links.GetCount(); ++i) {
        list += "<li><a href=\"";
        list += ResourcesTextView(EscapedLinkText(links[i].m_link));
        list += "\" target=\"_blank\">";
        list += ResourcesTextView(EscapedLinkText(links[i].m_title));
        list += "</a></li>\r\n";
    }
    list += "</ul>\r\n";
    return ResourcesTextOf(list);
}

} // namespace

bool _GetOnlineResourcesXmlHelper::IsWebLink(const CAtlStringA& link)
{
    std::string_view text = ResourcesTextView(link);
    while (!text.empty() && IsResourcesSpace(text.front()))
        text.remove_prefix(1);
    const auto startsWith = [&](std::string_view scheme) {
        if (text.size() < scheme.size())
            return false;
        for (size_t i = 0; i < scheme.size(); ++i) {
            const char c = text[i];
            const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
            if (lower != scheme[i])
                return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

long _GetOnlineResourcesXmlHelper::ReadDecimal(const char* text, unsigned long length)
{
    long long value = 0;
    // A null text, or one with no leading number, gives 0, which startElement's clamp turns into
    // one minute.
    if (text == nullptr || !ReadResourcesNumber(std::string_view(text, length), LONG_MIN, LONG_MAX, value))
        return 0;
    return long(value);
}

HRESULT _GetOnlineResourcesXmlHelper::startElement(const ORVELSaxString& /*uri*/, const ORVELSaxString& /*localName*/,
                                                   const ORVELSaxString& qualifiedName,
                                                   const ORVELSaxAttributes& attributes, const ORVELSaxString& text,
                                                   unsigned long /*position*/, unsigned long /*length*/)
{
    // m_depth counts open elements, with the root at 1, so rss, channel, item and title or link
    // must sit at depths 1 to 4; an element of the same name at another depth is ignored.
    ++m_depth;
    if (m_depth == 1 && qualifiedName == "rss") {
        // A root "rss" of any other version stops the reader with E_INVALIDARG before any link is
        // read; a root of another name leaves m_bInRss false, so nothing below it is taken.
        if (attributes.GetValue("version") != "2.0")
            return E_INVALIDARG;
        m_bInRss = true;
    } else if (m_depth == 2 && m_bInRss && qualifiedName == "channel") {
        m_bInChannel = true;
    } else if (m_depth == 3 && m_bInChannel && qualifiedName == "item") {
        m_bInItem = true;
    } else if (m_depth == 4 && m_bInItem && qualifiedName == "title") {
        // A second title or link in one item overwrites the first; the last one read is the one
        // kept.
        m_current.m_title = CGallery::UTF8(text.value());
        m_bHasTitle = true;
    } else if (m_depth == 4 && m_bInItem && qualifiedName == "link") {
        m_current.m_link = CGallery::UTF8(text.value());
        m_current.m_link.Trim();
        m_bHasLink = true;
    }
    // Any ttl element counts while the channel is open, at whatever depth, and the last one read
    // sets m_ttl: "90" gives 5400 seconds, "0" or "abc" give 60, and "5000" is cut to 1440
    // minutes, 86400 seconds.
    if (m_bInChannel && qualifiedName == "ttl") {
        long minutes = ReadDecimal(text.start(), text.length());
        if (minutes < 1)
            minutes = 1;
        if (minutes > MaxTtlMinutes)
            minutes = MaxTtlMinutes;
        m_ttl = minutes * 60;
    }
    return S_OK;
}

HRESULT _GetOnlineResourcesXmlHelper::endElement(const ORVELSaxString& /*uri*/, const ORVELSaxString& /*localName*/,
                                                 const ORVELSaxString& /*qualifiedName*/, unsigned long /*position*/,
                                                 unsigned long /*length*/)
{
    // m_depth still counts the closing element here, so depth 3 is the item itself. Every item end
    // resets m_current and the flags, whether the link was kept or not, so one item's title never
    // pairs with the next item's link.
    if (m_depth == 3 && m_bInItem) {
        // Links of any other scheme ("javascript:", "file:", "data:") would
        // run in, or reach from, a page opened from a local file.
        if (m_bHasTitle && m_bHasLink && IsWebLink(m_current.m_link))
            m_links.Add(m_current);
        m_current = LinkInfo();
        m_bInItem = m_bHasLink = m_bHasTitle = false;
    } else if (m_depth == 2) {
        m_bInChannel = false;
    } else if (m_depth == 1) {
        m_bInRss = false;
    }
    // Decremented last, so the checks above see the same depth the element had in startElement.
    --m_depth;
    return S_OK;
}

bool FindCommentedNumber(const CAtlStringA& text, const CAtlStringA& name, int& number)
{
    const std::string_view view = ResourcesTextView(text);
    const size_t at = FindPlaceholder(view, ResourcesTextView(name));
    if (at == std::string_view::npos)
        return false;
    long long value = 0;
    // at + 5 + the name's length is the first character after the name: "<!-- INSERT_SUBTITLE_HERE
    // 3 -->" skips the space and reads 3, while "<!-- NAME -->" meets "-" then "-", no digit, and
    // returns false.
    if (!ReadResourcesNumber(view.substr(at + 5 + size_t(name.GetLength())), INT_MIN, INT_MAX, value))
        return false;
    number = int(value);
    return true;
}

CAtlStringA ReplaceComment(const CAtlStringA& text, const CAtlStringA& name, const char* replacement)
{
    // A null replacement removes the comment.
    return ReplacePlaceholder(text, ResourcesTextView(name),
                              replacement != nullptr ? std::string_view(replacement) : "");
}

CAtlStringA MakeOnlineResourcesPage(const CAtlStringA& pageTemplate,
                                    const CAtlArray<_GetOnlineResourcesXmlHelper::LinkInfo>& links)
{
    CAtlStringA page = pageTemplate;
    const int linkCount = int(links.GetCount());
    int fixed = 0;
    if (FindCommentedNumber(page, "INSERT_SUBTITLE_HERE", fixed)) {
        // The sum is formed in 64 bits and clamped to int: a template number of 3 with 2 links
        // shows 5 items, and a number near INT_MAX cannot overflow.
        const long long count = (long long)fixed + linkCount;
        const int shown = count > INT_MAX ? INT_MAX : (count < INT_MIN ? INT_MIN : int(count));
        page = ReplacePlaceholder(page, "INSERT_SUBTITLE_HERE", ResourcesTextView(ItemCountText(shown)));
    }
    // Without links, the list placeholder gets the administrator notice and the count is dropped.
    // The START and END placeholders become "<!-- " and " -->", so the template text between them
    // ends up inside one HTML comment.
    if (linkCount == 0) {
        const CAtlStringA notice =
            CGallery::UTF8XML(CGallery::GetDisplayResources().GetString(eGalleryStringAdministratorLinks));
        page = ReplacePlaceholder(page, "INSERT_MYRESOURCES_HERE", ResourcesTextView(notice));
        page = ReplaceComment(page, "INSERT_MYRESOURCES_COUNT_HERE", "");
        page = ReplaceComment(page, "MYRESOURCES_START", "<!-- ");
        page = ReplaceComment(page, "MYRESOURCES_END", " -->");
        return page;
    }
    // With links, START and END stay as ordinary comments, and the count is written in decimal.
    page = ReplaceComment(page, "INSERT_MYRESOURCES_COUNT_HERE", std::to_string(linkCount).c_str());
    page = ReplacePlaceholder(page, "INSERT_MYRESOURCES_HERE", ResourcesTextView(LinkListMarkup(links)));
    return page;
}
