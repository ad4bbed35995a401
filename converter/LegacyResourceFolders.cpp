/*
 * Places the resources of a legacy document into folders for images, sounds, videos, attachments
 * and flash, and keeps a map from the references used in the document to the relative paths of the
 * stored files. FileForBase64 and the inline Take methods choose numbered file names from per-kind
 * counters. MapResource, TakeInlinePicture, TakeInlineSound and UnpackMovieBlock add map entries,
 * and Resolve looks them up. Images stored without an extension are renamed from their first
 * bytes, which also sets the media type. ListPackageFiles then gathers what the folders hold.
 */
#include "converter/LegacyResourceFolders.h"

#include "converter/ImportText.h"
#include "converter/PWFParser.h"
#include "drawing/GifCodec.h"
#include "foundation/Base64Conversions.h"
#include "foundation/Check.h"
#include "foundation/CompressedFile.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/SubDirectory.h"
#include "foundation/WholeFile.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <cstdio>
#include <vector>

namespace ZRK {

using ImportText::A;
using ImportText::S;
using ImportText::Utf8;

namespace {

// The reason given to IgnoreResult wherever the result of decode64ToFile is dropped.
constexpr const char* kDamagedFileShowsMissing = "an embedded file that cannot be decoded shows as a missing file";

// Whether the GIF file holds two frames or more, as the picture loader would
// find them; only the frames' delays are read, no pixels are kept, and the
// file needs no ".gif" name (one being named has none yet).
bool HasFrames(const COrvelFilePath& file)
{
    std::vector<BYTE> bytes;
    std::vector<uint32_t> delays;
    return WholeFile::ReadAtMost(FilePathText::ToUtf8(file), bytes, nMaxDecompressedFileSize_G) &&
           KXImageCodecs::Gif::ReadAnimationDelays(bytes, delays);
}

// The picture renamed with the extension its bytes call for; the file as it
// was when the kind is unknown or the rename fails.
COrvelFilePath NamedByImageType(const COrvelFilePath& file, CAtlString& mediaType)
{
    // GetImageFileType gives an empty extension only when the file cannot be opened, so that is
    // the only case left under its old name.
    const CAtlString extension = GetImageFileType(file, mediaType);
    if (extension.IsEmpty())
        return file;
    COrvelFilePath named = file;
    named.RenameFileExtension(extension);
    // If the move fails, the caller keeps using the old path.
    return CFileManipulator::MoveFileTo(file, named) ? named : file;
}

// The base64 data of an attribute value ("...base64,DATA"); false when the
// value holds none.
bool Base64Data(const std::string& value, std::string& data)
{
    // There must be some text before the marker. For example, "x;base64,AAAA" gives "AAAA", while
    // a value that starts with "base64," gives false.
    const size_t mark = value.find("base64,");
    if (mark == std::string::npos || mark == 0)
        return false;
    data = value.substr(mark + 7);
    return true;
}

} // namespace

CAtlString GetImageFileType(const COrvelFilePath& file, CAtlString& mediaType)
{
    FILE* in = CFileManipulator::OpenFile(file, "rb");
    if (in == nullptr)
        return CAtlString();
    // At most 10 bytes are read, and each check below needs the three bytes it compares to have
    // been read.
    unsigned char head[10] = {};
    const size_t read = std::fread(head, 1, sizeof head, in);
    std::fclose(in);
    const auto at = [&](size_t from, const char* text) {
        return read >= from + 3 && head[from] == text[0] && head[from + 1] == text[1] && head[from + 2] == text[2];
    };
    // The PNG signature carries the letters PNG at offset 1, after one leading byte.
    if (at(1, "PNG")) {
        mediaType = u"image/png";
        return u".png";
    }
    if (at(0, "GIF")) {
        mediaType = u"image/gif";
        // A GIF with two frames or more gets the animation media type instead.
        if (HasFrames(file))
            mediaType = u"image/gif;x-quelbrix-vantrica-animation=yes";
        return u".gif";
    }
    if (at(0, "FLV")) {
        mediaType = u"flv-application/octet-stream";
        return u".flv";
    }
    // Any other content is taken to be JPEG, so an open file always gets an extension.
    mediaType = u"image/jpeg";
    return u".jpeg";
}

bool PlainFileNamePart(const CAtlString& name, CAtlString& part)
{
    CAtlString unified = name;
    // Backslashes count as separators too, so "a\b\c.txt" and "a/b/c.txt" both give "c.txt". The
    // result is whatever IsPlainPathName says of that last part.
    unified.Replace(u'\\', u'/');
    const int slash = unified.ReverseFind(u'/');
    part = slash >= 0 ? unified.Mid(slash + 1) : unified;
    return IsPlainPathName(part);
}

CLegacyResourceFolders::CLegacyResourceFolders(const COrvelDirectoryPath& document, const COrvelDirectoryPath& images,
                                               const COrvelDirectoryPath& sounds, const COrvelDirectoryPath& videos,
                                               const COrvelDirectoryPath& attachments,
                                               const COrvelDirectoryPath& annotationMetadata)
    : m_document(document), m_images(images), m_sounds(sounds), m_videos(videos), m_attachments(attachments),
      m_flash(SubDirectory(document, u"flash")), m_annotationMetadata(annotationMetadata)
{}

bool CLegacyResourceFolders::FileForBase64(const std::string& path, const std::string& element,
                                           const std::string& attribute, COrvelFilePath* file)
{
    COrvelDirectoryPath folder;
    CAtlString name;
    // Each recognised kind advances its own counter, so names run image1, image2 and so on.
    // Attachments and images get no extension here, while videos and sounds get ".flv" and ".mp3".
    // Any other combination of path, element and attribute returns false and creates nothing.
    if (path == "/pwl/files" && element == "att" && attribute == "data") {
        folder = m_attachments;
        name.Format(u"attachment%i", ++m_attachmentCount);
    } else if (path == "/pwl/defs" && attribute == "xlink:href" && element == "image") {
        folder = m_images;
        name.Format(u"image%i", ++m_imageCount);
    } else if (path == "/pwl/defs" && attribute == "xlink:href" && element == "flv") {
        folder = m_videos;
        name.Format(u"video%i.flv", ++m_videoCount);
    } else if (path == "/pwl/defs" && attribute == "xlink:href" && element == "mp3") {
        folder = m_sounds;
        name.Format(u"sound%i.mp3", ++m_soundCount);
    } else {
        return false;
    }
    // The folder is created before the path is made, so the caller can write to it straight away.
    CDirectoryManipulator::CreateDirectory(folder);
    *file = folder.CreateFilePath(name);
    return true;
}

std::string CLegacyResourceFolders::StoreAttachment(const COrvelFilePath& file, const CAtlString* name)
{
    CAtlString plain;
    // A name that is no plain file name leaves the file under its own.
    if (name == nullptr || !PlainFileNamePart(*name, plain))
        return Utf8(file.GetFileName());
    COrvelFilePath target = m_attachments.CreateFilePath(plain);
    // A taken name gets a number added: "a.txt" becomes "a(1).txt", then "a(2).txt".
    // m_nextDuplicate remembers the last number for each plain name, so the next clash starts
    // after it.
    if (target.FileExists()) {
        const COrvelFilePath named(plain);
        const CAtlString base = named.GetBaseFileName();
        const CAtlString extension = named.GetFileExtension();
        int& next = m_nextDuplicate[FilePathText::ToU16(plain)];
        do {
            CAtlString numbered;
            numbered.Format(u"%s(%i)%s", base.GetString(), ++next, extension.GetString());
            target = m_attachments.CreateFilePath(numbered);
        } while (!target.IsEmptyPath() && target.FileExists());
    }
    // If no path can be made or the move fails, the file stays under the name it was given by
    // FileForBase64.
    if (target.IsEmptyPath() || !CFileManipulator::MoveFileTo(file, target))
        return Utf8(file.GetFileName());
    return Utf8(target.GetFileName());
}

void CLegacyResourceFolders::MapResource(const COrvelFilePath& file, const std::string& element,
                                         CAtlArray<CAtlStringA>& names, CAtlArray<CAtlStringA>& values,
                                         CAtlString& mediaType)
{
    // Only images without an extension are renamed by type, and that renaming is also what sets
    // mediaType.
    const COrvelFilePath stored =
        element == "image" && file.GetFileExtension().IsEmpty() ? NamedByImageType(file, mediaType) : file;
    const std::string relative =
        Utf8(stored.GetDirectoryPath().GetLastDirectoryName()) + "/" + Utf8(stored.GetFileName());
    // Every attribute named "id" maps its value to the stored file's "folder/file" path. If
    // several are present, each gets the same path.
    for (size_t i = 0; i < names.GetCount(); ++i)
        if (S(names[i]) == "id")
            m_resources[S(values[i])] = relative;
}

std::string CLegacyResourceFolders::TakeInlinePicture(const std::string& value, CAtlString& mediaType)
{
    // The counter advances before the value is checked, so a value without data still uses up a
    // number.
    ++m_imageCount;
    std::string data;
    if (!Base64Data(value, data))
        return std::string();
    CDirectoryManipulator::CreateDirectory(m_images);
    CAtlString fileName;
    fileName.Format(u"image%i", m_imageCount);
    COrvelFilePath file = m_images.CreateFilePath(fileName);
    IgnoreResult(decode64ToFile(file, data.data(), static_cast<DWORD>(data.size())), kDamagedFileShowsMissing);
    file = NamedByImageType(file, mediaType);
    const std::string relative = "images/" + Utf8(file.GetFileName());
    // Inline resources are keyed by their own relative path, so Resolve returns them unchanged.
    m_resources[relative] = relative;
    return relative;
}

std::string CLegacyResourceFolders::TakeInlineSound(const std::string& value)
{
    ++m_soundCount;
    std::string data;
    if (!Base64Data(value, data))
        return std::string();
    CDirectoryManipulator::CreateDirectory(m_sounds);
    CAtlString fileName;
    fileName.Format(u"sound%i.mp3", m_soundCount);
    const COrvelFilePath file = m_sounds.CreateFilePath(fileName);
    IgnoreResult(decode64ToFile(file, data.data(), static_cast<DWORD>(data.size())), kDamagedFileShowsMissing);
    const std::string relative = "sounds/" + Utf8(fileName);
    m_resources[relative] = relative;
    return relative;
}

CAtlStringA CLegacyResourceFolders::LastSoundToken() const
{
    CAtlStringA token;
    // This names the file of the most recently counted sound in the "sounds/soundN.mp3" form that
    // TakeInlineSound uses.
    token.Format("sounds/sound%i.mp3", m_soundCount);
    return token;
}

bool CLegacyResourceFolders::Resolve(const std::string& reference, std::string& relative) const
{
    const auto found = m_resources.find(reference);
    if (found == m_resources.end())
        return false;
    relative = found->second;
    return true;
}

HRESULT CLegacyResourceFolders::UnpackMovieBlock(TiXmlElement* block, tagMOVIE_PAGES& pages)
{
    if (block == nullptr)
        return E_FAIL;
    TiXmlElement* flash = block->FirstChildElement("flash");
    CAtlString movieName;
    if (flash == nullptr || FAILED(CXMLElementReader::GetTextAttributeFromNodeW(flash, "xlink:href", movieName)))
        return E_FAIL;
    // Any name containing ".flv" is treated as a video and unpacked into the videos folder.
    // Anything else gets a new, uniquely named subfolder under the flash folder.
    const bool video = movieName.Find(u".flv") >= 0;
    COrvelDirectoryPath target;
    if (video) {
        target = m_videos;
    } else {
        CDirectoryManipulator::CreateDirectory(m_flash);
        target = CDirectoryManipulator::CreateUniqueSubDirectory(m_flash, u"flash");
        if (target.IsEmptyPath())
            return E_FAIL;
    }
    // The pages are reset first, so a failed unpack leaves them empty rather than holding values
    // from an earlier block.
    pages = tagMOVIE_PAGES();
    COrvelFilePath movie;
    CAtlString href, fragment;
    const HRESULT hr = CPWFParser::UnpackPWFToFolder(block, m_document, target, movie, pages.help, pages.about,
                                                     pages.objectText, href, fragment);
    if (FAILED(hr))
        return hr;
    const std::string relative = video
                                     ? "videos/" + Utf8(movie.GetFileName())
                                     : "flash/" + Utf8(target.GetLastDirectoryName()) + "/" + Utf8(movie.GetFileName());
    // Both the href and the fragment, when there is one, resolve to the same movie file.
    m_resources[Utf8(href)] = relative;
    if (!fragment.IsEmpty())
        m_resources[Utf8(fragment)] = relative;
    return S_OK;
}

void CLegacyResourceFolders::ListPackageFiles(CAtlArray<COrvelFilePath>& images, CAtlArray<COrvelFilePath>& sounds,
                                              CAtlArray<COrvelFilePath>& videos,
                                              CAtlArray<COrvelFilePath>& objectMetadata,
                                              CAtlArray<COrvelFilePath>& flash) const
{
    m_images.FindFilesInDirectory(u"*", images);
    m_sounds.FindFilesInDirectory(u"*", sounds);
    m_videos.FindFilesInDirectory(u"*", videos);
    m_annotationMetadata.FindFilesInDirectory(u"*", objectMetadata);
    // Flash files are collected from the top folder and then from each subfolder it lists.
    m_flash.FindFilesInDirectory(u"*", flash);
    CAtlArray<COrvelDirectoryPath> flashFolders;
    m_flash.ListSubDirectories(u"*", flashFolders, true);
    for (size_t i = 0; i < flashFolders.GetCount(); ++i)
        flashFolders[i].FindFilesInDirectory(u"*", flash);
}

} // namespace ZRK
