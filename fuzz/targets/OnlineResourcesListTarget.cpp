// The RSS link list an administrator names for the gallery's online-resources
// page, and the page template fetched from the maker's service. The input is
// the list, then a NUL byte and the template (no NUL: the list alone, on a
// template of ours).
//
// Outcome: Accepted when the list was read as RSS 2.0, Rejected otherwise.
// Whatever the list holds, only "http" and "https" links are kept, the time
// to live lies between one minute and a day, and on a template without
// markup of its own the page holds exactly the list's markup: every "<" and
// '"' of the page is one of ours.
#include "targets/FuzzTargets.h"

#include "foundation/Check.h"
#include "gallery/install/GalleryOnlineResourcesList.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// A template with every placeholder and no markup of its own.
constexpr std::string_view kListFuzzTemplate = "<!-- INSERT_SUBTITLE_HERE 3 --> <!-- MYRESOURCES_START -->"
                                               "<!-- INSERT_MYRESOURCES_COUNT_HERE --><!-- MYRESOURCES_END -->"
                                               " <!-- INSERT_MYRESOURCES_HERE --> end";

size_t CountOf(std::string_view text, char c)
{
    return size_t(std::count(text.begin(), text.end(), c));
}

std::string_view ViewOfPage(const CAtlStringA& text)
{
    return std::string_view(text.GetString(), size_t(text.GetLength()));
}

} // namespace

FuzzOutcome FuzzOnlineResourcesList(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view list = input.substr(0, split);

    _GetOnlineResourcesXmlHelper reader;
    const HRESULT hr = ORVELSax::ReadXml(list.data(), (unsigned long)list.size(), &reader);
    const long ttl = reader.GetTimeToLive();
    FuzzCheck(ttl >= 60 && ttl <= 86400, "a time to live outside one minute to a day");
    const CAtlArray<_GetOnlineResourcesXmlHelper::LinkInfo>& links = reader.GetLinks();
    for (UINT i = 0; i < links.GetCount(); ++i)
        FuzzCheck(_GetOnlineResourcesXmlHelper::IsWebLink(links[i].m_link), "a link of another scheme kept");

    // On our template the list's texts add no markup. Without links only
    // the opening of the hidden section is left; with them its two marker
    // comments, the list's "<ul>" and "</ul>", and per link "<li>", "<a ",
    // "</a>" and "</li>" with the two quotes of each of its attributes.
    const std::string_view ours = kListFuzzTemplate;
    const CAtlStringA ourPage = MakeOnlineResourcesPage(CAtlStringA(ours.data(), int(ours.size())), links);
    const std::string_view page = ViewOfPage(ourPage);
    const size_t n = links.GetCount();
    FuzzCheck(CountOf(page, '<') == (n == 0 ? 1 : 4 + 4 * n), "markup from the list");
    FuzzCheck(CountOf(page, '"') == 4 * n, "a quote from the list");

    if (split != std::string_view::npos) {
        const std::string_view text = input.substr(split + 1);
        const CAtlStringA pageTemplate(text.data(), int(text.size()));
        int number = 0;
        IgnoreResult(FindCommentedNumber(pageTemplate, "INSERT_SUBTITLE_HERE", number), "any template may lack it");
        const CAtlStringA replaced = ReplaceComment(pageTemplate, "INSERT_SUBTITLE_HERE", "");
        FuzzCheck(replaced.GetLength() <= pageTemplate.GetLength(), "an empty replacement that grew the text");
        // Each placeholder is replaced once: the page grows by the texts
        // put in (escaping makes a byte six at most), never more.
        size_t bound = text.size() + 512;
        for (UINT i = 0; i < links.GetCount(); ++i)
            bound += 6 * size_t(links[i].m_link.GetLength() + links[i].m_title.GetLength()) + 64;
        FuzzCheck(size_t(MakeOnlineResourcesPage(pageTemplate, links).GetLength()) <= bound, "a page that grew");
    }
    return SUCCEEDED(hr) ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
