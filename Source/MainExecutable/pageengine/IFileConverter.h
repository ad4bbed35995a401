// IFileConverter: how the import of outside files asks for a sound or video
// file to be turned into a form pages embed, or an older document or
// gallery file into a current one. The main program implements it with
// its companion programs; the engine only asks.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

class IFileConverter
{
public:
    virtual ~IFileConverter() = default;
    // Converts source into destination, whose extension chooses the
    // form; true when the destination was produced.
    virtual bool ConvertFile(const COrvelFilePath& source, const COrvelFilePath& destination) = 0;
    // Tells the user that some media files could not go onto the page and
    // were attached instead; answers 0 without waiting for the user.
    virtual HRESULT ShowUnsupportedConversionDialog() = 0;
};
