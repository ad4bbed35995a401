// CViewPropertiesDialog: the properties window as the page view opens it
// for the selection (IPropertiesDialog), with the translated labels and the
// transparency steps' pictures every such window gets.
#pragma once

#include "pageview/PropertiesDialog.h"

class CViewPropertiesDialog : public IPropertiesDialog
{
public:
    bool DoAnnotationPropertyDialog(const CRect& location, const CAtlString& title, CAnnotationArray& objects,
                                    std::vector<std::unique_ptr<CAnnProp>>& changed,
                                    ITempFileManager* manager) override;
};
