// CPictureCache: the files of an open document's working folder by token,
// each with its decoded picture, thumbnail and frame data
// (CManagedTempFile), and the rule that frees decoded pictures left idle:
// they may stay long while few are decoded and only a moment once many are,
// so a document with many pictures keeps few of them in memory. The folder
// and its files belong to the working-folder manager, which registers the
// files here.
#pragma once

#include "foundation/AtlMap.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/Guid.h"
#include "foundation/OrvelFilePath.h"

class CManagedTempFile;
class KXImage;

// How long (ms) a decoded picture may stay idle: long while fewer than
// kManyLoadedPictures are counted as decoded, short from then on.
constexpr DWORD kIdlePictureLimitFew = 120000;
constexpr DWORD kIdlePictureLimitMany = 1000;
constexpr DWORD kManyLoadedPictures = 6;

class CPictureCache
{
public:
    CPictureCache() = default;
    ~CPictureCache();
    CPictureCache(const CPictureCache&) = delete;
    CPictureCache& operator=(const CPictureCache&) = delete;

    // Registers the file under the token "<its folder's name>/<its name>"
    // (replacing an entry of that token) and answers the token. A new entry
    // counts as a decoded picture.
    CAtlString Add(const COrvelFilePath& path);
    // Null for an empty or unknown token.
    CManagedTempFile* Lookup(const CAtlString& token) const;
    // An entry of another file with the same bytes (equal size and checksum
    // are only a hint; the bytes decide), or null.
    CManagedTempFile* FindSameContent(const COrvelFilePath& path) const;

    // The decoded picture, decoded again (and counted) when it was freed;
    // null for an unknown token or a file that is no picture.
    KXImage* GetImage(const CAtlString& token);
    KXImage* GetThumbnail(const CAtlString& token);
    // The picture for drawing into width x height pixels, decoded reduced
    // when the whole is not held (CManagedTempFile::GetImageForDrawing);
    // counted as GetImage counts.
    KXImage* GetImageForDrawing(const CAtlString& token, UINT width, UINT height);
    // 0 for an unknown token (the dimension is left alone), else the frame
    // count and the frame dimension.
    LONG GetNumberOfFrames(const CAtlString& token, _GUID* dimension);
    // Milliseconds; 0 for an unknown token, a still picture or a frame past
    // the last.
    LONG GetFrameDelay(const CAtlString& token, LONG frame);

    // Frees the decoded pictures idle for longer than the limit, measured on
    // the annotation tick clock.
    void FlushIdlePictures();
    DWORD GetLoadedImageCount() const { return m_loadedImageCount; }

private:
    CAtlMap<CAtlString, CManagedTempFile*> m_managedFiles;
    DWORD m_loadedImageCount = 0;
};
