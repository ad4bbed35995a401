// CGalleryFileStamp: the modification time of a file as last seen, in
// seconds (32-bit, as the file system reports it), so that a collection can
// tell whether another program has rewritten its file since. A new stamp
// holds the current time.
#pragma once

#include "foundation/WinTypes.h"

struct CGalleryFileStamp
{
    // E_POINTER for a null pp, E_INVALIDARG for one that is set.
    [[nodiscard]] static HRESULT CreateInstance(CGalleryFileStamp** pp);
    static void DeleteInstance(CGalleryFileStamp** pp);
    [[nodiscard]] HRESULT Initialize();
    void Finalize();

    uint32_t GetTime() const { return m_pTime != nullptr ? *m_pTime : 0; }
    void SetTime(uint32_t time)
    {
        if (m_pTime != nullptr)
            *m_pTime = time;
    }
    // Takes the file's modification time; E_FAIL when it cannot be read.
    [[nodiscard]] HRESULT GetStampFromFile(const char16_t* path);
    // Sets both times of the file to the stamp; E_FAIL when they cannot be
    // set.
    [[nodiscard]] HRESULT SetStampOfFile(const char16_t* path) const;
    // Adds the seconds, truncated toward zero.
    void Increment(double seconds);
    // A new stamp holding the same time.
    [[nodiscard]] HRESULT Clone(CGalleryFileStamp** pp) const;
    // -1, 0 or 1 as this stamp is older than, as old as or newer than other.
    int Compare(const CGalleryFileStamp* other) const;
    bool PerformSanityChecks() const { return m_pTime != nullptr; }

    uint32_t* m_pTime;
};
