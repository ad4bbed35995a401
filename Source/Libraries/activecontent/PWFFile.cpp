/*
 * Writes the name of the movie to start, as UTF-8, into the starting file of an unpacked block's
 * folder.
 */
#include "activecontent/PWFFile.h"

#include "foundation/AtlStringA.h"
#include "foundation/FileManipulator.h"

HRESULT CreatePWFFile(const COrvelFilePath&, const COrvelDirectoryPath& folder, const CAtlString& movieName)
{
    const COrvelFilePath file = folder.CreateFilePath(u"startingfile.txt");
    // An empty path from the folder gives E_INVALIDARG, and nothing is written.
    if (file.IsEmptyPath())
        return E_INVALIDARG;
    const CAtlStringA text = MakeUTF8StringFromUnicodeString(movieName);
    // The length is the UTF-8 byte count, so a name with non-ASCII characters is written whole.
    return CFileManipulator::WriteAsciiStringToFile(file, text.GetString(), static_cast<DWORD>(text.GetLength()));
}
