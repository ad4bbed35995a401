/*
 * Builds and parses the open request that a second start sends to the running copy. Encoding
 * writes the magic, the path count and the length-prefixed paths without checking them. Decoding
 * checks the bytes as they arrive, so a partial buffer can be told apart from a bad one. Before it
 * hands out any paths, it enforces the limits on count and length, well-formed UTF-8, no NUL byte
 * and absolute paths.
 */
#include "instance/OpenRequest.h"

#include "Base/Utf8Text.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::string_view kMagic = "VOP1";

void AppendBigEndian(std::string& data, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        data.push_back(static_cast<char>((value >> shift) & 0xFF));
}

bool ReadBigEndian(std::string_view data, size_t& offset, uint32_t* value)
{
    // Callers keep offset at most data.size(), so this subtraction cannot wrap.
    if (data.size() - offset < 4)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data() + offset);
    *value = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
    offset += 4;
    return true;
}

} // namespace

std::string EncodeOpenRequest(const std::vector<std::string>& paths)
{
    std::string data(kMagic);
    AppendBigEndian(data, static_cast<uint32_t>(paths.size()));
    for (const std::string& path : paths) {
        AppendBigEndian(data, static_cast<uint32_t>(path.size()));
        data += path;
    }
    return data;
}

eOpenRequest DecodeOpenRequest(std::string_view data, std::vector<std::string>* paths)
{
    const size_t known = std::min(data.size(), kMagic.size());
    // Only the bytes received so far are compared, so "VO" is Incomplete while "VX" is refused at
    // once.
    if (data.substr(0, known) != kMagic.substr(0, known))
        return eOpenRequest::Invalid;
    if (data.size() < kMagic.size())
        return eOpenRequest::Incomplete;
    size_t offset = kMagic.size();
    uint32_t count = 0;
    if (!ReadBigEndian(data, offset, &count))
        return eOpenRequest::Incomplete;
    // The count is checked before any path is read, so an oversized count is refused without
    // waiting for more data.
    if (count > static_cast<uint32_t>(kOpenRequestMaxPaths))
        return eOpenRequest::Invalid;
    std::vector<std::string> result;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t length = 0;
        if (!ReadBigEndian(data, offset, &length))
            return eOpenRequest::Incomplete;
        // An empty path is refused here, which also lets path.front() below rely on a non-empty
        // view.
        if (length == 0 || length > static_cast<uint32_t>(kOpenRequestMaxPathBytes))
            return eOpenRequest::Invalid;
        // A length of 10 with 6 bytes left after offset asks for more data rather than refusing.
        if (data.size() - offset < length)
            return eOpenRequest::Incomplete;
        const std::string_view path = data.substr(offset, length);
        offset += length;
        // A path is opened as given: it must name a place on its own, not
        // one relative to wherever the running copy happens to be, and
        // carry no byte that no file name holds.
        if (path.find('\0') != std::string_view::npos || !Utf8Text::IsWellFormed(path) || path.front() != '/')
            return eOpenRequest::Invalid;
        result.emplace_back(path);
    }
    // Bytes left after the last path make the whole request Invalid rather than Complete.
    if (offset != data.size())
        return eOpenRequest::Invalid;
    // paths may be null, which checks a request without keeping it; on every other outcome it is
    // untouched.
    if (paths != nullptr)
        *paths = std::move(result);
    return eOpenRequest::Complete;
}
