#include "annotations/ManagedTempFile.h"

#include "annotations/AnnotationTick.h"
#include "drawing/OrvelDrawImageHelper.h"

CManagedTempFile::CManagedTempFile(const COrvelFilePath& path, const CAtlString& token)
    : m_fileSize(path.GetFileSize()), m_checksum(path.GetFileChecksum()), m_lastUse(GetAnnotationTickCount()),
      m_path(path), m_token(token)
{
    // A file that is no picture is not an error: the entry simply has no
    // picture, thumbnail or frames.
    if (FAILED(OrvelDrawImageHelper::OrvelDrawImageLoadfromFile(&m_image, m_path)) || m_image == nullptr) {
        m_image = nullptr;
        return;
    }
    m_thumbnail = OrvelDrawImageHelper::ScaleImage(kManagedThumbnailWidth, kManagedThumbnailHeight, m_image);
    if (OrvelDrawImageHelper::GetNumberOfFrames(m_image, &m_frameDimension) > 1)
        (void)OrvelDrawImageHelper::GetFrameDelays(m_image, m_frameDelays);
}

CManagedTempFile::~CManagedTempFile()
{
    delete m_image;
    delete m_thumbnail;
}

KXImage* CManagedTempFile::GetImage()
{
    if (m_image == nullptr) {
        KXImage* loaded = nullptr;
        if (SUCCEEDED(OrvelDrawImageHelper::OrvelDrawImageLoadfromFile(&loaded, m_path)))
            m_image = loaded;
    }
    m_lastUse = GetAnnotationTickCount();
    return m_image;
}

void CManagedTempFile::FlushImage()
{
    delete m_image;
    m_image = nullptr;
}

LONG CManagedTempFile::GetNumberOfFrames() const
{
    return m_frameDelays.IsEmpty() ? 1 : static_cast<LONG>(m_frameDelays.GetCount());
}
