#include "annotations/ManagedTempFile.h"

#include "annotations/AnnotationTick.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"

#include <algorithm>

CManagedTempFile::CManagedTempFile(const COrvelFilePath& path, const CAtlString& token)
    : m_fileSize(path.GetFileSize()), m_checksum(path.GetFileChecksum()), m_lastUse(GetAnnotationTickCount()),
      m_path(path), m_token(token)
{
    // Only an animation has more than one frame; its delays are read
    // without keeping its frames.
    IgnoreResult(OrvelDrawImageHelper::ReadFrameDelaysOfFile(m_path, m_frameDelays),
                 "any other file, picture or not, has one frame and no delays");
}

CManagedTempFile::~CManagedTempFile()
{
    CDecodedPictureBudget::Instance().Forget(this);
    delete m_image;
    delete m_thumbnail;
}

namespace {

// A quarter more than wanted, so that a little more zoom still finds the
// picture large enough.
UINT Headroom(UINT side)
{
    return side + side / 4;
}

} // namespace

void CManagedTempFile::Decode(UINT wantedWidth, UINT wantedHeight)
{
    if (m_noPicture)
        return;
    const bool whole = wantedWidth == 0 && wantedHeight == 0;
    if (m_image != nullptr) {
        const bool largeEnough = !m_image->IsReduced() ||
                                 (!whole && m_image->GetWidth() >= wantedWidth && m_image->GetHeight() >= wantedHeight);
        if (largeEnough)
            return;
        CDecodedPictureBudget::Instance().Forget(this);
        ReleaseDecodedPicture();
    }
    if (!m_path.FileExists()) {
        m_noPicture = true;
        return;
    }
    m_image = whole
                  ? KXImage::FromFile(m_path.GetFilePathString())
                  : KXImage::FromFileReduced(m_path.GetFilePathString(), Headroom(wantedWidth), Headroom(wantedHeight));
    m_noPicture = m_image == nullptr;
}

KXImage* CManagedTempFile::Used()
{
    m_countedLoaded = true;
    m_lastUse = GetAnnotationTickCount();
    if (m_image != nullptr)
        CDecodedPictureBudget::Instance().Use(this, m_image->GetPixelBytes());
    return m_image;
}

KXImage* CManagedTempFile::GetImage()
{
    Decode();
    return Used();
}

KXImage* CManagedTempFile::GetImageForDrawing(UINT width, UINT height)
{
    Decode(std::max<UINT>(width, 1), std::max<UINT>(height, 1));
    return Used();
}

KXBitmap* CManagedTempFile::GetThumbnail()
{
    if (m_thumbnailMade)
        return m_thumbnail;
    const bool wasDecoded = m_image != nullptr;
    // Any picture held will do for 80 x 60; else one decoded at that size.
    if (!wasDecoded)
        Decode(kManagedThumbnailWidth, kManagedThumbnailHeight);
    if (m_image == nullptr)
        return nullptr;
    m_thumbnailMade = true;
    // The thumbnail shows the first frame, whichever frame was drawn last.
    _GUID dimension{};
    if (OrvelDrawImageHelper::GetNumberOfFrames(m_image, &dimension) > 1)
        IgnoreResult(m_image->SelectActiveFrame(&dimension, 0), "the thumbnail then shows the frame drawn last");
    m_thumbnail = OrvelDrawImageHelper::ScaleImage(kManagedThumbnailWidth, kManagedThumbnailHeight, m_image);
    // A picture decoded only for its thumbnail is not kept: the thumbnail
    // is what is drawn while it is all that is asked for.
    if (!wasDecoded)
        ReleaseDecodedPicture();
    return m_thumbnail;
}

void CManagedTempFile::FlushImage()
{
    CDecodedPictureBudget::Instance().Forget(this);
    ReleaseDecodedPicture();
    m_countedLoaded = false;
}

void CManagedTempFile::ReleaseDecodedPicture()
{
    delete m_image;
    m_image = nullptr;
}

LONG CManagedTempFile::GetNumberOfFrames() const
{
    return m_frameDelays.IsEmpty() ? 1 : static_cast<LONG>(m_frameDelays.GetCount());
}
