// CGalleryMetadataEditor: the information window of the gallery while the
// content-creator tools are on. It shows every descriptive field of one
// gallery object (version, the item file's href, creation time, format,
// identifier, sort override) and its titles and keywords per language, and
// edits them on a working copy that is applied, written into the item
// file and the collection and announced when the window saves: before
// another object is shown, when it closes and when the controller asks.
// Objects without the edit action are shown read-only.
//
// A changed href is taken only when it stays inside the collection's
// folder, and only together with moving the item file there ("Yes"); "No"
// keeps both. Failures of writing or saving are reported and the working
// copy kept. The object is remembered as a cached object and found again
// at save. Main thread only.
#pragma once

#include "docwindow/gallery/GalleryDialogController.h"
#include "gallery/model/GalleryCachedObject.h"

#include <functional>

class CGalleryLanguageStringCollection;
class CGalleryLanguageStringsTab;
class CGalleryMetadata;
struct CGalleryFile;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class CGalleryMetadataEditor : public CGalleryInfoWindow
{
    Q_OBJECT

public:
    explicit CGalleryMetadataEditor(QWidget* parent = nullptr);
    ~CGalleryMetadataEditor() override;

    // CGalleryInfoWindow (the context is not used).
    void showInfoFor(CGalleryObject* object, int context) override;
    void saveChanges() override;

    // Runs while a save is under way, after the guard is set and before
    // the lock is taken (tests start a save within a save with it).
    std::function<void()> OnSaving;

    CGalleryMetadata* workingCopy() const { return m_metadata; }
    // The object whose information is shown, or null.
    CGalleryObject* shownObject() const { return m_object.m_pObject; }
    bool isEditing() const { return m_editing; }
    bool isChanged() const { return m_changed; }

    QLineEdit* versionText() const { return m_versionText; }
    QLineEdit* hrefText() const { return m_hrefText; }
    QLabel* createdInfoLabel() const { return m_createdInfoLabel; }
    QLineEdit* formatText() const { return m_formatText; }
    QLineEdit* identifierText() const { return m_identifierText; }
    QLineEdit* sortOverrideText() const { return m_sortOverrideText; }
    QLabel* imageButton() const { return m_imageButton; }
    // The working copy's titles and keywords.
    CGalleryLanguageStringsTab& titles() const { return *m_titles; }
    CGalleryLanguageStringsTab& keywords() const { return *m_keywords; }
    QPushButton* closeButton() const { return m_closeButton; }

private:
    CGalleryLanguageStringsTab* makeStringsTab(CGalleryLanguageStringCollection* (CGalleryMetadata::*collection)() const);
    // The fields' texts into the working copy; sets m_changed for each that
    // differs. False when one could not be stored.
    bool takeFields();
    // A changed href of the item (the caller holds the lock): asked,
    // checked and moved; true when the file took the new href.
    bool takeHref(CGalleryFile* file, QString& failure, HRESULT& result);

    QPushButton* m_closeButton;
    QLabel* m_createdInfoLabel;
    QLabel* m_createdLabel;
    QLabel* m_formatLabel;
    QLineEdit* m_formatText;
    QWidget* m_generalTab;
    QLabel* m_hrefLabel;
    QLineEdit* m_hrefText;
    QLabel* m_identifierLabel;
    QLineEdit* m_identifierText;
    QLabel* m_imageButton;
    QLabel* m_sortOverrideLabel;
    QLineEdit* m_sortOverrideText;
    QTabWidget* m_tabs;
    QLabel* m_versionLabel;
    QLineEdit* m_versionText;
    CGalleryLanguageStringsTab* m_titles;
    CGalleryLanguageStringsTab* m_keywords;
    CGalleryCachedObject m_object;
    CGalleryMetadata* m_metadata = nullptr;
    bool m_editing = false;
    bool m_changed = false;
    bool m_savingChanges = false;
};
