/*
 * Holds the gallery's editing windows and the steps they share. The controller makes one
 * add-language sheet, metadata editor, simple information window and rename panel, all parented to
 * the gallery window; infoWindow picks which information window serves by
 * EnableContentCreatorTools. A rename locks the gallery from showRenamePanelFor until the panel's
 * ended signal reaches renamePanelResignedKey, which stores the title, unlocks, and only then
 * notifies observers and reports a failure. GalleryInfoEdits reads and replaces the
 * current-language title, writes an item and its manifest, and runs an edit under a read lock with
 * notification afterwards.
 */
#include "docwindow/gallery/GalleryDialogController.h"

#include "docwindow/gallery/GalleryMetadataEditor.h"
#include "docwindow/gallery/GallerySimpleInfo.h"
#include "docwindow/gallery/GalleryTools.h"
#include "docwindow/gallery/GalleryWnd.h"
#include "docwindow/gallery/GalleryWndSink.h"
#include "drawing/CairoPointers.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "gallery/GalleryGlobals.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryCachedObject.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/text/GalleryLanguage.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cairo.h>

// ------------------------------------------------------------ rename panel

CGalleryRenamePanel::CGalleryRenamePanel(QWidget* parent) : QLineEdit(parent)
{
    // A borderless window of its own, whatever the parent, that takes the
    // keyboard.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Showing must activate the panel, or the field would not get the keystrokes.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    // Return accepts, Escape cancels, and losing focus or being hidden accepts.
    connect(this, &QLineEdit::returnPressed, this, [this] { finish(true); });
}

void CGalleryRenamePanel::showWithTitle(const QString& title, const QRect& frame)
{
    // The whole title is selected so typing replaces it; the frame is in screen coordinates, which
    // suits a top-level tool window.
    setText(title);
    selectAll();
    setGeometry(frame);
    move(frame.topLeft());
    // Set before show so that finish, reached from any ending, has something to end.
    m_bShowing = true;
    show();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void CGalleryRenamePanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(false);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CGalleryRenamePanel::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A pop-up of the panel's own (the field's context menu) keeps it.
    if (event->reason() != Qt::PopupFocusReason)
        finish(true);
}

void CGalleryRenamePanel::hideEvent(QHideEvent* event)
{
    QLineEdit::hideEvent(event);
    finish(true);
}

void CGalleryRenamePanel::finish(bool accept)
{
    // Makes each showing end once: hide below triggers hideEvent and finish(true) again, and
    // Escape followed by focus loss would otherwise emit twice.
    if (!m_bShowing)
        return;
    // Cleared before the signal, so a handler that hides the panel re-enters here and returns at
    // once.
    m_bShowing = false;
    emit ended(accept);
    hide();
}

// ------------------------------------------------------ add-language sheet

CGalleryAddLanguageSheet::CGalleryAddLanguageSheet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(GetTranslatedNSString("Add Language"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(GetTranslatedNSString("Language code:"), this));
    m_text = new QLineEdit(this);
    layout->addWidget(m_text);
    auto* buttons = new QDialogButtonBox(this);
    m_okButton = buttons->addButton(GetTranslatedNSString("OK"), QDialogButtonBox::AcceptRole);
    m_cancelButton = buttons->addButton(GetTranslatedNSString("Cancel"), QDialogButtonBox::RejectRole);
    m_okButton->setDefault(true);
    layout->addWidget(buttons);
    // OK, Cancel and Return all pass through okButtonPressed with their sender; OK and Return
    // answer, Cancel does not.
    connect(m_okButton, &QPushButton::clicked, this, [this] { okButtonPressed(m_okButton); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { okButtonPressed(m_cancelButton); });
    connect(m_text, &QLineEdit::returnPressed, this, [this] { okButtonPressed(m_text); });
}

void CGalleryAddLanguageSheet::okButtonPressed(QObject* sender)
{
    const bool answered = sender == m_okButton || sender == m_text;
    // m_string is set only while a sheet runs; an accepted empty field still answers, with an
    // empty string.
    if (answered && m_string != nullptr)
        *m_string = m_text->text();
    done(answered ? QDialog::Accepted : QDialog::Rejected);
}

// ---------------------------------------------------- information windows

CGalleryInfoWindow::CGalleryInfoWindow(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Tool);
    setWindowTitle(GetTranslatedNSString("Gallery Item Properties"));
}

void CGalleryInfoWindow::closeInfo()
{
    // Every way of closing saves first: closeInfo here, the title bar in closeEvent, Escape in
    // reject.
    saveChanges();
    hide();
}

void CGalleryInfoWindow::closeEvent(QCloseEvent* event)
{
    saveChanges();
    QDialog::closeEvent(event);
}

void CGalleryInfoWindow::reject()
{
    saveChanges();
    QDialog::reject();
}

// ---------------------------------------------------------- the controller

CGalleryDialogController::CGalleryDialogController(CGalleryWnd* galleryWnd) : m_pGalleryWnd(galleryWnd)
{
    // All four windows are parented to the gallery window, which deletes them; the controller
    // keeps plain pointers.
    m_addLanguageSheet = new CGalleryAddLanguageSheet(galleryWnd);
    m_metadataEditor = new CGalleryMetadataEditor(galleryWnd);
    m_metadataEditor->setDialogController(this);
    m_renamePanel = new CGalleryRenamePanel(galleryWnd);
    m_simpleInfo = new CGallerySimpleInfo(galleryWnd);
    m_simpleInfo->setDialogController(this);
    connect(m_renamePanel, &CGalleryRenamePanel::ended, this, [this](bool accept) { renamePanelResignedKey(accept); });
    // The default runner: answer stays empty unless okButtonPressed accepts; the text is cleared
    // so a previous answer does not show; a sheet moved to another window keeps its flags, which
    // setParent would reset; the pointer is cleared after exec so nothing later writes to the
    // finished local.
    RunLanguageSheet = [](CGalleryAddLanguageSheet* sheet, QWidget* window) {
        std::optional<QString> answer;
        sheet->setString(&answer);
        sheet->text()->clear();
        if (window != nullptr && sheet->parentWidget() != window)
            sheet->setParent(window, sheet->windowFlags());
        sheet->exec();
        sheet->setString(nullptr);
        sheet->hide();
        return answer;
    };
}

CGalleryDialogController::~CGalleryDialogController()
{
    // Ends the rename panel and closes both information windows, whose closeInfo saves their
    // changes.
    galleryWillClose();
}

std::optional<QString> CGalleryDialogController::getLanguage(QWidget* window)
{
    return RunLanguageSheet(m_addLanguageSheet, window);
}

void CGalleryDialogController::showRenamePanelFor(CGalleryObject* object, const QRect& title)
{
    // One rename at a time: a request while one is open is ignored.
    if (object == nullptr || m_pRenameObject != nullptr)
        return;
    // Held until the panel ends: no worker changes the model meanwhile.
    CGallery::Lock();
    // The flag pairs the Lock here with exactly one Unlock in renamePanelResignedKey.
    m_bRenameLocked = true;
    m_pRenameObject = object;
    CGalleryMetadata* metadata = object->GetMetadata();
    const CAtlString shown = GalleryInfoEdits::CurrentTitle(metadata != nullptr ? metadata->GetTitle() : nullptr);
    m_renamePanel->showWithTitle(QStringFromAtl(shown), title);
}

void CGalleryDialogController::renamePanelResignedKey(bool accept)
{
    CGalleryObject* object = m_pRenameObject;
    // Cleared first, so a new rename may start from within what follows.
    m_pRenameObject = nullptr;
    bool changed = false;
    QString failure;
    HRESULT saved = S_OK;
    if (object != nullptr && accept && object->GetMetadata() != nullptr) {
        CGalleryLanguageStringCollection* titles = object->GetMetadata()->GetTitle();
        const CAtlString typed = AtlStringFromQ(m_renamePanel->title());
        // An unchanged title rewrites nothing.
        if (titles != nullptr && typed.Compare(GalleryInfoEdits::CurrentTitle(titles)) != 0) {
            saved = GalleryInfoEdits::ReplaceCurrentTitle(titles, typed);
            if (FAILED(saved))
                failure = GetTranslatedNSString("The new title could not be stored.");
            else
                saved = GalleryInfoEdits::WriteObject(object, failure);
            // Set even when the title could not be replaced, so observers are told and the failure
            // is reported.
            changed = true;
        }
    }
    // The lock is released before hiding, notifying and reporting, so observers and the failure
    // sheet run without it.
    if (m_bRenameLocked) {
        m_bRenameLocked = false;
        CGallery::Unlock();
    }
    m_renamePanel->hide();
    if (changed) {
        CGallery::NotifyObservers(eGalleryNotifyObjectChanged, object);
        if (FAILED(saved))
            GalleryInfoEdits::ReportSaveFailure(m_pGalleryWnd, failure);
    }
}

QImage CGalleryDialogController::thumbnailImageForObject(CGalleryObject* object)
{
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    // The fallback stays when a file has no thumbnail or an object is neither a file nor of the
    // manifest model; those use the folder backdrop when there is one.
    KXBitmap* source = resources.m_pFallbackThumbnail;
    if (object != nullptr && object->GetType() == eGalleryObjectFile) {
        if (KXBitmap* thumbnail = resources.GetFileThumbnail(static_cast<CGalleryFile*>(object)))
            source = thumbnail;
    } else if (object != nullptr && object->IsManifestObjectModelType() && resources.m_pFolderBackdrop != nullptr) {
        source = resources.m_pFolderBackdrop;
    }
    const int width = int(CGalleryDisplayResources::ThumbnailSize.width);
    const int height = int(CGalleryDisplayResources::ThumbnailSize.height);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // The cairo surface draws straight into the QImage's own bits with its row stride; both
    // formats are premultiplied 32-bit pixels, so no copy is needed.
    std::unique_ptr<cairo_surface_t, CairoDeleter> surface(cairo_image_surface_create_for_data(
        image.bits(), CAIRO_FORMAT_ARGB32, width, height, static_cast<int>(image.bytesPerLine())));
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    {
        KXGraphicsContext context(cr.get());
        const RectF whole(0, 0, float(width), float(height));
        const KXSolidBrush white{Color(0xFFFFFFFF)};
        // White goes down first, so transparent parts of the source show white; the source is
        // scaled to the whole image.
        IgnoreResult(context.FillRectangle(&white, whole), "a thumbnail that cannot be filled stays as made");
        if (source != nullptr)
            IgnoreResult(context.DrawImage(source, whole), "the thumbnail then shows white");
    }
    // Flushed after the drawing context's scope has ended, so every stroke is in the image that is
    // returned.
    cairo_surface_flush(surface.get());
    return image;
}

CGalleryInfoWindow* CGalleryDialogController::infoWindow() const
{
    // Read at each call, so the choice follows the flag as it stands.
    if (CGallery::EnableContentCreatorTools)
        return m_metadataEditor;
    return m_simpleInfo;
}

bool CGalleryDialogController::isInfoVisible() const
{
    return infoWindow()->isInfoVisible();
}

void CGalleryDialogController::showInfoFor(CGalleryObject* object, int context, bool always)
{
    // Without always, an information window that is not shown stays closed; one already shown
    // moves to the new object.
    if (always || isInfoVisible())
        infoWindow()->showInfoFor(object, context);
}

void CGalleryDialogController::saveInfoChanges()
{
    infoWindow()->saveChanges();
}

void CGalleryDialogController::galleryWillClose()
{
    // Closing both windows, not only the one in use, saves whatever either still holds.
    m_renamePanel->resignKey();
    if (m_simpleInfo != nullptr)
        m_simpleInfo->closeInfo();
    if (m_metadataEditor != nullptr)
        m_metadataEditor->closeInfo();
}

// ------------------------------------------------------- shared edit steps

namespace GalleryInfoEdits
{

HRESULT ReplaceCurrentTitle(CGalleryLanguageStringCollection* titles, const CAtlString& text)
{
    if (titles == nullptr)
        return E_POINTER;
    const char16_t* language = CGallery::GetCurrentLanguage();
    // Matching by language finds an entry whose language matches the current one.
    const uint32_t index = titles->IndexOf(language, eGalleryLanguageMatchLanguage);
    // The entry keeps its own language (a regional one stays regional) and
    // its place.
    if (index != CGallery::MaxIndex)
        return titles->ReplaceStringAt(index, text.GetString());
    // No match: a new entry under the current language.
    return titles->Add(language, text.GetString());
}

CAtlString CurrentTitle(const CGalleryLanguageStringCollection* titles)
{
    // Empty too when no entry matches the current language, so the rename panel starts blank.
    if (titles == nullptr)
        return CAtlString();
    const uint32_t index = titles->IndexOf(CGallery::GetCurrentLanguage(), eGalleryLanguageMatchLanguage);
    if (index == CGallery::MaxIndex)
        return CAtlString();
    return CAtlString(titles->GetStringAt(index));
}

HRESULT WriteObject(CGalleryObject* object, QString& failure)
{
    if (object == nullptr)
        return E_POINTER;
    // A file's metadata goes to its own item file first, then the owning manifest is saved; the
    // first failure stops and names itself in failure. An object that is neither a file nor in a
    // manifest gives S_OK.
    if (object->GetType() == eGalleryObjectFile && object->GetMetadata() != nullptr) {
        const COrvelFilePath item = static_cast<CGalleryFile*>(object)->GetHrefFilePath();
        const HRESULT written = object->GetMetadata()->Write(item, false);
        if (FAILED(written)) {
            failure = GetTranslatedNSString("The gallery item file could not be written.");
            return written;
        }
    }
    if (CGalleryManifest* manifest = object->GetManifest()) {
        const HRESULT saved = manifest->SaveChanges();
        if (FAILED(saved)) {
            failure = GetTranslatedNSString("The gallery collection could not be saved.");
            return saved;
        }
    }
    return S_OK;
}

void ReportSaveFailure(QWidget* window, const QString& failure)
{
    CGalleryTools::Prompts()->ShowSheet(window, GetTranslatedNSString("Gallery Item Properties"), failure);
}

void SaveEdits(QWidget* window, const CGalleryCachedObject& record,
               const std::function<void(CGalleryObject*, CGalleryMetadata*, tagSAVE_OUTCOME&)>& edit,
               const std::function<void()>& afterLock)
{
    CGalleryObject* object = nullptr;
    tagSAVE_OUTCOME outcome;
    {
        // The object is found again from its record under a read lock; one that has gone, or has
        // no metadata, is not edited.
        const CGalleryReadScope lock;
        object = record.GetObject();
        CGalleryMetadata* metadata = object != nullptr ? object->GetMetadata() : nullptr;
        if (metadata != nullptr)
            edit(object, metadata, outcome);
    }
    // afterLock and the notification run once the lock is released, then a failure is reported.
    if (afterLock)
        afterLock();
    if (outcome.changed)
        CGallery::NotifyObservers(eGalleryNotifyObjectChanged, object);
    if (FAILED(outcome.result))
        ReportSaveFailure(window, outcome.failure);
}

} // namespace GalleryInfoEdits
