// CGalleryDialogController: the gallery window's secondary windows and the
// single way the window and its display area open them: the rename panel
// laid over an item's title, the sheet that asks the metadata editor for a
// language code, and the information window, which is the metadata editor
// while the content-creator tools are on and the simple information panel
// otherwise. It also draws the thumbnails those windows show.
//
// The rename panel holds the gallery-wide lock from the moment it is shown
// until it ends, however it ends (Return, Escape, loss of focus, the panel
// or the gallery window closing); every ending releases the lock once.
// Main thread only.
#pragma once

#include "foundation/AtlString.h"

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CGalleryCachedObject;
class CGalleryDialogController;
class CGalleryLanguageStringCollection;
class CGalleryMetadata;
class CGalleryMetadataEditor;
class CGallerySimpleInfo;
class CGalleryWnd;
class QPushButton;
struct CGalleryObject;

// An information window: what the controller asks of it, and a save
// before every way it closes (the Close button, the title bar, Escape).
// It is a tool window titled "Gallery Item Properties".
class CGalleryInfoWindow : public QDialog
{
    Q_OBJECT

public:
    explicit CGalleryInfoWindow(QWidget* parent = nullptr);
    void setDialogController(CGalleryDialogController* controller) { m_dialogController = controller; }
    // Saves what was edited for the object shown so far, then shows this
    // one (context: the shortcut-menu context the request came from).
    virtual void showInfoFor(CGalleryObject* object, int context) = 0;
    virtual void saveChanges() = 0;
    bool isInfoVisible() const { return isVisible(); }
    // Saves and hides the window.
    void closeInfo();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    CGalleryDialogController* m_dialogController = nullptr;
};

// The borderless editor laid over a title. Each of its endings (Return,
// Escape, loss of focus, hiding or closing) is reported once per show by
// ended(), with whether the typed title is to be taken (all but Escape).
class CGalleryRenamePanel : public QLineEdit
{
    Q_OBJECT

public:
    explicit CGalleryRenamePanel(QWidget* parent = nullptr);
    // The title in the field, the panel over the rectangle (screen
    // coordinates), brought to the front with the keyboard.
    void showWithTitle(const QString& title, const QRect& frame);
    QString title() const { return text(); }
    bool isShowing() const { return m_bShowing; }
    // Ends the panel as if it had lost the keyboard.
    void resignKey() { finish(true); }

signals:
    void ended(bool accept);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void finish(bool accept);
    bool m_bShowing = false;
};

// The sheet that asks for a language code: OK (or Return in the field)
// answers the typed text, possibly empty; Cancel answers nothing.
class CGalleryAddLanguageSheet : public QDialog
{
    Q_OBJECT

public:
    explicit CGalleryAddLanguageSheet(QWidget* parent = nullptr);
    // Where the answer goes; it is left untouched by Cancel.
    void setString(std::optional<QString>* answer) { m_string = answer; }
    // The action of both buttons and of the field.
    void okButtonPressed(QObject* sender);

    QLineEdit* text() const { return m_text; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    QPushButton* m_cancelButton;
    QPushButton* m_okButton;
    QLineEdit* m_text;
    std::optional<QString>* m_string = nullptr;
};

class CGalleryDialogController : public QObject
{
    Q_OBJECT

public:
    explicit CGalleryDialogController(CGalleryWnd* galleryWnd);
    ~CGalleryDialogController() override;

    CGalleryWnd* galleryWnd() const { return m_pGalleryWnd; }
    void setGalleryWnd(CGalleryWnd* window) { m_pGalleryWnd = window; }

    // A language code asked with the add-language sheet on the window:
    // none after Cancel, else the typed text (possibly empty).
    std::optional<QString> getLanguage(QWidget* window);
    // How the sheet is run (window-modal on the window); tests answer it.
    std::function<std::optional<QString>(CGalleryAddLanguageSheet* sheet, QWidget* window)> RunLanguageSheet;

    // Renames the object in place: its title for the current language in
    // the panel over the title's rectangle (screen coordinates), the
    // gallery lock held until the panel ends.
    void showRenamePanelFor(CGalleryObject* object, const QRect& title);
    // The panel's ending: with accept the typed title is applied, saved and
    // announced; in every case the lock is released.
    void renamePanelResignedKey(bool accept);
    bool isRenaming() const { return m_pRenameObject != nullptr; }
    CGalleryRenamePanel* renamePanel() const { return m_renamePanel; }

    // The 68 x 68 picture of an object on white: a gallery item's
    // thumbnail, the folder backdrop for the collection's own kinds, else
    // (and for none) the fallback thumbnail. The caller holds the lock.
    static QImage thumbnailImageForObject(CGalleryObject* object);

    // The information window in use, chosen by the content-creator tools.
    CGalleryInfoWindow* infoWindow() const;
    bool isInfoVisible() const;
    // Shows the object in the information window when always is set or
    // the window is visible already.
    void showInfoFor(CGalleryObject* object, int context, bool always);
    void saveInfoChanges();

    // The gallery window is closing: the rename panel ends and the
    // information windows save and close.
    void galleryWillClose();

    // The windows are the gallery window's children: Qt deletes them.

    CGallerySimpleInfo* simpleInfo() const { return m_simpleInfo; }
    CGalleryMetadataEditor* metadataEditor() const { return m_metadataEditor; }
    CGalleryAddLanguageSheet* addLanguageSheet() const { return m_addLanguageSheet; }

private:
    CGalleryAddLanguageSheet* m_addLanguageSheet = nullptr;
    CGalleryMetadataEditor* m_metadataEditor = nullptr;
    CGalleryRenamePanel* m_renamePanel = nullptr;
    CGallerySimpleInfo* m_simpleInfo = nullptr;
    CGalleryObject* m_pRenameObject = nullptr;
    CGalleryWnd* m_pGalleryWnd = nullptr;
    bool m_bRenameLocked = false;
};

// What the information windows share when they change an object.
namespace GalleryInfoEdits
{
// Replaces the title that matches the current language best (closest
// match) under that entry's own language, or adds one for the current
// language when none matches.
[[nodiscard]] HRESULT ReplaceCurrentTitle(CGalleryLanguageStringCollection* titles, const CAtlString& text);
// The title for the current language (closest match), empty when none.
CAtlString CurrentTitle(const CGalleryLanguageStringCollection* titles);
// Writes a gallery item's metadata into its item file (other kinds have
// none) and saves the object's collection. The first failure is returned
// with what failed in failure.
[[nodiscard]] HRESULT WriteObject(CGalleryObject* object, QString& failure);
// Tells the user that saving failed (the text from WriteObject).
void ReportSaveFailure(QWidget* window, const QString& failure);

// What an edit of an object's metadata did: whether it changed the object,
// and the first failure with its text for the user.
struct tagSAVE_OUTCOME
{
    bool changed = false;
    HRESULT result = S_OK;
    QString failure;
};
// An information window's save: edit runs under the gallery's read lock on
// the recorded object as the gallery has it now (a collection read anew
// meanwhile has replaced the record) and on its metadata, and not at all
// without them; afterwards (the lock released) a change is announced to the
// gallery's observers and a failure is reported over window.
void SaveEdits(
    QWidget* window, const CGalleryCachedObject& record,
    const std::function<void(CGalleryObject* object, CGalleryMetadata* metadata, tagSAVE_OUTCOME& outcome)>& edit,
    const std::function<void()>& afterLock = {});
} // namespace GalleryInfoEdits
