#include "foundation/FilePathText.h"

#include <unicode/ustring.h>

#include <limits>

namespace FilePathText {

std::string ToUtf8(const char16_t* units, size_t count)
{
    if (!units || count == 0 || count > size_t(std::numeric_limits<int32_t>::max() / 3))
        return {};
    std::string out(count * 3, '\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), int32_t(out.size()), &written, units, int32_t(count), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    out.resize(size_t(written));
    return out;
}

std::string ToUtf8(const char16_t* zeroTerminated)
{
    if (!zeroTerminated)
        return {};
    return ToUtf8(zeroTerminated, std::char_traits<char16_t>::length(zeroTerminated));
}

std::u16string FromUtf8(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() > size_t(std::numeric_limits<int32_t>::max()))
        return {};
    std::u16string out(bytes.size(), u'\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), int32_t(out.size()), &written, bytes.data(), int32_t(bytes.size()), 0xFFFD,
                         nullptr, &status);
    if (U_FAILURE(status))
        return {};
    out.resize(size_t(written));
    return out;
}

bool IsUtf8(std::string_view bytes)
{
    if (bytes.size() > size_t(std::numeric_limits<int32_t>::max()))
        return false;
    int32_t needed = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(nullptr, 0, &needed, bytes.data(), int32_t(bytes.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

} // namespace FilePathText
