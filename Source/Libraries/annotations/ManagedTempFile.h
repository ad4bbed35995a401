// CManagedTempFile: one file of an open document's working folder (a
// picture, sound, movie or other file that page objects use) as the
// working-folder manager keeps it under its token. It remembers the file's
// size and checksum, so that the same file added twice is stored once, loads
// the whole picture on demand and gives it up when the manager flushes it,
// and keeps an 80 x 60 thumbnail and the frame delays of animated pictures
// for good. The file itself belongs to the manager.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/Guid.h"
#include "foundation/OrvelFilePath.h"

class KXBitmap;
class KXImage;

// The size of the thumbnail every picture entry keeps (stretched, not
// proportional).
constexpr int kManagedThumbnailWidth = 80;
constexpr int kManagedThumbnailHeight = 60;

class CManagedTempFile
{
public:
    CManagedTempFile(const COrvelFilePath& path, const CAtlString& token);
    ~CManagedTempFile();
    CManagedTempFile(const CManagedTempFile&) = delete;
    CManagedTempFile& operator=(const CManagedTempFile&) = delete;

    // The whole picture, loaded again when it was flushed; null when the file
    // is no picture. Counts as a use.
    KXImage* GetImage();
    // Frees the loaded picture; the thumbnail stays.
    void FlushImage();
    KXBitmap* GetThumbnail() const { return m_thumbnail; }
    bool IsImageLoaded() const { return m_image != nullptr; }
    // 1 for a still picture or any other file.
    LONG GetNumberOfFrames() const;
    // Milliseconds; the index must be below GetNumberOfFrames() of an
    // animated picture.
    LONG GetFrameDelay(LONG index) const { return m_frameDelays[static_cast<UINT>(index)]; }

    DWORD GetFileSize() const { return m_fileSize; }
    DWORD GetChecksum() const { return m_checksum; }
    DWORD GetLastUse() const { return m_lastUse; }
    const COrvelFilePath& GetPath() const { return m_path; }
    const _GUID& GetFrameDimension() const { return m_frameDimension; }
    const CAtlString& GetToken() const { return m_token; }

private:
    DWORD m_fileSize;
    DWORD m_checksum;
    DWORD m_lastUse;
    COrvelFilePath m_path;
    CAtlArray<LONG> m_frameDelays;
    _GUID m_frameDimension{};
    KXImage* m_image = nullptr;
    KXBitmap* m_thumbnail = nullptr;
    CAtlString m_token;
};
