#include "annotations/ManagedTempFile.h"

#include "annotations/AnnotationTick.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"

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

void CManagedTempFile::Decode()
{
    if (m_image != nullptr || m_noPicture)
        return;
    KXImage* loaded = nullptr;
    if (FAILED(OrvelDrawImageHelper::OrvelDrawImageLoadfromFile(&loaded, m_path)) || loaded == nullptr) {
        m_noPicture = true;
        return;
    }
    m_image = loaded;
}

KXImage* CManagedTempFile::GetImage()
{
    Decode();
    m_countedLoaded = true;
    m_lastUse = GetAnnotationTickCount();
    if (m_image != nullptr)
        CDecodedPictureBudget::Instance().Use(this, m_image->GetPixelBytes());
    return m_image;
}

KXBitmap* CManagedTempFile::GetThumbnail()
{
    if (m_thumbnailMade)
        return m_thumbnail;
    const bool wasDecoded = m_image != nullptr;
    Decode();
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
