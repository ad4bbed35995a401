#include "annotations/InlineData.h"

#include "foundation/Base64.h"
#include "foundation/Base64Conversions.h"
#include "foundation/FileManipulator.h"
#include "foundation/ORVELXMLWriter.h"

#include <cstring>
#include <memory>

namespace {
constexpr char kPrefix[] = "data:;base64,";
static_assert(sizeof kPrefix - 1 == kBase64PrefixLength);
} // namespace

bool HasBase64Prefix(const char* text)
{
    return text != nullptr && std::strncmp(text, kPrefix, kBase64PrefixLength) == 0;
}

HRESULT AddBase64hrefToElement(const CAtlString& path, const char* name, IORVELXMLWriter* writer)
{
    if (writer == nullptr)
        return E_POINTER;
    const COrvelFilePath file(path);
    if (!file.FileExists() || file.IsDirectory())
        return E_INVALIDARG;
    BYTE* buffer = nullptr;
    const DWORD length = CFileManipulator::ReadFileIntoBuffer(file, &buffer);
    const std::unique_ptr<BYTE[]> owned(buffer);
    if (length == 0 && file.GetFileSize() != 0)
        return E_INVALIDARG;
    return writer->WriteBase64Attribute(name, owned.get(), length);
}

CAtlString GuessInlineDataExtension(const BYTE* bytes, DWORD count)
{
    auto at = [&](DWORD offset, const char* signature) {
        return count >= offset + 3 && std::memcmp(bytes + offset, signature, 3) == 0;
    };
    if (at(1, "PNG"))
        return CAtlString(u".png");
    if (at(0, "FWS"))
        return CAtlString(u".swf");
    if (at(0, "FLV"))
        return CAtlString(u".flv");
    if (at(0, "GIF"))
        return CAtlString(u".gif");
    return CAtlString(u".jpeg");
}

HRESULT CreateTempFileFromBase64Bytes(const char* data, LONG length, COrvelFilePath* path, const CAtlString& extension)
{
    if (path == nullptr || length < kBase64PrefixLength || !HasBase64Prefix(data))
        return E_INVALIDARG;
    // The length comes with the text: it must not reach past the text's end
    // nor ask for more than an inline value may hold, so that no file is made
    // and nothing is read on a length the data do not back.
    const LONG characters = length - kBase64PrefixLength;
    if (characters > kMaxInlineDataCharacters || std::memchr(data, 0, static_cast<size_t>(length)) != nullptr)
        return E_INVALIDARG;
    const char* text = data + kBase64PrefixLength;

    CAtlString suffix = extension;
    if (suffix.IsEmpty()) {
        // The first 8 characters hold the first 6 bytes, enough for every
        // signature that is looked for.
        BYTE head[6] = {};
        DWORD count = 0;
        const DWORD sniff = characters < 8 ? static_cast<DWORD>(characters) & ~3u : 8u;
        if (decode64(text, sniff, head, &count) == 0)
            count = 0;
        suffix = GuessInlineDataExtension(head, count);
    }
    *path = COrvelFilePath::CreateTempFileName(suffix, CAtlString(u"ZRKTemp"));
    if (path->IsEmptyPath())
        return E_FAIL;
    return decode64ToFile(*path, text, static_cast<DWORD>(characters));
}
