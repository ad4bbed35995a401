// The seven document type names the document's load step understands, and
// the program's own map from file extensions to them, which stands in for
// the type declarations a desktop would read from the application's
// description. The document controller routes by the collection and item
// extensions before any type is chosen.
#pragma once

#include <QString>

namespace DocumentTypes {

inline const QString kVantricaFile = QStringLiteral("ORVEL Vantrica File");
inline const QString kPWLFile = QStringLiteral("ORVEL Vantrica PWL File");
inline const QString kZRKFile = QStringLiteral("ORVEL Vantrica ZRK File");
inline const QString kGalleryFile = QStringLiteral("ORVEL Vantrica Gallery File");
inline const QString kCollection = QStringLiteral("ORVEL Vantrica Collection");
inline const QString kGalleryItemFile = QStringLiteral("ORVEL Vantrica Gallery Item File");
inline const QString kContentFile = QStringLiteral("ORVEL Vantrica Content File");

// True for one of the seven names.
bool IsKnownTypeName(const QString& typeName);
// The type name of a path by its extension without regard to case; empty
// for an extension that names none of the seven types (or none at all).
QString TypeNameForPath(const QString& path);
// The path's extension with its dot (".Gallery"), as the engine's path value
// gives it; empty when there is none.
QString DottedExtension(const QString& path);

// Extensions (with the dot, any case) that the controller sends into an
// open document: gallery collections and single gallery items.
bool IsCollectionExtension(const QString& dottedExtension);
bool IsItemExtension(const QString& dottedExtension);

} // namespace DocumentTypes
