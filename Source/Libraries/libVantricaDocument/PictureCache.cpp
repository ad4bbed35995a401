// The working folder's registered files and their decoded pictures: lookup
// by token, the same bytes found again, and the freeing of idle pictures.
#include "libVantricaDocument/PictureCache.h"

#include "annotations/AnnotationTick.h"
#include "annotations/ManagedTempFile.h"
#include "drawing/KXImage.h"
#include "foundation/FileManipulator.h"

CPictureCache::~CPictureCache()
{
    // Each entry is owned by the map, so all are deleted before the map is emptied.
    for (POSITION position = m_managedFiles.GetStartPosition(); position != nullptr;)
        delete m_managedFiles.GetNextValue(position);
    m_managedFiles.RemoveAll();
}

CAtlString CPictureCache::Add(const COrvelFilePath& path)
{
    CAtlString token;
    // e.g. a file pic.png in a folder named work gives the token work/pic.png; files of the same
    // name in folders of the same name share a token.
    token.Format(u"%s/%s", path.GetDirectoryPath().GetLastDirectoryName().GetString(), path.GetFileName().GetString());
    CManagedTempFile* previous = nullptr;
    // An entry already under the token is deleted and replaced, yet the count is still raised, so
    // adding a token again counts it again.
    if (m_managedFiles.Lookup(token, previous))
        delete previous;
    m_managedFiles.SetAt(token, new CManagedTempFile(path, token));
    ++m_loadedImageCount;
    return token;
}

CManagedTempFile* CPictureCache::Lookup(const CAtlString& token) const
{
    CManagedTempFile* entry = nullptr;
    if (token.IsEmpty() || !m_managedFiles.Lookup(token, entry))
        return nullptr;
    return entry;
}

CManagedTempFile* CPictureCache::FindSameContent(const COrvelFilePath& path) const
{
    // Size and checksum are compared first as a cheap filter; the file's own entry is skipped, and
    // only then are the bytes compared.
    const DWORD size = path.GetFileSize();
    const DWORD checksum = path.GetFileChecksum();
    for (POSITION position = m_managedFiles.GetStartPosition(); position != nullptr;) {
        CManagedTempFile* candidate = m_managedFiles.GetNextValue(position);
        if (candidate->GetFileSize() == size && candidate->GetChecksum() == checksum &&
            !candidate->GetPath().IsEqualPath(path) && CFileManipulator::HaveSameContent(candidate->GetPath(), path))
            return candidate;
    }
    return nullptr;
}

KXImage* CPictureCache::GetImage(const CAtlString& token)
{
    CManagedTempFile* entry = Lookup(token);
    if (entry == nullptr)
        return nullptr;
    // Counted before GetImage decodes it, while IsImageLoaded still reports the freed state.
    if (!entry->IsImageLoaded())
        ++m_loadedImageCount;
    return entry->GetImage();
}

KXImage* CPictureCache::GetImageForDrawing(const CAtlString& token, UINT width, UINT height)
{
    CManagedTempFile* entry = Lookup(token);
    if (entry == nullptr)
        return nullptr;
    if (!entry->IsImageLoaded())
        ++m_loadedImageCount;
    return entry->GetImageForDrawing(width, height);
}

KXImage* CPictureCache::GetThumbnail(const CAtlString& token)
{
    CManagedTempFile* entry = Lookup(token);
    // Thumbnails leave the count unchanged.
    return entry == nullptr ? nullptr : entry->GetThumbnail();
}

LONG CPictureCache::GetNumberOfFrames(const CAtlString& token, _GUID* dimension)
{
    CManagedTempFile* entry = Lookup(token);
    if (entry == nullptr)
        return 0;
    // The dimension is written only for a known token and a non-null pointer.
    if (dimension != nullptr)
        *dimension = entry->GetFrameDimension();
    return entry->GetNumberOfFrames();
}

LONG CPictureCache::GetFrameDelay(const CAtlString& token, LONG frame)
{
    CManagedTempFile* entry = Lookup(token);
    // A still picture keeps no delays; an index past the last frame has none.
    if (entry == nullptr || frame < 0 || frame >= entry->GetNumberOfFrames() || entry->GetNumberOfFrames() < 2)
        return 0;
    return entry->GetFrameDelay(frame);
}

void CPictureCache::FlushIdlePictures()
{
    // e.g. with 5 pictures counted the limit is 120000 ms; from 6 on it is 1000 ms.
    const DWORD limit = m_loadedImageCount < kManyLoadedPictures ? kIdlePictureLimitFew : kIdlePictureLimitMany;
    const DWORD now = GetAnnotationTickCount();
    for (POSITION position = m_managedFiles.GetStartPosition(); position != nullptr;) {
        CManagedTempFile* entry = m_managedFiles.GetNextValue(position);
        // Unsigned difference: the tick count wraps after 49 days.
        if (entry->IsImageLoaded() && static_cast<DWORD>(now - entry->GetLastUse()) > limit) {
            entry->FlushImage();
            // Kept at zero rather than wrapping the unsigned count below it.
            if (m_loadedImageCount > 0)
                --m_loadedImageCount;
        }
    }
}
