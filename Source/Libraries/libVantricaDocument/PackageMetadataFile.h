// CPackageMetadataFile: "metadata.xml", the learning-object metadata at the
// root of every package this program writes, which names the package's
// format and title, with a fresh identifier and the time it was made.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

#include <string>

class IORVELXMLWriter;

class CPackageMetadataFile
{
public:
    // A fresh identifier and the current local time; the write's code when
    // the file cannot be written (it is replaced whole).
    [[nodiscard]] static HRESULT Write(const COrvelFilePath& target, const CAtlString& format, const CAtlString& title);
    // The metadata's bytes for the given identifier URI and creation time;
    // empty when they cannot be made.
    static std::string Text(const CAtlString& format, const CAtlString& title, const char* identifier,
                            const char* creationTime);
    // The "lom:metaMetadata" block every metadata record opens with: the
    // schema's identifier and the two schema names. The first failure.
    static HRESULT WriteLomMetaMetadata(IORVELXMLWriter* writer);
    // "http://" host "/randomid?id=" and a new upper-case UUID.
    static std::string MakeRandomIdentifier();
    // The current local time as "%d-%02d-%02dT%02d:%02d:%02d".
    static std::string MakeCreationTime();
};
