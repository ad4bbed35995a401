// The one conversion between the engine's UTF-16 strings and Qt's. Both hold
// the same UTF-16 units, so nothing is lost either way.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"

#include <QString>

inline QString QStringFromAtl(const CAtlString& text)
{
    return QString::fromUtf16(text.GetString(), text.GetLength());
}

// A path as the engine spells it.
inline QString QStringFromAtl(const COrvelFilePath& path)
{
    return QStringFromAtl(path.GetFilePathString());
}

inline CAtlString AtlStringFromQ(const QString& text)
{
    return CAtlString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(text.size()));
}
