/*
 * Opens the properties window for the page view. It builds the translated strings and the
 * transparency steps' pictures, and runs CMacPropertyDialog::DoAnnotationPropertyDialog with them
 * and the application. It then deletes the pictures it made and returns that call's result.
 */
#include "dialogs/ViewPropertiesDialog.h"

#include "annotations/AnnProp.h"
#include "dialogs/MacPropertyDialog.h"
#include "dialogs/PropertyDialogStrings.h"
#include "dialogs/ToolMenuFactory.h"
#include "drawing/KXImage.h"

#include <QApplication>

bool CViewPropertiesDialog::DoAnnotationPropertyDialog(const CRect& location, const CAtlString& title,
                                                       CAnnotationArray& objects,
                                                       std::vector<std::unique_ptr<CAnnProp>>& changed,
                                                       ITempFileManager* manager)
{
    tagPROPERTYDIALOG_STRINGS strings;
    CreateDialogStrings(strings);
    CAtlArray<KXImage*> pictures;
    CreateTransparentImageArray(pictures);
    const bool ran = CMacPropertyDialog::DoAnnotationPropertyDialog(location, title, objects, strings, changed, qApp,
                                                                    pictures, manager);
    // The pictures are created here, so they are deleted here, and only after the dialog call has
    // returned.
    for (UINT i = 0; i < pictures.GetCount(); ++i)
        delete pictures[i];
    return ran;
}
