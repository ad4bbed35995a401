// The export dialog of a document window: a save panel that asks where to
// write the document as a web page with its SVG document, as one PDF file
// or as one picture per page (with two pop-ups for the picture's type and
// size, remembered in the application's settings), a progress window while
// the export runs, and an alert when it fails. The panel is a window-modal
// QFileDialog of Qt's own (the pop-ups sit in its layout), the progress
// window a QProgressDialog; the alert goes through the document prompts.
// Main thread only.
#pragma once

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class CMacOSXVantricaDocument;
class CSettings;
class IDocumentPrompts;
class QComboBox;

// The export formats, as the tags of the menu items and pop-up items that
// choose them.
enum eExportFormat {
    kExportHTML = 0,
    kExportPDF = 1,
    kExportBMP = 2,
    kExportPNG = 3,
    kExportJPEG = 4,
    kExportTIFF = 5,
};

// What the dialog asks the export for. The format is an eExportFormat as
// the menu item or pop-up gave it (anything else fails the export); the
// size is the picture's, of which the picture export takes the width
// alone (each page keeps its proportions); web pages and PDF files have
// none.
struct ExportRequest
{
    QString fileName;
    int format = -1;
    QSize size;
};

// The file-name extension of each format, indexed by the format.
const QStringList& VQExportExtensions();
// The picture size of an item of the size pop-up; 800 by 600 for an index
// outside the list.
QSize ExportPictureSize(int index);

class ExportDialogAccessoryView : public QWidget
{
    Q_OBJECT

public:
    explicit ExportDialogAccessoryView(QWidget* parent = nullptr);

    // The pop-ups show the remembered type and size.
    void setExportSettings(const CSettings& settings);
    // The chosen size; its index is remembered.
    QSize getExportSize(CSettings& settings);
    // The chosen picture format.
    int getExportType() const;
    void setParentSavePanel(QFileDialog* panel) { m_parentSavePanel = panel; }
    QFileDialog* parentSavePanel() const { return m_parentSavePanel; }

    QComboBox* sizeSelect() const { return m_sizeSelect; }
    QComboBox* typeSelect() const { return m_typeSelect; }

public slots:
    // The save panel requires the extension of the chosen type at once.
    void onTypeChanged(int index);

private:
    QComboBox* m_sizeSelect;
    QComboBox* m_typeSelect;
    QPointer<QFileDialog> m_parentSavePanel;
};

class ExportController : public QObject
{
    Q_OBJECT

public:
    // settings null: the application's settings record.
    ExportController(CMacOSXVantricaDocument* document, IDocumentPrompts* prompts, CSettings* settings = nullptr,
                     QObject* parent = nullptr);
    ~ExportController() override;

    void setParentWindow(QWidget* window) { m_attachedTo = window; }
    QWidget* getParentWindow() const { return m_attachedTo; }

    // Starts the dialog for the format (the tag of the menu item that
    // asked for it); the export runs when the panel is accepted.
    void showSaveLocation(int format);
    // The end of the save panel (QDialog's result code).
    void savePanelDidEnd(int returnCode);
    // The export itself; usable without the dialog.
    void DoExportToFile(const ExportRequest& request);
    void doSave() {}
    // Kept for the window that sets them; nothing calls them back.
    void setEndTarget(QObject* target) { m_endTarget = target; }
    void setEndAction(const char* action) { m_endAction = action; }

    // The running dialog's parts, for the window and its tests.
    QFileDialog* savePanel() const { return m_savePanel; }
    ExportDialogAccessoryView* accessoryView() const { return m_saveDialogAccessoryView; }
    // The progress window while an export runs; null otherwise.
    QProgressDialog* exportSpinner() const { return m_exportSpinner; }
    int exportType() const { return m_exportType; }

signals:
    // The progress window was shown (tests look at it there).
    void exportStarted();

private:
    CSettings& Settings();
    void ReleaseSavePanel();
    void ShowExportFailure();

    CMacOSXVantricaDocument* m_pDocument;
    IDocumentPrompts* m_pPrompts;
    CSettings* m_pSettings;
    std::unique_ptr<CSettings> m_ownSettings;
    QPointer<QWidget> m_attachedTo;
    QPointer<QFileDialog> m_savePanel;
    // Made with the first dialog and kept for the next ones; while a panel
    // shows it, the panel is its parent.
    QPointer<ExportDialogAccessoryView> m_saveDialogAccessoryView;
    QPointer<QProgressDialog> m_exportSpinner;
    QPointer<QObject> m_endTarget;
    const char* m_endAction = nullptr;
    int m_exportType = -1;
};
