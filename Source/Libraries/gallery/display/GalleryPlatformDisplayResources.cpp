/*
 * Supplies the gallery with pictures loaded from the main bundle's resource folder, and with texts
 * translated through the resource manager, using the base class's English text both as the lookup
 * key and as the fallback.
 */
#include "gallery/display/GalleryPlatformDisplayResources.h"

#include "foundation/FilePathText.h"
#include "foundation/OrvelResourceManager.h"
#include "foundation/ResourceManagerMac.h"

CGalleryPlatformDisplayResources::CGalleryPlatformDisplayResources()
{
    const tagRESOURCE_BUNDLE* bundle = GetMainResourceBundle();
    // No pictures are loaded when there is no bundle or its folder path is empty.
    if (bundle != nullptr && !bundle->resourceFolder.empty())
        LoadImages(COrvelDirectoryPath(CAtlString(FilePathText::FromUtf8(bundle->resourceFolder).c_str())));
}

CAtlString CGalleryPlatformDisplayResources::GetString(eGalleryString value)
{
    const CAtlString english = CGalleryDisplayResources::GetString(value);
    // The English text is also returned when no resource manager exists.
    if (value == eGalleryStringIntroductionPage || english.IsEmpty())
        return english;
    IOrvelResourceManager* manager = CResourceManagerFactory::GetResourceManager();
    if (manager == nullptr)
        return english;
    return manager->GetTranslatedString(FilePathText::ToUtf8(english).c_str(), nullptr);
}
