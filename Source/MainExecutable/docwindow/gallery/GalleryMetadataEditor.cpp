/*
 * Fills a tabbed window from one gallery object's metadata and writes the edits back into the
 * gallery model in a fixed order. showInfoFor first saves whatever was being edited. It then
 * copies the new object's metadata into a freshly created working copy under the gallery's read
 * lock, and fills the fields and both language-string tabs from that copy. saveChanges hands a
 * callback to GalleryInfoEdits::SaveEdits, and the callback runs its steps in order: it pulls the
 * typed texts into the working copy, copies the edited fields onto the object's own metadata,
 * renames the item file for a changed href, writes the item file and saves the collection.
 * m_changed is the flag those steps and the tabs share, and the steps after a failure are skipped.
 */
#include "docwindow/gallery/GalleryMetadataEditor.h"

#include "docwindow/gallery/GalleryLanguageStringsTab.h"
#include "docwindow/gallery/GalleryTools.h"
#include "docwindow/gallery/GalleryWndSink.h"
#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/text/GalleryText.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>


// ------------------------------------------------------------- the editor

namespace {

// The fields the editor changes, from the working copy onto the object's
// record. (Copying the whole record would also mark the object as a copy
// of itself and repeat its program requirements.)
HRESULT ApplyEditedFields(const CGalleryMetadata* edited, CGalleryMetadata* target)
{
    // Both lists are emptied first so that AddRange leaves exactly the edited entries instead of
    // appending them to the old ones; later steps run only while every earlier one succeeded, so a
    // failure leaves the remaining fields as they were.
    target->GetTitle()->RemoveAll();
    target->GetKeywords()->RemoveAll();
    HRESULT hr = target->GetTitle()->AddRange(edited->GetTitle());
    if (SUCCEEDED(hr))
        hr = target->GetKeywords()->AddRange(edited->GetKeywords());
    if (SUCCEEDED(hr))
        hr = target->SetVersion(edited->GetVersion());
    if (SUCCEEDED(hr))
        hr = target->SetFormat(edited->GetFormat());
    if (SUCCEEDED(hr))
        hr = target->SetIdentifier(edited->GetIdentifier());
    if (SUCCEEDED(hr))
        hr = target->SetSortOverride(edited->GetSortOverride());
    return hr;
}

// Every field starts read-only; showInfoFor unlocks a field only when the shown object has the
// edit action.
QLineEdit* EditorField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    return field;
}

} // namespace

// Builds the widgets once. A freshly made editor therefore shows empty read-only fields and has no
// working copy until showInfoFor runs.
CGalleryMetadataEditor::CGalleryMetadataEditor(QWidget* parent) : CGalleryInfoWindow(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);

    m_generalTab = new QWidget(m_tabs);
    auto* general = new QHBoxLayout(m_generalTab);
    m_imageButton = new QLabel(m_generalTab);
    // The picture label is fixed to the gallery's thumbnail size, the size of the image
    // showInfoFor later sets into it.
    m_imageButton->setFixedSize(int(CGalleryDisplayResources::ThumbnailSize.width),
                                int(CGalleryDisplayResources::ThumbnailSize.height));
    general->addWidget(m_imageButton, 0, Qt::AlignTop);
    auto* form = new QFormLayout;
    general->addLayout(form, 1);
    m_versionLabel = new QLabel(GetTranslatedNSString("Version:"), m_generalTab);
    m_versionText = EditorField(m_generalTab);
    m_hrefLabel = new QLabel(GetTranslatedNSString("HREF:"), m_generalTab);
    m_hrefText = EditorField(m_generalTab);
    m_createdLabel = new QLabel(GetTranslatedNSString("Created:"), m_generalTab);
    m_createdInfoLabel = new QLabel(m_generalTab);
    m_formatLabel = new QLabel(GetTranslatedNSString("Format:"), m_generalTab);
    m_formatText = EditorField(m_generalTab);
    m_identifierLabel = new QLabel(GetTranslatedNSString("Identifier:"), m_generalTab);
    m_identifierText = EditorField(m_generalTab);
    m_sortOverrideLabel = new QLabel(GetTranslatedNSString("Sort Override:"), m_generalTab);
    m_sortOverrideText = EditorField(m_generalTab);
    form->addRow(m_versionLabel, m_versionText);
    form->addRow(m_hrefLabel, m_hrefText);
    form->addRow(m_createdLabel, m_createdInfoLabel);
    form->addRow(m_formatLabel, m_formatText);
    form->addRow(m_identifierLabel, m_identifierText);
    form->addRow(m_sortOverrideLabel, m_sortOverrideText);
    m_tabs->addTab(m_generalTab, GetTranslatedNSString("General"));

    // The tabs keep no collection of their own; they reach it through the working copy on each
    // call, because showInfoFor replaces m_metadata for every object shown.
    m_titles = makeStringsTab(&CGalleryMetadata::GetTitle);
    m_tabs->addTab(m_titles, GetTranslatedNSString("Title"));
    m_keywords = makeStringsTab(&CGalleryMetadata::GetKeywords);
    m_tabs->addTab(m_keywords, GetTranslatedNSString("Keywords"));

    m_closeButton = new QPushButton(GetTranslatedNSString("Close"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_closeButton);
    layout->addLayout(bottom);

    connect(m_closeButton, &QPushButton::clicked, this, [this] { close(); });
}

CGalleryMetadataEditor::~CGalleryMetadataEditor()
{
    // Only frees the working copy; the destructor itself saves nothing.
    CGalleryMetadata::DeleteInstance(&m_metadata);
}

CGalleryLanguageStringsTab* CGalleryMetadataEditor::makeStringsTab(
    CGalleryLanguageStringCollection* (CGalleryMetadata::*collection)() const)
{
    CGalleryLanguageStringsTab::tagOWNER owner;
    // Every callback looks at the editor's state when it is called, so a tab asked while no object
    // or no working copy is present gets null or false.
    owner.collection = [this, collection] { return m_metadata != nullptr ? (m_metadata->*collection)() : nullptr; };
    owner.editing = [this] { return m_editing; };
    owner.editable = [this] { return m_editing && m_object.m_pObject != nullptr && m_metadata != nullptr; };
    owner.changed = [this] { m_changed = true; };
    owner.askLanguage = [this] {
        // Without a dialog controller no language can be asked for, so the empty optional is
        // returned.
        return m_dialogController != nullptr ? m_dialogController->getLanguage(this) : std::optional<QString>();
    };
    return new CGalleryLanguageStringsTab(std::move(owner), m_tabs);
}

void CGalleryMetadataEditor::showInfoFor(CGalleryObject* object, int)
{
    // The previous object's edits are saved before its working copy is discarded. Showing the same
    // object again also saves first and then reloads it from the model.
    saveChanges();
    CGalleryMetadata::DeleteInstance(&m_metadata);
    m_changed = false;
    m_editing = false;
    // The cached object is cleared before the lock is taken, so an object without metadata leaves
    // nothing for saveChanges to find.
    m_object = CGalleryCachedObject();
    {
        const CGalleryReadScope lock;
        CGalleryMetadata* original = object != nullptr ? object->GetMetadata() : nullptr;
        if (original != nullptr) {
            m_object = CGalleryCachedObject(object);
            // When creating or copying fails, the partly made copy is deleted and m_metadata stays
            // null. The fields then show empty, and saveChanges returns early even though
            // m_editing can still become true.
            if (FAILED(CGalleryMetadata::CreateInstance(&m_metadata)) || FAILED(original->CopyTo(m_metadata)))
                CGalleryMetadata::DeleteInstance(&m_metadata);
            m_editing = object->GetAction(eGalleryActionEdit);
        }
        const CGalleryMetadata* shown = m_metadata;
        // A field becomes writable only when it is editable in itself and the object allows
        // editing; a null text clears the field.
        auto fill = [this](QLineEdit* field, const char16_t* text, bool editable) {
            field->setText(text != nullptr ? QStringFromAtl(CAtlString(text)) : QString());
            field->setReadOnly(!(editable && m_editing));
        };
        fill(m_versionText, shown != nullptr ? shown->GetVersion() : nullptr, true);
        // Only item files have an href. Other objects get a translated placeholder that is never
        // writable, and saveChanges calls takeHref only for item files.
        if (object != nullptr && object->GetType() == eGalleryObjectFile)
            fill(m_hrefText, static_cast<CGalleryFile*>(object)->GetHref(), true);
        else
            fill(m_hrefText, AtlStringFromQ(GetTranslatedNSString("Not Applicable")).GetString(), false);
        m_createdInfoLabel->setText(
            shown != nullptr ? QStringFromAtl(CGalleryMetadata::FormatDateTime(shown->GetCreationDateTime(), true))
                             : QString());
        fill(m_formatText, shown != nullptr ? shown->GetFormat() : nullptr, true);
        fill(m_identifierText, shown != nullptr ? shown->GetIdentifier() : nullptr, true);
        fill(m_sortOverrideText, shown != nullptr ? shown->GetSortOverride() : nullptr, true);
        m_imageButton->setPixmap(QPixmap::fromImage(CGalleryDialogController::thumbnailImageForObject(object)));
    }
    // The string tabs are reset after the lock is released, and they read their lists again
    // through the callbacks.
    m_titles->reset();
    m_keywords->reset();
    // Raising and activating the window brings it to the front even when it was already open
    // behind others.
    show();
    raise();
    activateWindow();
}

// Stores only the fields whose text differs from the working copy, so an untouched field never
// sets m_changed. For example, a version of 1.0 in both places is skipped, while a format retyped
// from xmls to xml is set and marks the copy changed. Stops at the first setter that fails. Relies
// on m_metadata being non-null, which saveChanges checks before its callback runs.
bool CGalleryMetadataEditor::takeFields()
{
    struct Field
    {
        QLineEdit* text;
        const char16_t* (CGalleryMetadata::*get)() const;
        HRESULT (CGalleryMetadata::*set)(const char16_t*);
    };
    const Field fields[] = {
        {m_formatText, &CGalleryMetadata::GetFormat, &CGalleryMetadata::SetFormat},
        {m_versionText, &CGalleryMetadata::GetVersion, &CGalleryMetadata::SetVersion},
        {m_sortOverrideText, &CGalleryMetadata::GetSortOverride, &CGalleryMetadata::SetSortOverride},
        {m_identifierText, &CGalleryMetadata::GetIdentifier, &CGalleryMetadata::SetIdentifier},
    };
    for (const Field& field : fields) {
        const CAtlString typed = AtlStringFromQ(field.text->text());
        if (typed.Compare(CAtlString((m_metadata->*field.get)())) == 0)
            continue;
        if (FAILED((m_metadata->*field.set)(typed.GetString())))
            return false;
        m_changed = true;
    }
    return true;
}

bool CGalleryMetadataEditor::takeHref(CGalleryFile* file, QString& failure, HRESULT& result)
{
    const CAtlString typed = AtlStringFromQ(m_hrefText->text());
    // An unchanged href returns false without touching failure or result, so the caller's result
    // stands.
    if (typed.Compare(CAtlString(file->GetHref())) == 0)
        return false;
    const QString title = GetTranslatedNSString("Gallery Item Properties");
    // An href leading out of the collection's folder is never taken.
    if (!CGalleryFile::IsContainedHref(typed.GetString()) || file->GetManifest() == nullptr) {
        CGalleryTools::Prompts()->ShowSheet(this, title,
                                            GetTranslatedNSString("The HREF must name a file inside the collection's folder."));
        // The shown text is put back to the stored href so that the next save does not ask again.
        m_hrefText->setText(QStringFromAtl(CAtlString(file->GetHref())));
        return false;
    }
    const CAtlString question = AtlStringFromQ(
        GetTranslatedNSString("You have changed this item's HREF property. Do you want to rename the file on disk?"));
    const CAtlString yes = AtlStringFromQ(GetTranslatedNSString("Yes"));
    const CAtlString no = AtlStringFromQ(GetTranslatedNSString("No"));
    const int answer = CGalleryTools::PromptForDecision(AtlStringFromQ(title).GetString(), question.GetString(),
                                                        CGalleryTools::eDecisionIconQuestion, yes.GetString(),
                                                        no.GetString(), u"");
    // Only an answer of 1, the first button (Yes), goes on to move the file.
    if (answer != 1) {
        // The item keeps its file and its href.
        m_hrefText->setText(QStringFromAtl(CAtlString(file->GetHref())));
        return false;
    }
    const QString from = QStringFromAtl(file->GetHrefFilePath().GetFilePathString());
    const QString to =
        QStringFromAtl(file->GetManifest()->GetContentDirectoryPath().CreateFilePath(typed).GetFilePathString());
    // The move fails when anything already exists at the new path, so no file is overwritten.
    // Missing folders on the way are created first. The short-circuit order means an existing
    // target creates no folders.
    const bool moved = !QFileInfo::exists(to) && QDir().mkpath(QFileInfo(to).absolutePath()) && QFile::rename(from, to);
    if (!moved) {
        failure = GetTranslatedNSString("The gallery item file could not be renamed.");
        result = E_FAIL;
        m_hrefText->setText(QStringFromAtl(CAtlString(file->GetHref())));
        return false;
    }
    // The file is already at its new place when the href is set; a failure here is reported
    // through failure and result.
    result = file->SetHref(typed.GetString());
    if (FAILED(result)) {
        failure = GetTranslatedNSString("The gallery item file could not be renamed.");
        return false;
    }
    return true;
}

void CGalleryMetadataEditor::saveChanges()
{
    // A save started while another is running, for example from OnSaving, returns at once instead
    // of nesting.
    if (m_savingChanges)
        return;
    m_savingChanges = true;
    // The guard clears m_savingChanges on every return path, including the early returns below.
    struct Guard
    {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_savingChanges};
    if (OnSaving)
        OnSaving();
    // OnSaving has already run by this point. Read-only objects, objects no longer held and a
    // missing working copy end the save here.
    if (!m_editing || m_object.m_pObject == nullptr || m_metadata == nullptr)
        return;
    GalleryInfoEdits::SaveEdits(
        this, m_object,
        [this](CGalleryObject* object, CGalleryMetadata* original, GalleryInfoEdits::tagSAVE_OUTCOME& outcome) {
            HRESULT& result = outcome.result;
            QString& failure = outcome.failure;
            // Any field that could not be stored is reported as E_OUTOFMEMORY with a generic
            // message.
            if (!takeFields()) {
                result = E_OUTOFMEMORY;
                failure = GetTranslatedNSString("The changes could not be stored.");
            }
            // Title and keyword edits set m_changed through the tabs' changed callback, so they
            // too reach the object's own metadata here.
            if (SUCCEEDED(result) && m_changed)
                result = ApplyEditedFields(m_metadata, original);
            if (SUCCEEDED(result) && object->GetType() == eGalleryObjectFile) {
                auto* file = static_cast<CGalleryFile*>(object);
                // An href that was taken counts as a change even when no field text changed.
                if (takeHref(file, failure, result))
                    m_changed = true;
                if (SUCCEEDED(result) && m_changed) {
                    // After a successful takeHref, GetHrefFilePath already names the renamed file,
                    // so the metadata is written into the file at its new place.
                    result = original->Write(file->GetHrefFilePath(), false);
                    if (FAILED(result))
                        failure = GetTranslatedNSString("The gallery item file could not be written.");
                }
            }
            // The collection is saved last, only after the item file was written, and only when
            // something changed.
            if (SUCCEEDED(result) && m_changed && object->GetManifest() != nullptr) {
                result = object->GetManifest()->SaveChanges();
                if (FAILED(result))
                    failure = GetTranslatedNSString("The gallery collection could not be saved.");
            }
            outcome.changed = m_changed;
            // A failed save keeps the working copy marked, so that the next
            // save tries again.
            if (SUCCEEDED(result))
                m_changed = false;
        });
}

