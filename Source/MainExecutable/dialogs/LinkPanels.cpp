/*
 * Implements the panel base class and the web and file panels. The base class keeps the document
 * and two optional callbacks. SetVantricaDocument stores the document and then calls
 * DocumentDidChange so a panel can reset from it. The web panel checks its address with
 * MakeValidHyperlink. The file panel records the path typed into m_FullFilename only when GetLink
 * runs or a file is browsed, and IsHyperlinkValid checks that recorded path, so GetLink must run
 * before validity is asked for a typed path to count.
 */
#include "dialogs/LinkPanels.h"

#include "pageengine/LinkText.h"
#include "foundation/Check.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/UrlHelpers.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// ------------------------------------------------------------------ base

CAtlString CHyperlinkCWndAbstract::GetErrorMessage()
{
    // The fallback alert for panels that don't give their own.
    return GetTranslatedString("An unexpected error has occured.");
}

void CHyperlinkCWndAbstract::SetVantricaDocument(IVantricaDocument* document)
{
    // The document is stored first because DocumentDidChange overrides read it through
    // VantricaDocument().
    m_document = document;
    DocumentDidChange();
}

void CHyperlinkCWndAbstract::SetObserver(PanelAction update, PanelAction doubleClick)
{
    m_update = std::move(update);
    m_doubleClick = std::move(doubleClick);
}

void CHyperlinkCWndAbstract::NotifyObserver()
{
    // Either callback may be empty, in which case nothing happens.
    if (m_update)
        m_update(this);
}

void CHyperlinkCWndAbstract::NotifyDoubleClick()
{
    if (m_doubleClick)
        m_doubleClick(this);
}

// ------------------------------------------------------------- web panel

CHyperlinkCWnd::CHyperlinkCWnd(QWidget* parent) : CHyperlinkCWndAbstract(parent), m_AddressEdit(new QLineEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(GetTranslatedNSString("Address:"), this));
    layout->addWidget(m_AddressEdit);
    layout->addStretch(1);
    // Every edit, including setText and clear, notifies the observer.
    connect(m_AddressEdit, &QLineEdit::textChanged, this, [this] { NotifyObserver(); });
}

CAtlString CHyperlinkCWnd::GetLink()
{
    CAtlString link = AtlStringFromQ(m_AddressEdit->text());
    IgnoreResult(MakeValidHyperlink(link),
                 "the text as made valid is the link either way; IsHyperlinkValid refuses it before it is applied");
    return link;
}

void CHyperlinkCWnd::SetInitialURL(const CAtlString& link)
{
    m_AddressEdit->setText(QStringFromAtl(link));
}

bool CHyperlinkCWnd::IsHyperlinkValid()
{
    CAtlString link = AtlStringFromQ(m_AddressEdit->text());
    // The check works on a copy, so the field keeps what the user typed.
    return MakeValidHyperlink(link);
}

CAtlString CHyperlinkCWnd::GetErrorMessage()
{
    return GetTranslatedString("Please enter a valid URL.  URLs should have the format http://address.");
}

bool CHyperlinkCWnd::IsPanelEmpty()
{
    return m_AddressEdit->text().isEmpty();
}

void CHyperlinkCWnd::DocumentDidChange()
{
    // Clearing emits textChanged when there was text, which notifies the observer.
    m_AddressEdit->clear();
}

// ------------------------------------------------------------ file panel

CBrowseToFileCWnd::CBrowseToFileCWnd(QWidget* parent)
    : CHyperlinkCWndAbstract(parent),
      m_CopyOfFileRadioBtn(new QRadioButton(GetTranslatedNSString("Copy of file"), this)),
      m_FileNameTextField(new QLineEdit(this)),
      m_ShortcutToFileRadioBtn(new QRadioButton(GetTranslatedNSString("Shortcut to file"), this)),
      m_browseButton(new QPushButton(GetTranslatedNSString("Browse..."), this))
{
    // The group makes the two radio buttons exclusive, with "Copy of file" as the default choice.
    auto* cells = new QButtonGroup(this);
    cells->addButton(m_CopyOfFileRadioBtn);
    cells->addButton(m_ShortcutToFileRadioBtn);
    m_CopyOfFileRadioBtn->setChecked(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(GetTranslatedNSString("File:"), this), 0, 0);
    layout->addWidget(m_FileNameTextField, 0, 1);
    layout->addWidget(m_browseButton, 0, 2);
    layout->addWidget(m_CopyOfFileRadioBtn, 1, 1);
    layout->addWidget(m_ShortcutToFileRadioBtn, 2, 1);
    layout->setRowStretch(3, 1);

    connect(m_FileNameTextField, &QLineEdit::textChanged, this, [this] { NotifyObserver(); });
    connect(m_browseButton, &QPushButton::clicked, this, [this] { OnBrowseButtonClicked(); });
    // This is the default chooser; setFileChooser can replace it.
    m_chooseFile = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(), QString(), nullptr,
                                            QFileDialog::DontUseNativeDialog);
    };
}

CAtlString CBrowseToFileCWnd::GetLink()
{
    const CAtlString path = LinkText::TypedFilePath(AtlStringFromQ(m_FileNameTextField->text()));
    m_FullFilename = path;
    return CAtlString(u"file://") + path;
}

CAtlString CBrowseToFileCWnd::GetTextToDisplay()
{
    const CAtlString link = GetLink();
    const int slash = link.ReverseFind(u'/');
    return slash < 0 ? link : link.Mid(slash + 1);
}

void CBrowseToFileCWnd::SetInitialURL(const CAtlString& link)
{
    // An empty link resets the panel to an empty field with "Copy of file" chosen.
    if (link.IsEmpty()) {
        m_FileNameTextField->clear();
        m_CopyOfFileRadioBtn->setChecked(true);
        return;
    }
    m_FileNameTextField->setText(QStringFromAtl(link.Mid(7)));
    m_FileNameTextField->selectAll();
    m_ShortcutToFileRadioBtn->setChecked(true);
}

bool CBrowseToFileCWnd::IsHyperlinkValid()
{
    // This stays false until GetLink or the browse button has recorded a non-empty path.
    if (!m_FullFilename.has_value() || m_FullFilename->IsEmpty())
        return false;
    return COrvelFilePath(*m_FullFilename).FileExists();
}

CAtlString CBrowseToFileCWnd::GetErrorMessage()
{
    // What the user typed is put in as text; the translation is no format.
    const CAtlString typed = LinkText::WithoutPrefix(AtlStringFromQ(m_FileNameTextField->text()), u"file://", false);
    return LinkText::WithPlaceholder(
        GetTranslatedString("Cannot find the file %s. Please verify the file name and try again."), typed);
}

bool CBrowseToFileCWnd::IsPanelEmpty()
{
    return m_FileNameTextField->text().isEmpty();
}

void CBrowseToFileCWnd::DocumentDidChange()
{
    // Resetting through SetInitialURL with an empty link clears the field and selects "Copy of
    // file".
    SetInitialURL(CAtlString());
}

bool CBrowseToFileCWnd::IsAttachment() const
{
    return m_CopyOfFileRadioBtn->isChecked();
}

void CBrowseToFileCWnd::OnBrowseButtonClicked()
{
    // The chooser is parented to the top-level window. An empty answer means cancel, and nothing
    // changes.
    const QString chosen = m_chooseFile ? m_chooseFile(window()) : QString();
    if (chosen.isEmpty())
        return;
    m_FullFilename = AtlStringFromQ(chosen);
    m_FileNameTextField->setText(chosen);
    // This notifies even when the chosen path equals the field's text, in which case setText emits
    // no textChanged.
    NotifyObserver();
}
