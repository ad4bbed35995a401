/*
 * Classifies a link by matching the start of the text, ignoring case, against a fixed prefix
 * table, and maps protocol numbers back to the prefixes used to complete links. IsValidURL and
 * MakeValidHyperlink combine GetUrlProtocol and GetAppropriateProtocol, so text that is nothing
 * but a prefix is rejected. MakeValidHyperlink first trims the text and turns backslashes into
 * slashes, so the protocol tests see that cleaned form.
 */
#include "foundation/UrlHelpers.h"

#include <string_view>

namespace {

struct Protocol
{
    std::u16string_view recognisedBy;
    tagURLPROTOCOLS value;
};

// In the order they are tried; the first prefix that begins the text decides.
constexpr Protocol kRecognition[] = {
    {u"http://", URL_PROTOCOL_HTTP}, {u"https://", URL_PROTOCOL_HTTPS},       {u"ftp://", URL_PROTOCOL_FTP},
    {u"file://", URL_PROTOCOL_FILE}, {u"mailto:", URL_PROTOCOL_MAILTO},       {u"gopher://", URL_PROTOCOL_GOPHER},
    {u"nntp://", URL_PROTOCOL_NNTP}, {u"telnet://", URL_PROTOCOL_TELNET},     {u"news:", URL_PROTOCOL_NEWS},
    {u"wais://", URL_PROTOCOL_WAIS}, {u"prospero://", URL_PROTOCOL_PROSPERO},
};

constexpr const char16_t* kCompletion[] = {
    u"http://",   u"file://", u"mailto://", u"ftp://",  u"gopher://", u"nntp://",
    u"telnet://", u"news:",   u"wais://",   u"http://", u"https://",  u"prospero://",
};

char16_t LowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// The prefix must already be lower case, because only the text side is folded, and only A to Z.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != prefix[i])
            return false;
    return true;
}

std::u16string_view View(const CAtlString& s)
{
    return {s.GetString(), size_t(s.GetLength())};
}

} // namespace

tagURLPROTOCOLS GetUrlProtocol(const CAtlString& text)
{
    for (const Protocol& p : kRecognition)
        if (StartsWithNoCase(View(text), p.recognisedBy))
            return p.value;
    return URL_PROTOCOL_UNKNOWN;
}

CAtlString GetAppropriateProtocol(int protocol)
{
    if (protocol < 0 || protocol > URL_PROTOCOL_PROSPERO)
        return CAtlString(u"http://");
    return CAtlString(kCompletion[protocol]);
}

bool IsValidURL(const CAtlString& text)
{
    if (text.IsEmpty())
        return false;
    const tagURLPROTOCOLS protocol = GetUrlProtocol(text);
    return protocol != URL_PROTOCOL_UNKNOWN && text.CompareNoCase(GetAppropriateProtocol(protocol)) != 0;
}

bool MakeValidHyperlink(CAtlString& text)
{
    if (text.IsEmpty())
        return false;
    text.Trim();
    text.Replace(u'\\', u'/');
    const tagURLPROTOCOLS protocol = GetUrlProtocol(text);
    if (text.CompareNoCase(GetAppropriateProtocol(protocol)) == 0)
        return false;
    if (protocol != URL_PROTOCOL_UNKNOWN)
        return true;
    const std::u16string_view v = View(text);
    if (v.find(u'/') == std::u16string_view::npos && v.find(u"www.") == std::u16string_view::npos &&
        v.find(u"WWW.") == std::u16string_view::npos)
        return false;
    // A "://" here means a scheme outside the table, which is refused rather than given a second
    // prefix.
    if (v.find(u"://") != std::u16string_view::npos)
        return false;
    text = CAtlString(u"http://") + text;
    return true;
}
