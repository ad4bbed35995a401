// A bundle of the test's making as the program's bundle, read by a fresh
// resource manager, for the guard's life; the program's own bundle comes
// back when the guard goes.
#pragma once

#include "foundation/OrvelResourceManager.h"
#include "foundation/ResourceManagerMac.h"

#include <utility>

class ScopedResourceBundle
{
public:
    explicit ScopedResourceBundle(tagRESOURCE_BUNDLE bundle) : m_bundle(std::move(bundle))
    {
        SetMainResourceBundle(&m_bundle);
        CResourceManagerFactory::FreeResourceManager();
    }
    ~ScopedResourceBundle()
    {
        CResourceManagerFactory::FreeResourceManager();
        SetMainResourceBundle(nullptr);
    }
    ScopedResourceBundle(const ScopedResourceBundle&) = delete;
    ScopedResourceBundle& operator=(const ScopedResourceBundle&) = delete;

private:
    tagRESOURCE_BUNDLE m_bundle;
};
