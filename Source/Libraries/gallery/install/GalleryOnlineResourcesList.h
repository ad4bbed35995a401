// The text half of the gallery's online-resources page: the reader of the
// RSS 2.0 link list an administrator may configure, the placeholder
// comments of the page template, and the page text made from both.
//
// The list and the template come from servers outside the program, and the
// page is opened by the gallery window from a local file, so nothing the
// list holds reaches the page as markup: titles are written as escaped text,
// addresses as escaped attribute values, and only "http" and "https" links
// are kept at all.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlStringA.h"
#include "foundation/ElementTraits.h"
#include "foundation/WinTypes.h"
#include "gallery/manifest/GallerySax.h"

// How long, in seconds, a page built without a list time to live is kept.
constexpr long DEFAULT_TTL = 1440;

// One link of the list, both texts decoded from the list's markup, as UTF-8.
struct CGalleryOnlineResourcesLink
{
    CAtlStringA m_link;
    CAtlStringA m_title;
};

// Two strings, which move bitwise: links live in arrays.
template <>
struct IsBitwiseRelocatable<CGalleryOnlineResourcesLink> : std::true_type
{};

// Reads an RSS 2.0 list: the items of its channel that have both a title
// and an "http" or "https" link, and the channel's time to live.
class _GetOnlineResourcesXmlHelper : public ORVELSaxContentHandler
{
public:
    using LinkInfo = CGalleryOnlineResourcesLink;

    // A "ttl" is clamped to this many minutes at most (and 1 at least).
    static constexpr long MaxTtlMinutes = 1440;

    // The "version" of "rss" other than "2.0" stops the reading with
    // E_INVALIDARG.
    HRESULT startElement(const ORVELSaxString& uri, const ORVELSaxString& localName,
                         const ORVELSaxString& qualifiedName, const ORVELSaxAttributes& attributes,
                         const ORVELSaxString& text, unsigned long position, unsigned long length) override;
    HRESULT endElement(const ORVELSaxString& uri, const ORVELSaxString& localName, const ORVELSaxString& qualifiedName,
                       unsigned long position, unsigned long length) override;

    // In seconds: DEFAULT_TTL until a "ttl" of the channel was read.
    long GetTimeToLive() const { return m_ttl; }
    const CAtlArray<LinkInfo>& GetLinks() const { return m_links; }

    // Whether a link may go into the page: "http://" or "https://" (case
    // ignored) after surrounding white space.
    static bool IsWebLink(const CAtlStringA& link);
    // The leading decimal number of the text (white space and a sign
    // allowed), cut to the range of long; 0 when there is none.
    static long ReadDecimal(const char* text, unsigned long length);

private:
    int m_depth = 0;
    long m_ttl = DEFAULT_TTL;
    bool m_bInRss = false;
    bool m_bInChannel = false;
    bool m_bInItem = false;
    bool m_bHasLink = false;
    bool m_bHasTitle = false;
    LinkInfo m_current;
    CAtlArray<LinkInfo> m_links;
};

// Looks for the placeholder comment "<!-- " + name and reads the decimal
// number right after the name (white space before it skipped, cut to the
// range of int): true when one was read.
bool FindCommentedNumber(const CAtlStringA& text, const CAtlStringA& name, int& number);
// The text with the placeholder comment of that name, up to and with its
// closing " -->", replaced; unchanged when there is no such comment.
CAtlStringA ReplaceComment(const CAtlStringA& text, const CAtlStringA& name, const char* replacement);

// The page made from the template bytes and the links: the item count in
// the subtitle, and the links as a list, or, without links, the
// administrator's notice with the links' section turned into a comment.
CAtlStringA MakeOnlineResourcesPage(const CAtlStringA& pageTemplate,
                                    const CAtlArray<_GetOnlineResourcesXmlHelper::LinkInfo>& links);
