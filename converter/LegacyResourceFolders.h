// CLegacyResourceFolders: where a 9.x import puts the files it takes out of
// the document, and the map from the document's references to them. Base64
// pictures, sounds, videos and attachments become numbered files of their
// folders, resource blocks are unpacked into "videos" or a folder of
// "flash" of their own, and each is recorded under the identifier or the
// reference the pages use, as a path relative to the package folder.
//
// A name taken from the document (an attachment's "Name") becomes a file
// name only as one plain name inside its folder, so nothing the document
// says can reach outside the folder.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/ResultCodes.h"

#include <map>
#include <string>

class TiXmlElement;

namespace ZRK {

// What a resource block carries for the page that shows its movie.
struct tagMOVIE_PAGES
{
    CAtlString help;
    CAtlString about;
    // The block's object text: its UTF-8 bytes one to a unit.
    CAtlString objectText;
};

class CLegacyResourceFolders
{
public:
    CLegacyResourceFolders(const COrvelDirectoryPath& document, const COrvelDirectoryPath& images,
                           const COrvelDirectoryPath& sounds, const COrvelDirectoryPath& videos,
                           const COrvelDirectoryPath& attachments, const COrvelDirectoryPath& annotationMetadata);

    // The next numbered file for a base64 attribute the reader may write
    // straight into a file: an attachment's "data", a "defs" picture, video
    // or sound; false for any other attribute.
    bool FileForBase64(const std::string& path, const std::string& element, const std::string& attribute,
                       COrvelFilePath* file);
    // Renames the attachment file after the plain file-name part of its
    // "Name" ("name(2).ext" when that is taken) and gives the stored file
    // name; a name that is no plain name leaves the file as it is.
    std::string StoreAttachment(const COrvelFilePath& file, const CAtlString* name);
    // Records a "defs" file under its "id"; a picture without an extension
    // gets the one its bytes call for, and mediaType its type.
    void MapResource(const COrvelFilePath& file, const std::string& element, CAtlArray<CAtlStringA>& names,
                     CAtlArray<CAtlStringA>& values, CAtlString& mediaType);
    // The next picture (sound) of a page attribute: decoded into its folder
    // when the value is base64 data, and its relative path given; empty
    // when the value holds no data (the number is used all the same).
    std::string TakeInlinePicture(const std::string& value, CAtlString& mediaType);
    std::string TakeInlineSound(const std::string& value);
    // The token of the last sound taken.
    CAtlStringA LastSoundToken() const;
    // The relative path recorded for a reference; false when there is none.
    bool Resolve(const std::string& reference, std::string& relative) const;
    // Unpacks a resource block's movie and records it under its references.
    HRESULT UnpackMovieBlock(TiXmlElement* block, tagMOVIE_PAGES& pages);

    // The files the package's manifest lists.
    void ListPackageFiles(CAtlArray<COrvelFilePath>& images, CAtlArray<COrvelFilePath>& sounds,
                          CAtlArray<COrvelFilePath>& videos, CAtlArray<COrvelFilePath>& objectMetadata,
                          CAtlArray<COrvelFilePath>& flash) const;
    const COrvelDirectoryPath& GetDocumentFolder() const { return m_document; }
    const COrvelDirectoryPath& GetImagesFolder() const { return m_images; }

private:
    COrvelDirectoryPath m_document;
    COrvelDirectoryPath m_images;
    COrvelDirectoryPath m_sounds;
    COrvelDirectoryPath m_videos;
    COrvelDirectoryPath m_attachments;
    COrvelDirectoryPath m_flash;
    COrvelDirectoryPath m_annotationMetadata;

    int m_videoCount = 0;
    int m_soundCount = 0;
    int m_imageCount = 0;
    int m_attachmentCount = 0;

    // Resource identifier or relative path -> path relative to the folder.
    std::map<std::string, std::string> m_resources;
    // The next "(n)" to try for a name already taken, so that many
    // attachments of one name stay cheap.
    std::map<std::u16string, int> m_nextDuplicate;
};

// The extension (".png", ".gif", ".flv", ".jpeg") of the picture file by
// its first bytes, with its media type; empty, the media type left alone,
// for a file that cannot be read.
CAtlString GetImageFileType(const COrvelFilePath& file, CAtlString& mediaType);

// The file-name part of a name from a document, when it is one plain name.
bool PlainFileNamePart(const CAtlString& name, CAtlString& part);

} // namespace ZRK
