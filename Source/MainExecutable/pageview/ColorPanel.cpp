/*
 * Runs Qt's colour dialog from a COLORREF, renames its OK and Cancel buttons, and packs the chosen
 * QColor back with red in the low byte.
 */
#include "pageview/ColorPanel.h"

#include "shell/QtText.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>

DWORD CQtColorPanel::DoShowNSColorPanel(DWORD colour, const CAtlString& okTitle, const CAtlString& cancelTitle)
{
    // COLORREF keeps red in the low byte.
    QColorDialog dialog(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    // Qt's own dialog is needed so that the button box exists as a child widget that findChild can
    // find.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringFromAtl(okTitle));
        if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
            cancel->setText(QStringFromAtl(cancelTitle));
    }
    if (dialog.exec() != QDialog::Accepted)
        return colour;
    const QColor chosen = dialog.selectedColor();
    // Only red, green and blue are packed; the chosen alpha is dropped.
    return static_cast<DWORD>(chosen.red()) | (static_cast<DWORD>(chosen.green()) << 8) |
           (static_cast<DWORD>(chosen.blue()) << 16);
}
