/*
 * Adapts IColorPanel to the dialogs: the colour chooser call passes straight to
 * CMacPropertyDialog, and the pop-up is built, placed at a screen point, given its choice action
 * and shown before ownership passes to the caller.
 */
#include "dialogs/ViewColorPanel.h"

#include "dialogs/ColorPopup.h"
#include "dialogs/MacPropertyDialog.h"

DWORD CViewColorPanel::DoShowNSColorPanel(DWORD colour, const CAtlString& okTitle, const CAtlString& cancelTitle)
{
    return CMacPropertyDialog::DoShowNSColorPanel(colour, okTitle, cancelTitle);
}

std::unique_ptr<QWidget> CViewColorPanel::OpenColorPopup(const tagCOLORPOPUP_COLORS& colours, QWidget* parent,
                                                         const QPoint& topLeft, ColorChoiceAction action)
{
    auto popup = std::make_unique<ColorPopup>(colours, parent);
    popup->setFrameTopLeftPointInScreen(topLeft);
    popup->setAction(std::move(action));
    popup->makeKeyAndOrderFront();
    return popup;
}
