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

// How the start-up open panel was left: with files to open, with its
// "New" choice, or cancelled.
enum class eStartupChoice
{
    Cancel,
    Open,
    New,
};

struct tagSTARTUP_PANEL
{
    eStartupChoice choice = eStartupChoice::Cancel;
    // The chosen files when the choice is Open.
    QStringList files;
};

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
    // The open panel shown when the program starts without a document. It
    // also offers "New": this platform has no menu bar without a document
    // window, where the File menu's New would be. Without that choice (the
    // plain open panel) New is never chosen.
    virtual tagSTARTUP_PANEL RunStartupOpenPanel()
    {
        tagSTARTUP_PANEL panel;
        panel.files = ChooseOpenFiles();
        panel.choice = panel.files.isEmpty() ? eStartupChoice::Cancel : eStartupChoice::Open;
        return panel;
    }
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
    tagSTARTUP_PANEL RunStartupOpenPanel() override;
    bool RunPrintPanel(QWidget* window, QPrinter& printer) override;
};
