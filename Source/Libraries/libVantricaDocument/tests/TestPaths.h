// Paths and texts of the document layer as the tests build and compare them.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

#include <string>

inline COrvelFilePath PathOf(const std::u16string& path)
{
    return COrvelFilePath(CAtlString(path.c_str()));
}

inline std::u16string Text(const CAtlString& text)
{
    return std::u16string(text.GetString(), static_cast<size_t>(text.GetLength()));
}
