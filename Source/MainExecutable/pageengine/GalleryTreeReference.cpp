/*
 * Builds and parses folder-drag references of the form "<process>:<identifier>". The writer puts
 * the decimal process number before the UTF-8 identifier. The reader rejects oversized text, a
 * missing colon or one at either end, non-digit or out-of-range process numbers, and any process
 * but the expected one. It also rejects NUL bytes and malformed UTF-8 in the identifier, and only
 * after all that assigns the output. The getpid overloads supply the current process on both
 * sides.
 */
#include "pageengine/GalleryTreeReference.h"

#include "Base/Utf8Text.h"
#include "foundation/FilePathText.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>

std::string WriteGalleryTreeReference(const CAtlString& folderIdentifier)
{
    return WriteGalleryTreeReference(static_cast<long>(::getpid()), folderIdentifier);
}

std::string WriteGalleryTreeReference(long processId, const CAtlString& folderIdentifier)
{
    if (folderIdentifier.IsEmpty())
        return std::string();
    // For example, process 4242 and identifier "A" give "4242:A".
    return std::to_string(processId) + ":" + FilePathText::ToUtf8(folderIdentifier);
}

bool ReadGalleryTreeReference(std::string_view text, CAtlString& folderIdentifier)
{
    return ReadGalleryTreeReference(text, static_cast<long>(::getpid()), folderIdentifier);
}

bool ReadGalleryTreeReference(std::string_view text, long ownProcessId, CAtlString& folderIdentifier)
{
    if (text.size() > kMaxGalleryTreeReferenceBytes)
        return false;
    const size_t colon = text.find(':');
    // A colon first means no process digits; a colon last means an empty identifier.
    if (colon == 0 || colon == std::string_view::npos || colon + 1 == text.size())
        return false;
    // The process number in plain decimal digits, nothing else.
    const std::string_view digits = text.substr(0, colon);
    // Checking digits first rejects signs and spaces that from_chars would otherwise treat
    // specially.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    long process = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), process);
    // A number too large for long fails here as an error from from_chars.
    if (error != std::errc() || end != digits.data() + digits.size() || process != ownProcessId)
        return false;
    const std::string_view identifier = text.substr(colon + 1);
    if (identifier.find('\0') != std::string_view::npos || !Utf8Text::IsWellFormed(identifier))
        return false;
    const std::u16string units = FilePathText::FromUtf8(identifier);
    folderIdentifier = CAtlString(units.c_str(), static_cast<int>(units.size()));
    return true;
}
