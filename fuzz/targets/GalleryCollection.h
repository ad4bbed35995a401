// A collection made and released through the gallery's allocator, for the
// gallery's fuzz targets.
#pragma once

#include "targets/FuzzTargets.h"

#include "foundation/ResultCodes.h"
#include "gallery/manifest/GalleryManifest.h"

class CFuzzCollection
{
public:
    CFuzzCollection() { FuzzCheck(SUCCEEDED(CGalleryManifest::CreateInstance(&m_manifest)), "no collection"); }
    ~CFuzzCollection()
    {
        if (m_manifest == nullptr)
            return;
        m_manifest->Dispose();
        CGalleryManifest::DeleteInstance(&m_manifest);
    }
    CFuzzCollection(const CFuzzCollection&) = delete;
    CFuzzCollection& operator=(const CFuzzCollection&) = delete;
    CGalleryManifest* Get() const { return m_manifest; }
    // For an operation that consumes the collection (and sets it null).
    CGalleryManifest** Address() { return &m_manifest; }

private:
    CGalleryManifest* m_manifest = nullptr;
};
