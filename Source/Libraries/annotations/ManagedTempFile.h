// CManagedTempFile: one file of an open document's working folder (a
// picture, sound, movie or other file that page objects use) as the
// working-folder manager keeps it under its token. It remembers the file's
// size and checksum, so that the same file added twice is stored once, and
// the frame delays of an animated picture. The picture itself is decoded
// only when it is first asked for, and the 80 x 60 thumbnail when that is
// first asked for, so that registering a file costs no more than reading
// it whatever size its picture claims. A picture asked for drawing is
// decoded at the size it is drawn (reduced, never smaller than that), so a
// huge picture drawn small costs the small size; the whole picture is
// decoded only when asked for as such. A decoded picture is kept under the
// process-wide budget of decoded pictures, which may free it again when
// others are drawn; the thumbnail is kept for good. The file itself belongs
// to the manager.
#pragma once

#include "drawing/DecodedPictureBudget.h"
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

class CManagedTempFile final : private IDecodedPictureHolder
{
public:
    CManagedTempFile(const COrvelFilePath& path, const CAtlString& token);
    ~CManagedTempFile();
    CManagedTempFile(const CManagedTempFile&) = delete;
    CManagedTempFile& operator=(const CManagedTempFile&) = delete;

    // The whole picture, decoded when it is not held; null when the file is
    // no picture. Counts as a use and as a drawing for the budget. The
    // pointer stays valid until another picture is asked for.
    KXImage* GetImage();
    // The picture for drawing into width x height pixels: the held picture
    // when it is whole or at least that large, else the picture decoded
    // anew at a reduced size of at least that (and a quarter more, so that
    // a little more zoom finds it large enough). Counts as
    // GetImage counts; the pointer stays valid until another picture is
    // asked for.
    KXImage* GetImageForDrawing(UINT width, UINT height);
    // Frees the decoded picture and counts it as freed; the thumbnail stays.
    void FlushImage();
    // Null when the file is no picture.
    KXBitmap* GetThumbnail();
    // Whether the picture counts as loaded for the idle rule of the
    // working folder: from registration, and from each GetImage, until
    // FlushImage. The budget may have freed its pixels meanwhile.
    bool IsImageLoaded() const { return m_countedLoaded; }
    // Whether the decoded pixels are held at this moment.
    bool IsImageDecoded() const { return m_image != nullptr; }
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
    void ReleaseDecodedPicture() override;
    // Decodes the picture into m_image unless the file proved to be none:
    // whole, or reduced for drawing into wanted pixels when they are given.
    void Decode(UINT wantedWidth = 0, UINT wantedHeight = 0);
    // Keeps the held picture under the budget as just drawn.
    KXImage* Used();

    DWORD m_fileSize;
    DWORD m_checksum;
    DWORD m_lastUse;
    COrvelFilePath m_path;
    CAtlArray<LONG> m_frameDelays;
    _GUID m_frameDimension{};
    KXImage* m_image = nullptr;
    KXBitmap* m_thumbnail = nullptr;
    bool m_countedLoaded = true;
    // Set once a decoding failed: the file is no picture, and the working
    // folder's files do not change.
    bool m_noPicture = false;
    bool m_thumbnailMade = false;
    CAtlString m_token;
};
