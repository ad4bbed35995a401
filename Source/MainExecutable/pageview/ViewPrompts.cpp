/*
 * Shows the page view's prompts with Qt widgets. RunAlert runs a message box to completion and
 * answers the index of the clicked button. BeginSavePanel opens a file dialog and returns at once,
 * then hands its outcome to a callback when the dialog finishes.
 */
#include "pageview/ViewPrompts.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

int CQtViewPrompts::RunAlert(QWidget* window, const QString& title, const QString& message, const QStringList& buttons)
{
    // Empty titles are dropped before the buttons are numbered, so the answer counts only the
    // buttons shown: with {"", "OK", "Cancel"}, "OK" is 0.
    QStringList shown;
    for (const QString& button : buttons)
        if (!button.isEmpty())
            shown.append(button);
    if (shown.isEmpty())
        return -1;
    QMessageBox box(window);
    box.setWindowModality(window != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    // Shown as they stand: nothing in them is read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(title);
    box.setInformativeText(message);
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> made;
    for (int i = 0; i < shown.size(); i++) {
        // The first button accepts and is the default; every later one rejects.
        QPushButton* button = box.addButton(shown[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        made.append(button);
        if (i == 0)
            box.setDefaultButton(button);
    }
    box.exec();
    // indexOf gives -1 when the clicked button is not one of those made here.
    return static_cast<int>(made.indexOf(box.clickedButton()));
}

void CQtViewPrompts::BeginSavePanel(QWidget* window, const QString& title, const QString& prompt,
                                    const QString& fileType, SavePanelEnd didEnd)
{
    auto* panel = new QFileDialog(window, title);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setLabelText(QFileDialog::Accept, prompt);
    panel->setNameFilter(QStringLiteral("%1 (*.%1)").arg(fileType));
    panel->setDefaultSuffix(fileType);
    panel->setWindowModality(window != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    // The dialog deletes itself once closed, so the callback is moved into the connection and the
    // selection is read inside the handler.
    QObject::connect(panel, &QFileDialog::finished, panel, [panel, didEnd = std::move(didEnd)](int result) {
        const QStringList chosen = panel->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            didEnd(1, chosen.first());
        else
            didEnd(0, QString());
    });
    panel->open();
}
