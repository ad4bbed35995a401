/*
 * Builds the small information window's grid and moves edits between it and an object's metadata.
 * showInfoFor first saves any pending edits. It then fills the editors under the gallery read
 * lock, but only when the shortcut-menu rules enable renaming for the request's context; otherwise
 * it closes the window. saveChanges hands GalleryInfoEdits::SaveEdits two callbacks. The first
 * compares the typed title and keywords with the stored ones, replaces only what differs and
 * writes the object when something changed. The second empties the panel.
 */
#include "docwindow/gallery/GallerySimpleInfo.h"

#include "docwindow/AppHelp.h"
#include "docwindow/gallery/GalleryWndSink.h"
#include "docwindow/LinkOpener.h"
#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/text/GalleryLanguage.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/display/GalleryShortcutMenu.h"
#include "gallery/text/GalleryText.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The separator of keywords in the view's text.
constexpr const char16_t* kSimpleInfoKeywordLines = u"\r\n";

} // namespace

CGallerySimpleInfo::CGallerySimpleInfo(QWidget* parent) : CGalleryInfoWindow(parent)
{
    auto* layout = new QGridLayout(this);
    m_image = new QLabel(this);
    m_image->setFixedSize(int(CGalleryDisplayResources::ThumbnailSize.width),
                          int(CGalleryDisplayResources::ThumbnailSize.height));
    m_titleLabel = new QLabel(GetTranslatedNSString("Title:"), this);
    m_titleText = new QLineEdit(this);
    m_keywordsLabel = new QLabel(GetTranslatedNSString("Keywords:"), this);
    m_keywordsText = new QPlainTextEdit(this);
    // Tab moves focus out of the keywords editor instead of inserting a tab character.
    m_keywordsText->setTabChangesFocus(true);
    m_helpButton = new QPushButton(QStringLiteral("?"), this);
    m_closeButton = new QPushButton(GetTranslatedNSString("Close"), this);
    // The thumbnail spans rows 0 and 1 of column 0. The label and editor pairs fill rows 0 to 3 of
    // column 1, and the button row spans both columns at row 4.
    layout->addWidget(m_image, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(m_titleLabel, 0, 1);
    layout->addWidget(m_titleText, 1, 1);
    layout->addWidget(m_keywordsLabel, 2, 1);
    layout->addWidget(m_keywordsText, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_helpButton);
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons, 4, 0, 1, 2);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { close(); });
    connect(m_helpButton, &QPushButton::clicked, this, [this] { helpButtonPressed(); });
    // By default, the help page opens through one desktop link opener made on first use. Its
    // result is ignored because the launcher reports failures itself.
    ShowHelp = [](int helpId) {
        static CDesktopLinkOpener opener;
        IgnoreResult(AppHelp_ShowHelpForPage(&opener, helpId), "the help launcher has told the user of any failure");
    };
    // The window starts empty and disabled until showInfoFor fills it.
    emptyPanel();
}

CGallerySimpleInfo::~CGallerySimpleInfo() = default;

void CGallerySimpleInfo::showInfoFor(CGalleryObject* object, int context)
{
    // Edits to the previously shown object are saved first, even when the new object is null or
    // turns out not to be editable.
    saveChanges();
    if (object == nullptr)
        return;
    {
        // The metadata, the rename rule and the thumbnail are all read while the lock is held. The
        // widgets are enabled only after it is released.
        const CGalleryReadScope lock;
        CGalleryMetadata* metadata = object->GetMetadata();
        if (metadata == nullptr)
            return;
        CAtlArray<CGalleryObject*> selection;
        selection.Add(object);
        const CGalleryShortcutMenu rules(static_cast<CGalleryShortcutMenu::eGalleryShortcutMenuContext>(context), object,
                                         selection, false);
        m_editing = rules.GetState(CGalleryShortcutMenu::eItemRename) == CGalleryShortcutMenu::eStateEnabled;
        // An object that cannot be renamed closes the window. m_editing then stays false, so a
        // later saveChanges does nothing.
        if (!m_editing) {
            close();
            return;
        }
        // Only a cached handle is kept, so a later save finds the object again instead of relying
        // on this pointer.
        m_pObject = CGalleryCachedObject(object);
        m_titleText->setText(QStringFromAtl(CAtlString(metadata->GetTitle()->GetString(nullptr))));
        CAtlArray<CAtlString> keywords;
        metadata->GetKeywords()->GetAllStringsForLanguage(CGallery::GetCurrentLanguage(), keywords);
        m_keywordsText->setPlainText(QStringFromAtl(CGallery::Join(keywords, u"\n")));
        m_image->setPixmap(QPixmap::fromImage(CGalleryDialogController::thumbnailImageForObject(object)));
    }
    m_image->setEnabled(true);
    m_titleLabel->setEnabled(true);
    m_keywordsLabel->setEnabled(true);
    m_titleText->setEnabled(true);
    m_keywordsText->setEnabled(true);
    m_keywordsText->setReadOnly(false);
    show();
    raise();
    activateWindow();
    m_titleText->setFocus(Qt::OtherFocusReason);
}

void CGallerySimpleInfo::typedKeywords(CAtlArray<CAtlString>& keywords) const
{
    const CAtlString text = AtlStringFromQ(m_keywordsText->toPlainText());
    // The view's text is converted to an ATL string and split at the same separator that
    // saveChanges uses when comparing.
    CGallery::Split(text.GetString(), keywords, kSimpleInfoKeywordLines);
}

void CGallerySimpleInfo::saveChanges()
{
    // Nothing is saved when the window is not editing or holds no object, for example after
    // emptyPanel or after a refused object.
    if (!m_editing || m_pObject.m_pObject == nullptr)
        return;
    GalleryInfoEdits::SaveEdits(
        this, m_pObject,
        [this](CGalleryObject* object, CGalleryMetadata* metadata, GalleryInfoEdits::tagSAVE_OUTCOME& outcome) {
            HRESULT& saved = outcome.result;
            CGalleryLanguageStringCollection* titles = metadata->GetTitle();
            const CAtlString title = AtlStringFromQ(m_titleText->text());
            // The title is replaced only when the typed text differs from the stored title. An
            // unchanged title leaves outcome.changed false.
            if (title.Compare(CAtlString(titles->GetString(nullptr))) != 0) {
                outcome.changed = true;
                saved = GalleryInfoEdits::ReplaceCurrentTitle(titles, title);
            }
            CGalleryLanguageStringCollection* keywords = metadata->GetKeywords();
            const char16_t* language = CGallery::GetCurrentLanguage();
            CAtlArray<CAtlString> current;
            keywords->GetAllStringsForLanguage(language, current);
            CAtlArray<CAtlString> typed;
            typedKeywords(typed);
            // Keywords are compared as joined strings and skipped once the title replacement
            // failed. For example, stored {a, b} and typed {a, b} join to equal strings, so
            // nothing is replaced, while typed {b, a} counts as a change.
            if (SUCCEEDED(saved) && CGallery::Join(current, kSimpleInfoKeywordLines)
                                            .Compare(CGallery::Join(typed, kSimpleInfoKeywordLines)) != 0) {
                outcome.changed = true;
                saved = keywords->ReplaceStrings(language, typed);
            }
            // A failed replacement records the message and writes nothing. Only a successful
            // change reaches WriteObject, whose result becomes the outcome's.
            if (FAILED(saved))
                outcome.failure = GetTranslatedNSString("The new title could not be stored.");
            else if (outcome.changed)
                saved = GalleryInfoEdits::WriteObject(object, outcome.failure);
        },
        [this] { emptyPanel(); });
}

void CGallerySimpleInfo::emptyPanel()
{
    // Clearing m_editing and the cached object turns the next saveChanges into a no-op until
    // showInfoFor accepts an object again.
    m_editing = false;
    m_pObject = CGalleryCachedObject();
    m_image->clear();
    m_keywordsText->clear();
    m_titleText->clear();
    m_image->setEnabled(false);
    m_titleLabel->setEnabled(false);
    m_keywordsLabel->setEnabled(false);
    m_titleText->setEnabled(false);
    // The keywords editor stays enabled but read-only, while the title editor is disabled.
    m_keywordsText->setReadOnly(true);
}

void CGallerySimpleInfo::helpButtonPressed()
{
    // ShowHelp is public and can be left empty, so it is checked before the keywords help page is
    // requested.
    if (ShowHelp)
        ShowHelp(kHelpGalleryKeywords);
}
