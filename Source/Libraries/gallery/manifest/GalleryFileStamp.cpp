/*
 * Keeps one 32-bit count of seconds behind m_pTime, which Initialize allocates holding the current
 * time and Finalize frees. Every accessor and file method checks the pointer first, so a stamp
 * without storage reads as 0 and fails its file operations. Times move between files and stamps
 * through stat and utimes, and Compare orders two stamps.
 */
#include "gallery/manifest/GalleryFileStamp.h"

#include "foundation/FilePathText.h"
#include "foundation/ResultCodes.h"
#include "gallery/model/Gallery.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <ctime>

HRESULT CGalleryFileStamp::CreateInstance(CGalleryFileStamp** pp)
{
    if (pp == nullptr)
        return E_POINTER;
    return CGallery::CreateRecord(pp);
}

void CGalleryFileStamp::DeleteInstance(CGalleryFileStamp** pp)
{
    CGallery::DeleteRecord(pp);
}

HRESULT CGalleryFileStamp::Initialize()
{
    m_pTime = nullptr;
    const HRESULT hr = CGallery::Allocate(1, &m_pTime);
    if (SUCCEEDED(hr))
        *m_pTime = uint32_t(std::time(nullptr));
    return hr;
}

void CGalleryFileStamp::Finalize()
{
    CGallery::Free(&m_pTime);
}

HRESULT CGalleryFileStamp::GetStampFromFile(const char16_t* path)
{
    if (m_pTime == nullptr || CGallery::IsEmptyString(path))
        return E_FAIL;
    struct stat status {};
    // A modification time before 1970 is refused rather than turned into a large unsigned value.
    if (::stat(FilePathText::ToUtf8(path).c_str(), &status) != 0 || status.st_mtime < 0)
        return E_FAIL;
    // Times past 2106 are kept at the last one a stamp holds.
    *m_pTime = status.st_mtime > std::time_t(UINT32_MAX) ? UINT32_MAX : uint32_t(status.st_mtime);
    return S_OK;
}

int CGalleryFileStamp::Compare(const CGalleryFileStamp* other) const
{
    const uint32_t mine = GetTime();
    // A null other counts as time 0, so any stamp with a nonzero time compares as newer.
    const uint32_t theirs = other != nullptr ? other->GetTime() : 0;
    return mine < theirs ? -1 : mine > theirs ? 1 : 0;
}

HRESULT CGalleryFileStamp::SetStampOfFile(const char16_t* path) const
{
    if (m_pTime == nullptr || CGallery::IsEmptyString(path))
        return E_FAIL;
    // Access and modification times both get the stamp, with zero microseconds.
    const timeval times[2] = {{std::time_t(*m_pTime), 0}, {std::time_t(*m_pTime), 0}};
    return ::utimes(FilePathText::ToUtf8(path).c_str(), times) == 0 ? S_OK : E_FAIL;
}

void CGalleryFileStamp::Increment(double seconds)
{
    // The seconds are truncated first, then added in 64 bits and cut to 32: 100 plus -1.5 gives
    // 99.
    if (m_pTime != nullptr)
        *m_pTime = uint32_t(int64_t(*m_pTime) + int64_t(seconds));
}

HRESULT CGalleryFileStamp::Clone(CGalleryFileStamp** pp) const
{
    const HRESULT hr = CreateInstance(pp);
    if (SUCCEEDED(hr))
        (*pp)->SetTime(GetTime());
    return hr;
}
