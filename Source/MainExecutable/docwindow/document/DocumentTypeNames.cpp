/*
 * Maps a path's extension to one of the seven document type names, without regard to case, and
 * tells whether an extension is a collection or an item. Every comparison uses the dotted
 * extension that the engine's path value gives, so callers pass ".Gallery", with the dot.
 */
#include "docwindow/document/DocumentTypeNames.h"

#include "shell/QtText.h"

#include "foundation/OrvelFilePath.h"

#include <array>
#include <utility>

namespace DocumentTypes {

namespace {

// Compares the extension with each literal, ignoring case. It answers false when nothing matches,
// and for an empty list.
bool IsOneOf(const QString& extension, std::initializer_list<const char*> list)
{
    for (const char* candidate : list)
        if (extension.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool IsKnownTypeName(const QString& typeName)
{
    for (const QString* name :
         {&kVantricaFile, &kPWLFile, &kZRKFile, &kGalleryFile, &kCollection, &kGalleryItemFile, &kContentFile})
        if (typeName == *name)
            return true;
    return false;
}

QString DottedExtension(const QString& path)
{
    return QStringFromAtl(COrvelFilePath(AtlStringFromQ(path)).GetFileExtension());
}

QString TypeNameForPath(const QString& path)
{
    // Some types have two extensions: ".zip" reads as a gallery file, and ".pwt" is a content file
    // like ".pwg". The array size of 9 must equal the number of entries listed.
    static const std::array<std::pair<const char*, const QString*>, 9> map = {{
        {".vantrica", &kVantricaFile},
        {".pwl", &kPWLFile},
        {".zrk", &kZRKFile},
        {".gallery", &kGalleryFile},
        {".zip", &kGalleryFile},
        {".pwc", &kCollection},
        {".galleryitem", &kGalleryItemFile},
        {".pwg", &kContentFile},
        {".pwt", &kContentFile},
    }};
    // For "Photos.ZIP" the extension is ".ZIP", which matches ".zip" ignoring case, so the answer
    // is the gallery file type; "notes.txt" finds nothing and answers an empty string.
    const QString extension = DottedExtension(path);
    for (const auto& [candidate, name] : map)
        if (extension.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
            return *name;
    return QString();
}

bool IsCollectionExtension(const QString& dottedExtension)
{
    return IsOneOf(dottedExtension, {".gallery", ".zip", ".pwc"});
}

bool IsItemExtension(const QString& dottedExtension)
{
    return IsOneOf(dottedExtension, {".galleryitem", ".pwg", ".pwt"});
}

} // namespace DocumentTypes
