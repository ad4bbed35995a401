// The questions and panels of documents: alerts (application-modal, or
// window-modal on a document window where a desktop would attach a sheet),
// the save and open panels, the print panel. Behind an interface so that
// the document's steps are tested with scripted answers; CQtDocumentPrompts
// is the program's own, on QMessageBox, QFileDialog and QPrintDialog.
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

class IDocumentPrompts
{
public:
    virtual ~IDocumentPrompts() = default;
    // Shows an alert and answers the index of the chosen button (the first
    // is the default); -1 when the alert could not be shown. window null
    // makes it application-modal.
    virtual int RunAlert(QWidget* window, const QString& title, const QString& message,
                         const QStringList& buttons) = 0;
    // A notice on the window that nothing waits for.
    virtual void ShowSheet(QWidget* window, const QString& title, const QString& message) = 0;
    // The save panel: the chosen path and, in typeName, the chosen type
    // (preset to the current one); an empty path when cancelled.
    virtual QString ChooseSaveFile(QWidget* window, const QString& suggestedPath, const QStringList& typeNames,
                                   QString& typeName) = 0;
    // The open panel: the chosen files, none when cancelled.
    virtual QStringList ChooseOpenFiles() = 0;
    // The print panel on the printer; true when the user chose to print.
    virtual bool RunPrintPanel(QWidget* window, QPrinter& printer) = 0;
};

class CQtDocumentPrompts : public IDocumentPrompts
{
public:
    int RunAlert(QWidget* window, const QString& title, const QString& message, const QStringList& buttons) override;
    void ShowSheet(QWidget* window, const QString& title, const QString& message) override;
    QString ChooseSaveFile(QWidget* window, const QString& suggestedPath, const QStringList& typeNames,
                           QString& typeName) override;
    QStringList ChooseOpenFiles() override;
    bool RunPrintPanel(QWidget* window, QPrinter& printer) override;
};
