// The conversions between the engine's strings and the standard library's
// that the 9.x import works with: it matches element paths and names as
// std::string and hands them back to the reader as CAtlStringA.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/FilePathText.h"

#include <string>

namespace ZRK::ImportText {

inline std::string S(const CAtlStringA& text)
{
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

inline CAtlStringA A(const std::string& text)
{
    return CAtlStringA(text.data(), static_cast<int>(text.size()));
}

inline std::string Utf8(const CAtlString& text)
{
    return FilePathText::ToUtf8(text);
}

} // namespace ZRK::ImportText
