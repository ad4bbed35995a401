#include "services/ServiceReplyHeadReader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// The characters of a field's name (a token).
bool IsTokenCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

std::string_view WithoutLineEnd(std::string_view line)
{
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

} // namespace

eServiceReplyHeadLine CServiceReplyHeadReader::Take(std::string_view line)
{
    if (m_part == ePart::Refused)
        return eServiceReplyHeadLine::Refused;
    m_sectionBytes += line.size();
    if (m_sectionBytes > kMaxServiceReplyHeadBytes)
        return Refuse(m_part == ePart::Trailer ? "a trailer longer than allowed" : "heads longer than allowed");
    const std::string_view text = WithoutLineEnd(line);
    switch (m_part) {
    case ePart::StatusLine:
        return TakeStatusLine(text);
    case ePart::Fields:
        return text.empty() ? TakeHeadEnd() : TakeField(text);
    case ePart::Trailer:
    case ePart::Refused:
        break;
    }
    return eServiceReplyHeadLine::Taken;
}

eServiceReplyHeadLine CServiceReplyHeadReader::TakeStatusLine(std::string_view text)
{
    // "HTTP/1.1 200 OK": the version, a space, three digits, and the reason
    // (which may be missing) after a space.
    const bool versionRead = text.size() >= 12 && text.starts_with("HTTP/1.") && text[7] >= '0' && text[7] <= '9' &&
                             text[8] == ' ' && (text.size() == 12 || text[12] == ' ');
    int32_t status = 0;
    const char* digits = text.data() + 9;
    const auto [end, error] = versionRead ? std::from_chars(digits, digits + 3, status)
                                          : std::from_chars_result{digits, std::errc::invalid_argument};
    if (error != std::errc() || end != digits + 3 || status < 100)
        return Refuse("a malformed status line");
    m_head = CServiceReplyHead();
    m_head.status = status;
    m_part = ePart::Fields;
    return eServiceReplyHeadLine::Taken;
}

eServiceReplyHeadLine CServiceReplyHeadReader::TakeField(std::string_view text)
{
    // A line that goes on the one before is an old form no service needs;
    // a CR or NUL within a field ends it early for one reader and not for
    // another.
    const size_t colon = text.find(':');
    if (colon == 0 || colon == std::string_view::npos ||
        !std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), IsTokenCharacter) ||
        text.find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos)
        return Refuse("a malformed header field");
    m_head.fields.emplace_back(std::string(text.substr(0, colon)),
                               std::string(TrimServiceReplyValue(text.substr(colon + 1))));
    return eServiceReplyHeadLine::Taken;
}

eServiceReplyHeadLine CServiceReplyHeadReader::TakeHeadEnd()
{
    if (m_head.status == 101)
        return Refuse("a switch of protocols");
    if (m_head.status < 200) {
        // An interim answer: the final one follows, within the same bound.
        m_part = ePart::StatusLine;
        return eServiceReplyHeadLine::Taken;
    }
    m_part = ePart::Trailer;
    m_sectionBytes = 0;
    return eServiceReplyHeadLine::FinalHead;
}

eServiceReplyHeadLine CServiceReplyHeadReader::Refuse(std::string reason)
{
    m_part = ePart::Refused;
    m_failure = std::move(reason);
    return eServiceReplyHeadLine::Refused;
}
