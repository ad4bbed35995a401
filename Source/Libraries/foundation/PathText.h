// Views of the engine's strings as standard string views and back, for the
// path code that works on UTF-16 units directly.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"

#include <string>
#include <string_view>

namespace PathText {

inline std::u16string_view View(const CAtlString& s)
{
    return {s.GetString(), size_t(s.GetLength())};
}
inline CAtlString Str(std::u16string_view v)
{
    return CAtlString(v.data(), int(v.size()));
}
inline CAtlStringA StrA(std::string_view v)
{
    return CAtlStringA(v.data(), int(v.size()));
}

} // namespace PathText
