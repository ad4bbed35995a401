// Points the resource manager at the cursors and badges the build renders,
// as the installed program finds them beside itself, for one test.
#pragma once

#include "foundation/OrvelResourceManager.h"
#include "foundation/ResourceManagerMac.h"

class ShippedPicturesBundle
{
public:
    ShippedPicturesBundle()
    {
        m_bundle.resourceFolder = VANTRICA_PICTURE_DIR;
        SetMainResourceBundle(&m_bundle);
        CResourceManagerFactory::FreeResourceManager();
    }
    ~ShippedPicturesBundle()
    {
        CResourceManagerFactory::FreeResourceManager();
        SetMainResourceBundle(nullptr);
    }
    ShippedPicturesBundle(const ShippedPicturesBundle&) = delete;
    ShippedPicturesBundle& operator=(const ShippedPicturesBundle&) = delete;

private:
    tagRESOURCE_BUNDLE m_bundle;
};
