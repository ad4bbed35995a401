// Points the resource manager at the cursors and badges the build renders,
// as the installed program finds them beside itself, for one test.
#pragma once

#include "foundation/TestSupport/ScopedResourceBundle.h"

class ShippedPicturesBundle : public ScopedResourceBundle
{
public:
    ShippedPicturesBundle()
        : ScopedResourceBundle(tagRESOURCE_BUNDLE{
              .textDomain = {}, .localeFolder = {}, .resourceFolder = VANTRICA_PICTURE_DIR, .programFolder = {}})
    {}
};
