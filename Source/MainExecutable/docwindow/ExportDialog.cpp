/*
 * Runs the export of a document to a web page, a PDF or a set of pictures. ExportController opens
 * Qt's save dialog and, for picture formats, adds an ExportDialogAccessoryView with size and type
 * pop-ups into the dialog's grid. When the dialog is accepted, it builds an ExportRequest and
 * writes the files under a busy progress window, with an alert on failure. The accessory view is
 * created once and reused; ReleaseSavePanel detaches it before each dialog goes. The chosen size
 * index and picture type persist in CSettings, taken from the controller's own settings, else the
 * global ones, else a private copy.
 */
#include "docwindow/ExportDialog.h"

#include "docwindow/document/DocumentPrompts.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "shell/Localization.h"
#include "shell/LocalizedWindow.h"
#include "shell/NonCopyable.h"
#include "shell/QtText.h"
#include "shell/Settings.h"

#include "foundation/BasicLayoutManager.h"
#include "foundation/Check.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/ResourceManagerMac.h"
#include "libVantricaDocument/HTMLExport.h"
#include "libVantricaDocument/ImageExport.h"
#include "libVantricaDocument/PDFHelper.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QProgressDialog>

namespace {

// Index 2 of kPictureSizes, 800 x 600.
constexpr int kDefaultSizeIndex = 2;
// The order matches the size pop-up's items, and the index into it is what settings store.
const QSize kPictureSizes[] = {{200, 150}, {400, 300}, {800, 600}, {1024, 768}};

// Removes the progress window however the export ends.
class CSpinnerGuard : private CNonCopyable
{
public:
    // Holds a reference to the controller's QPointer, so it removes whichever dialog that pointer
    // holds when the guard leaves scope. A dialog already deleted elsewhere leaves the pointer
    // null and is skipped.
    explicit CSpinnerGuard(QPointer<QProgressDialog>& spinner) : m_spinner(spinner) {}
    ~CSpinnerGuard()
    {
        if (m_spinner != nullptr) {
            m_spinner->hide();
            delete m_spinner;
        }
    }

private:
    QPointer<QProgressDialog>& m_spinner;
};

bool IsPictureFormat(int format)
{
    // Relies on the picture formats lying in one run from kExportBMP to kExportTIFF.
    return format >= kExportBMP && format <= kExportTIFF;
}

// The texts of the web page and its SVG document, in the order the export
// takes them.
constexpr const char* kWebPageTexts[] = {
    "Page",
    "Normal View",
    "Slide Sorter View",
    "Attachments",
    "The Adobe SVG Viewer is not installed. Download now?",
    "To view this page you need an SVG viewer.",
    "Click here for more information.",
    "To view this page you need an SVG viewer. There is currently no Adobe SVG Viewer available for your browser.",
};

// The export reads its scripts and pictures from the shipped resources, in
// the language and direction of the interface.
HRESULT ExportAsWebPage(IVantricaDocument* document, const QString& fileName)
{
    // Each key is translated and added in table order, which is the order the export reads them.
    CAtlArray<CAtlString> texts;
    for (const char* key : kWebPageTexts)
        texts.Add(GetTranslatedString(key));
    // With no resource bundle, the root becomes an empty path.
    const tagRESOURCE_BUNDLE* bundle = GetMainResourceBundle();
    const COrvelDirectoryPath root(bundle != nullptr ? AtlStringFromQ(QString::fromStdString(bundle->resourceFolder))
                                                     : CAtlString());
    return SaveVantricaToHTMLFiles(document, COrvelFilePath(AtlStringFromQ(fileName)), root, texts, false,
                                   CBasicLayoutManager::IsUIRightToLeft(),
                                   static_cast<UINT>(CBasicLayoutManager::GetCurrentUserLanguageID()));
}

} // namespace

const QStringList& VQExportExtensions()
{
    // The list is indexed by export format value throughout this file, so its order must follow
    // the kExport constants; for example, at(kExportPDF) gives the PDF suffix.
    static const QStringList extensions{QStringLiteral("html"), QStringLiteral("pdf"), QStringLiteral("bmp"),
                                        QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("tiff")};
    return extensions;
}

QSize ExportPictureSize(int index)
{
    // An out-of-range index, such as -1 from a combo box with no selection, falls back to 800 x
    // 600.
    if (index < 0 || index >= static_cast<int>(std::size(kPictureSizes)))
        return kPictureSizes[kDefaultSizeIndex];
    return kPictureSizes[index];
}

// ---------------------------------------------------------------------------

ExportDialogAccessoryView::ExportDialogAccessoryView(QWidget* parent)
    : QWidget(parent), m_sizeSelect(new QComboBox(this)), m_typeSelect(new QComboBox(this))
{
    // Items are added in kPictureSizes order, so an item's index is the size index.
    for (const QSize& size : kPictureSizes)
        m_sizeSelect->addItem(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
    // The item data holds the format value; the item index is only its place in the list.
    m_typeSelect->addItem(QStringLiteral("BMP"), int(kExportBMP));
    m_typeSelect->addItem(QStringLiteral("PNG"), int(kExportPNG));
    m_typeSelect->addItem(QStringLiteral("JPEG"), int(kExportJPEG));
    m_typeSelect->addItem(QStringLiteral("TIFF"), int(kExportTIFF));
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Size:"), m_sizeSelect);
    layout->addRow(QStringLiteral("Type:"), m_typeSelect);
    // activated fires only on a user's choice, not on setCurrentIndex in setExportSettings.
    connect(m_typeSelect, &QComboBox::activated, this, &ExportDialogAccessoryView::onTypeChanged);
}

void ExportDialogAccessoryView::setExportSettings(const CSettings& settings)
{
    // findData returns -1 for a saved type that is not listed, which leaves no type selected.
    m_typeSelect->setCurrentIndex(m_typeSelect->findData(settings.m_nExportType));
    m_sizeSelect->setCurrentIndex(settings.m_nExportSize);
}

QSize ExportDialogAccessoryView::getExportSize(CSettings& settings)
{
    const int index = m_sizeSelect->currentIndex();
    // The size index is saved before it is mapped to a size.
    settings.m_nExportSize = index;
    return ExportPictureSize(index);
}

int ExportDialogAccessoryView::getExportType() const
{
    return m_typeSelect->currentData().toInt();
}

void ExportDialogAccessoryView::onTypeChanged(int index)
{
    const int format = m_typeSelect->itemData(index).toInt();
    // With no dialog attached, or with a format outside the extension list, the suffix is left
    // unchanged.
    if (m_parentSavePanel == nullptr || format < 0 || format >= VQExportExtensions().size())
        return;
    m_parentSavePanel->setDefaultSuffix(VQExportExtensions().at(format));
}

// ---------------------------------------------------------------------------

ExportController::ExportController(CMacOSXVantricaDocument* document, IDocumentPrompts* prompts, CSettings* settings,
                                   QObject* parent)
    : QObject(parent), m_pDocument(document), m_pPrompts(prompts), m_pSettings(settings)
{}

ExportController::~ExportController()
{
    // Releasing first unparents the view, so it is deleted only here.
    ReleaseSavePanel();
    delete m_saveDialogAccessoryView;
}

CSettings& ExportController::Settings()
{
    // Settings fall back from the controller's pointer, to the global one, to a private instance
    // made on first use.
    if (m_pSettings != nullptr)
        return *m_pSettings;
    if (pSettings_G != nullptr)
        return *pSettings_G;
    if (m_ownSettings == nullptr)
        m_ownSettings = std::make_unique<CSettings>();
    return *m_ownSettings;
}

void ExportController::showSaveLocation(int format)
{
    // Any earlier dialog is released before a new one is made.
    ReleaseSavePanel();
    m_exportType = format;
    m_savePanel = new QFileDialog(m_attachedTo);
    m_savePanel->setAcceptMode(QFileDialog::AcceptSave);
    m_savePanel->setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog: a platform dialog has no room for the pop-ups.
    m_savePanel->setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog is window-modal on the attached window, or application-modal when there is none.
    m_savePanel->setWindowModality(m_attachedTo != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    // The view is built and translated once, then reused by every later dialog.
    if (m_saveDialogAccessoryView == nullptr) {
        m_saveDialogAccessoryView = new ExportDialogAccessoryView();
        LocalizedWindow::translateView(m_saveDialogAccessoryView);
    }
    // HTML and PDF show no pop-ups; only the suffix is set.
    if (format == kExportHTML || format == kExportPDF) {
        m_savePanel->setDefaultSuffix(VQExportExtensions().at(format));
    } else if (IsPictureFormat(format)) {
        ExportDialogAccessoryView* view = m_saveDialogAccessoryView;
        view->setParentSavePanel(m_savePanel);
        // The view is added only when the dialog's layout is a grid, on a new row spanning every
        // column.
        if (auto* grid = qobject_cast<QGridLayout*>(m_savePanel->layout()); grid != nullptr)
            grid->addWidget(view, grid->rowCount(), 0, 1, grid->columnCount());
        view->show();
        // The default suffix comes from the saved picture type, not from the format argument.
        const int type = Settings().m_nExportType;
        if (type >= 0 && type < VQExportExtensions().size())
            m_savePanel->setDefaultSuffix(VQExportExtensions().at(type));
        view->setExportSettings(Settings());
    }
    connect(m_savePanel, &QFileDialog::finished, this, &ExportController::savePanelDidEnd);
    // open does not block; the result arrives through savePanelDidEnd.
    m_savePanel->open();
}

void ExportController::ReleaseSavePanel()
{
    // Detaching the view keeps it alive when the dialog is deleted.
    if (m_saveDialogAccessoryView != nullptr && m_saveDialogAccessoryView->parentWidget() != nullptr) {
        m_saveDialogAccessoryView->hide();
        m_saveDialogAccessoryView->setParent(nullptr);
        m_saveDialogAccessoryView->setParentSavePanel(nullptr);
    }
    if (m_savePanel != nullptr) {
        // Disconnecting keeps a later finished signal from reaching savePanelDidEnd.
        m_savePanel->disconnect(this);
        m_savePanel->hide();
        // deleteLater lets this run from within the dialog's own finished signal.
        m_savePanel->deleteLater();
        m_savePanel = nullptr;
    }
}

void ExportController::savePanelDidEnd(int returnCode)
{
    // A dialog that was already released has nothing left to answer.
    if (m_savePanel == nullptr)
        return;
    if (returnCode != QDialog::Accepted) {
        ReleaseSavePanel();
        return;
    }
    int format = m_exportType;
    // Formats without pop-ups get the default size.
    QSize size = ExportPictureSize(kDefaultSizeIndex);
    ExportDialogAccessoryView* view = m_saveDialogAccessoryView;
    // Only the picture formats show the pop-ups; the others keep their
    // format and leave the settings as they were.
    if (IsPictureFormat(format) && view != nullptr) {
        size = view->getExportSize(Settings());
        // For pictures, the type pop-up overrides the format passed to showSaveLocation.
        format = view->getExportType();
        Settings().m_nExportType = format;
    }
    // The first selected file is used. With none it is an empty string, which DoExportToFile
    // counts as a failure.
    const ExportRequest request{m_savePanel->selectedFiles().value(0), format, size};
    // The dialog is hidden before the export so that only the progress window shows.
    m_savePanel->hide();
    DoExportToFile(request);
    ReleaseSavePanel();
}

void ExportController::DoExportToFile(const ExportRequest& request)
{
    // Any earlier progress window is deleted before a new one is made.
    delete m_exportSpinner;
    m_exportSpinner = new QProgressDialog(m_attachedTo);
    // The guard hides and deletes the progress window on every way out of this method.
    CSpinnerGuard guard(m_exportSpinner);
    // A 0 to 0 range makes the dialog a busy indicator with no progress value.
    m_exportSpinner->setRange(0, 0);
    m_exportSpinner->setCancelButton(nullptr);
    m_exportSpinner->setWindowModality(m_attachedTo != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    m_exportSpinner->show();
    emit exportStarted();

    const int format = request.format;
    IVantricaDocument* document = m_pDocument != nullptr ? m_pDocument->GetDocument() : nullptr;
    const QString& fileName = request.fileName;
    // Starting as failed means a missing document, an empty file name or an unlisted format all
    // end in the alert.
    bool failed = true;
    if (document != nullptr && !fileName.isEmpty()) {
        if (format == kExportPDF) {
            failed = FAILED(PDFHelper::saveVantricaToPDFFile(AtlStringFromQ(fileName), document->GetPageListModel(),
                                                             document->GetAttachmentsModel()));
        } else if (IsPictureFormat(format)) {
            const COrvelFilePath chosen(AtlStringFromQ(fileName));
            CAtlArray<COrvelFilePath> files;
            bool anyExists = false;
            // The extension comes from the format, for example ".png".
            const CAtlString extension = AtlStringFromQ(QStringLiteral(".") + VQExportExtensions().at(format));
            // Builds the list of output files in the chosen folder from the chosen base name.
            HRESULT hr = CalcSaveVantricaToImageFilesList(document, extension, chosen.GetDirectoryPath(), files,
                                                          anyExists, chosen.GetBaseFileName());
            if (SUCCEEDED(hr))
                hr = DoSaveVantricaToImageFiles(document, files, request.size.width());
            failed = FAILED(hr);
        } else if (format == kExportHTML) {
            // Only S_OK counts as success here; any other code, even one that is not a failure,
            // shows the alert.
            failed = ExportAsWebPage(document, fileName) != S_OK;
        }
    }
    if (failed)
        ShowExportFailure();
}

void ExportController::ShowExportFailure()
{
    // With no prompts object, a failure is not reported to the user.
    if (m_pPrompts == nullptr)
        return;
    IgnoreResult(m_pPrompts->RunAlert(
                     m_attachedTo, QString(),
                     GetTranslatedNSString(
                         "Cannot export the file you selected. Make sure you have permission to save to that folder."),
                     {GetTranslatedNSString("Cancel Export")}),
                 "an alert with one button answers nothing of use");
}
