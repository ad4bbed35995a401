// What the gallery window asks of its display area (the thumbnails of the
// selected folder below the tree).
#pragma once

#include "foundation/AtlArray.h"

#include <QString>

struct CGalleryObject;

class IGalleryDisplayArea
{
public:
    virtual ~IGalleryDisplayArea() = default;
    // Shows the object (a folder, the search results, the online resources);
    // none empties the area.
    virtual void display(CGalleryObject* object) = 0;
    virtual void showWaitDisplay(const QString& title, const QString& subtitle) = 0;
    // The object shown, or none.
    virtual CGalleryObject* currentObject() const = 0;
    // Selects these items of the shown folder.
    virtual void select(const CAtlArray<CGalleryObject*>& items) = 0;
};
