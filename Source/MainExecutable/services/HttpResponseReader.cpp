/*
 * Parses an HTTP/1.1 answer that arrives in pieces of any size, as a state machine on m_part.
 * Line-shaped parts (status line, fields, chunk size lines, the line after a chunk, the trailer)
 * are gathered in m_line by TakeLine and dispatched by OnLine, while body parts pass through
 * TakeBody straight to the body handler. OnHeadEnd skips 1xx heads and gives the final head to the
 * head handler, and FrameBody then picks the body's framing from that head. Take reports false
 * once the state is Failed or Stopped, and TakeClose must be called when the connection ends so
 * that a body running to the close can finish.
 */
#include "services/HttpResponseReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// The characters of a field's name (a token).
bool IsTokenCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // The c != '\0' test matters because strchr also finds its set's terminating NUL, so without
    // it NUL would count as a token character.
    return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

bool IsChunked(std::string_view coding)
{
    // Codings compare without regard to case, so "Chunked" is taken too.
    return ServiceReplyTokensEqual(coding, "chunked");
}

} // namespace

CHttpResponseReader::CHttpResponseReader(CHandlers handlers) : m_handlers(std::move(handlers))
{}

bool CHttpResponseReader::Take(const char* data, size_t size)
{
    // Each pass consumes at least one byte, because a framed body part always has m_remaining
    // above zero. Bytes left after Done are not touched.
    while (size > 0 && IsReading()) {
        const bool inLine = m_part == ePart::StatusLine || m_part == ePart::Fields || m_part == ePart::ChunkSize ||
                            m_part == ePart::ChunkDataEnd || m_part == ePart::Trailer;
        const size_t used = inLine ? TakeLine(data, size) : TakeBody(data, size);
        data += used;
        size -= used;
    }
    // Done also answers true, so callers check IsDone to learn that the answer has ended.
    return m_part != ePart::Failed && m_part != ePart::Stopped;
}

bool CHttpResponseReader::TakeClose()
{
    // A body without a length ends only here; any other part still reading means the answer was
    // cut short.
    if (m_part == ePart::CloseBody)
        m_part = ePart::Done;
    if (IsReading())
        Fail(m_part == ePart::StatusLine || m_part == ePart::Fields ? "the connection closed within the head"
                                                                    : "the connection closed within the body");
    return IsDone();
}

size_t CHttpResponseReader::TakeLine(const char* data, size_t size)
{
    const char* end = static_cast<const char*>(std::memchr(data, '\n', size));
    const size_t taken = end == nullptr ? size : static_cast<size_t>(end - data) + 1;
    const bool inHead = m_part == ePart::StatusLine || m_part == ePart::Fields || m_part == ePart::Trailer;
    // The head's limit shrinks by what earlier lines of the section used: after 65000 bytes of a
    // 65536 limit, a line may add at most 536, newline included. The min keeps the subtraction
    // from going below zero.
    const size_t limit = inHead ? kMaxHeadBytes - std::min(m_sectionBytes, kMaxHeadBytes) : kMaxChunkLineBytes;
    // The check runs before appending, so m_line never outgrows the limit, even when a line comes
    // in many small pieces.
    if (m_line.size() + taken > limit) {
        Fail(inHead ? "a head longer than allowed" : "a chunk size line longer than allowed");
        return size;
    }
    // Without a newline, the whole piece is kept and the line waits for more bytes; the newline
    // itself is never stored.
    m_line.append(data, end == nullptr ? size : taken - 1);
    if (end == nullptr)
        return size;
    if (inHead)
        m_sectionBytes += m_line.size() + 1;
    // A bare "\n" ends a line as well as "\r\n".
    if (!m_line.empty() && m_line.back() == '\r')
        m_line.pop_back();
    const std::string line = std::exchange(m_line, std::string());
    OnLine(line);
    return taken;
}

size_t CHttpResponseReader::TakeBody(const char* data, size_t size)
{
    size_t piece = size;
    if (m_part != ePart::CloseBody)
        piece = static_cast<size_t>(std::min<uint64_t>(m_remaining, size));
    // When the handler stops, the rest of the input counts as used.
    if (!m_handlers.body(data, piece)) {
        m_part = ePart::Stopped;
        return size;
    }
    if (m_part == ePart::CloseBody)
        return piece;
    m_remaining -= piece;
    if (m_remaining == 0)
        m_part = m_part == ePart::ChunkData ? ePart::ChunkDataEnd : ePart::Done;
    return piece;
}

void CHttpResponseReader::OnLine(const std::string& line)
{
    switch (m_part) {
    case ePart::StatusLine:
        OnStatusLine(line);
        break;
    case ePart::Fields:
        if (line.empty())
            OnHeadEnd();
        else
            OnField(line);
        break;
    case ePart::ChunkSize:
        OnChunkSize(line);
        break;
    case ePart::ChunkDataEnd:
        // Any text here means the chunk carried more bytes than its size line said.
        if (!line.empty())
            Fail("a chunk longer than its size");
        else
            m_part = ePart::ChunkSize;
        break;
    case ePart::Trailer:
        // The trailer's fields say nothing the body needs.
        if (line.empty())
            m_part = ePart::Done;
        break;
    default:
        break;
    }
}

void CHttpResponseReader::OnStatusLine(const std::string& line)
{
    // "HTTP/1.1 200 OK": the version, a space, three digits, and the reason
    // (which may be missing) after a space.
    const std::string_view text = line;
    // "HTTP/1.1 404" is exactly 12 characters and passes; "HTTP/1.1 2000 X" fails because text[12]
    // is '0', not a space.
    const bool versionRead = text.size() >= 12 && text.starts_with("HTTP/1.") && text[7] >= '0' && text[7] <= '9' &&
                             text[8] == ' ' && (text.size() == 12 || text[12] == ' ');
    int32_t status = 0;
    const char* digits = text.data() + 9;
    // When the version check fails, from_chars is not called, so no digits beyond a short line are
    // read.
    const auto [end, error] = versionRead ? std::from_chars(digits, digits + 3, status)
                                          : std::from_chars_result{digits, std::errc::invalid_argument};
    if (error != std::errc() || end != digits + 3 || status < 100) {
        Fail("a malformed status line");
        return;
    }
    // Resetting here drops the fields of any interim head that came before.
    m_head = CServiceReplyHead();
    m_head.status = status;
    m_part = ePart::Fields;
}

void CHttpResponseReader::OnField(const std::string& line)
{
    const std::string_view text = line;
    // A line that goes on the one before is an old form no service needs.
    const size_t colon = text.find(':');
    // Only the part before the first colon must be a token; the value may hold further colons.
    if (colon == 0 || colon == std::string_view::npos ||
        !std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), IsTokenCharacter)) {
        Fail("a malformed header field");
        return;
    }
    m_head.fields.emplace_back(std::string(text.substr(0, colon)),
                               std::string(TrimServiceReplyValue(text.substr(colon + 1))));
}

void CHttpResponseReader::OnHeadEnd()
{
    // Each head, interim or final, gets its own kMaxHeadBytes, and so does the trailer that may
    // follow.
    m_sectionBytes = 0;
    if (m_head.status == 101) {
        Fail("a switch of protocols");
        return;
    }
    if (m_head.status < 200) {
        // An interim answer: the final one follows.
        m_part = ePart::StatusLine;
        return;
    }
    // When the handler refuses, no framing is chosen and no body byte is read.
    if (!m_handlers.head(m_head)) {
        m_part = ePart::Stopped;
        return;
    }
    FrameBody();
}

void CHttpResponseReader::FrameBody()
{
    // 204 and 304 carry no body, whatever their fields say.
    if (m_head.status == 204 || m_head.status == 304) {
        m_part = ePart::Done;
        return;
    }
    const std::vector<std::string_view> codings = ServiceReplyFieldValues(m_head, "transfer-encoding");
    // When Transfer-Encoding is present, any Content-Length is not read.
    if (!codings.empty()) {
        // The request asks for the bytes as stored: chunks are the only
        // transfer coding taken.
        if (!std::all_of(codings.begin(), codings.end(), IsChunked)) {
            Fail("a transfer coding other than chunked");
            return;
        }
        m_part = ePart::ChunkSize;
        return;
    }
    int64_t length = -1;
    if (!ReadServiceReplyLength(m_head, length)) {
        Fail("an unreadable length");
        return;
    }
    // -1 means that no length was announced, so the body runs to the close.
    if (length < 0) {
        m_part = ePart::CloseBody;
        return;
    }
    m_remaining = static_cast<uint64_t>(length);
    m_part = length == 0 ? ePart::Done : ePart::LengthBody;
}

void CHttpResponseReader::OnChunkSize(const std::string& line)
{
    // Hexadecimal digits, then perhaps spaces and extensions after ';'.
    std::string_view text = line;
    // find_first_not_of gives npos for a line of hex digits only; the min turns that into the
    // line's length.
    const size_t digitsEnd = std::min(text.find_first_not_of("0123456789abcdefABCDEF"), text.size());
    const std::string_view rest = TrimServiceReplyValue(text.substr(digitsEnd));
    uint64_t size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + digitsEnd, size, 16);
    // At most 15 hex digits keeps the size below 2^60, so it cannot overflow uint64_t. "1a;x=y"
    // gives 26 with the extension ignored, while "1a x" is refused because its rest does not start
    // with ';'.
    if (digitsEnd == 0 || digitsEnd > 15 || error != std::errc() || end != text.data() + digitsEnd ||
        (!rest.empty() && rest.front() != ';')) {
        Fail("a malformed chunk size");
        return;
    }
    m_remaining = size;
    // A size of 0 marks the last chunk, after which the trailer follows.
    m_part = size == 0 ? ePart::Trailer : ePart::ChunkData;
}

void CHttpResponseReader::Fail(std::string reason)
{
    m_part = ePart::Failed;
    m_failure = std::move(reason);
}
