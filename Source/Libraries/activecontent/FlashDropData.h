// CFlashDropData: the "dnddata" text a movie is handed for one gallery item
// dropped on it, by the kind of content the movie asked for: the names of
// the copies placed in the movie's resources folder (a picture, a movie or
// video, the item itself) as "folder/file", or the item's text or ink. Text
// is escaped, so that the element stays well-formed whatever the item says.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"

class IORVELXMLWriter;
class ITempFileManager;

class CFlashDropData
{
public:
    // dropType is the kind the movie asked for; resources the movie's
    // resources folder, named folderName beside the movie (empty when the
    // movie has no file); the working folder unpacks what the item holds.
    CFlashDropData(const CAtlString& dropType, const COrvelDirectoryPath& resources, const CAtlString& folderName,
                   ITempFileManager* manager);

    // The text for the item in data and the name of the kind it carries in
    // kind. E_FAIL without a resources folder; an item that does not hold
    // the ink, text or movie asked for fails as its reading did.
    [[nodiscard]] HRESULT Make(const COrvelFilePath& item, CAtlString& data, CAtlString& kind);

private:
    // The parts of the element, in order. Each answers the failure of its
    // reading, which ends the drop; what the writer fails is kept in
    // m_written.
    [[nodiscard]] HRESULT WritePicture(const COrvelFilePath& item, IORVELXMLWriter* writer, CAtlString& kind);
    [[nodiscard]] HRESULT WriteInk(const COrvelFilePath& item, IORVELXMLWriter* writer, CAtlString& kind);
    [[nodiscard]] HRESULT WriteText(const COrvelFilePath& item, IORVELXMLWriter* writer, CAtlString& kind);
    [[nodiscard]] HRESULT WriteMovie(const COrvelFilePath& item, IORVELXMLWriter* writer, CAtlString& kind);
    [[nodiscard]] HRESULT WriteItemCopy(const COrvelFilePath& item, IORVELXMLWriter* writer, CAtlString& kind);
    bool Asks(const char16_t* name) const;
    // The text naming a file of the resources folder as the movie reads it:
    // the folder's name, "/" and the file's name.
    CAtlStringA ResourceText(const COrvelFilePath& file) const;

    CAtlString m_strDropType;
    COrvelDirectoryPath m_Resources;
    CAtlString m_strFolderName;
    ITempFileManager* m_pTempFileManager;
    HRESULT m_written = S_OK;
};
