// IPropertiesDialog: the properties window as the page view opens it for
// the selection; the application gives the view the dialogs' own (the view
// does not link the dialogs).
#pragma once

#include "foundation/AtlString.h"
#include "foundation/Rect.h"

#include <memory>
#include <vector>

class CAnnProp;
class CAnnotationArray;
class ITempFileManager;

class IPropertiesDialog
{
public:
    virtual ~IPropertiesDialog() = default;
    // Runs the window titled title over copies of objects, placed at
    // location's left and top, and appends one new record per property the
    // user changed and confirmed; nothing when the user cancelled. True when
    // the window ran to its end.
    virtual bool DoAnnotationPropertyDialog(const CRect& location, const CAtlString& title, CAnnotationArray& objects,
                                            std::vector<std::unique_ptr<CAnnProp>>& changed,
                                            ITempFileManager* manager) = 0;
};
