/*
 * Shows a document's attachments as a three-column table of icon, name and size, and lets the user
 * open, delete, copy, cut, paste, drag and drop them. CFilePageDataSource reads the attachments
 * model live on each query: a row is the position of an ID in the model's ID list, and the same
 * code fills both clipboard writes and drags. CFilePageView owns the data source and rebuilds it
 * whenever OnDocumentChanged brings a new document. Edits go through the document's attachments
 * controller, and after each one the view calls reload so the table shows the new list.
 * CInsertHyperlinkSheet is the modal sheet that asks for a web address, and RunSelectedAttachment
 * opens one attachment by its type through the link opener, showing an alert when that fails.
 */
#include "docwindow/FilePageView.h"
#include "docwindow/AppHelp.h"
#include "docwindow/CopyDrops.h"

#include "docwindow/document/DocumentPrompts.h"
#include "docwindow/LinkOpener.h"
#include "foundation/Check.h"
#include "foundation/UrlHelpers.h"
#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/PrivateAttachmentInfo.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/AttachmentEntries.h"
#include "pageview/InputMapping.h"
#include "pageview/PasteboardTypes.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

enum eColumn {
    kColumnIcon = 0,
    kColumnName = 1,
    kColumnSize = 2,
};

constexpr int kIconSide = 32;

// Clears the array first, so a null model leaves the caller with no IDs rather than stale ones.
void IdsOf(const IAttachmentsModel* model, CAtlArray<CAtlString>& ids)
{
    ids.RemoveAll();
    if (model != nullptr)
        model->GetAttachmentIDs(ids);
}

// Returns null both for a null model and for a failed lookup, so callers only need to test the
// pointer.
IPublicAttachmentInfo* InfoOf(const IAttachmentsModel* model, const CAtlString& id)
{
    IPublicAttachmentInfo* info = nullptr;
    if (model == nullptr || FAILED(model->GetAttachmentInfo(id, &info)))
        return nullptr;
    return info;
}

} // namespace

// ------------------------------------------------------------------ formats

QString FormatSize(IPublicAttachmentInfo* info)
{
    if (info == nullptr)
        return QString();
    // For example, a size of 1 gives (1 + 1024) / 1024 = 1, shown as "1 K", and 2048 gives 3 K. A
    // size of 0 is a special case and shows "0 K".
    const uint32_t size = info->GetSize();
    // The count is kept as it always was: 1024 bytes make "2 K". The sum is
    // taken in 64 bits so that the largest sizes do not wrap to 0.
    const uint64_t kilobytes = size != 0 ? (uint64_t{size} + 1024) / 1024 : 0;
    // Shortcuts and web links show a fixed label instead of a byte count, so the count computed
    // above is used only for the default case.
    switch (info->GetAttachmentType()) {
    case ATTACHMENT_SHORTCUT:
        return QStringLiteral("alias");
    case ATTACHMENT_URL:
        return QStringLiteral("URL");
    default:
        return QStringLiteral("%1 K").arg(kilobytes);
    }
}

QPixmap FormatImage(IPublicAttachmentInfo* info)
{
    // Attachments carry no icon of their own on this platform: every one
    // shows the desktop's generic document icon.
    (void)info;
    // If the theme has no such icon, the pixmap stays fully transparent, and the row still gets a
    // cell of the same size.
    QIcon icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    QPixmap picture(kIconSide, kIconSide);
    picture.fill(Qt::transparent);
    if (!icon.isNull()) {
        QPainter painter(&picture);
        icon.paint(&painter, QRect(0, 0, kIconSide, kIconSide));
    }
    return picture;
}

// -------------------------------------------------------------- data source

CFilePageDataSource::CFilePageDataSource(IAttachmentsModel* model, bool allowDrag, QObject* parent)
    : QAbstractTableModel(parent), m_pModel(model), m_bAllowDrag(allowDrag)
{}

void CFilePageDataSource::reload()
{
    // An empty reset is enough because the model holds no copy of its own; after the reset every
    // row and cell is fetched again from the attachments model.
    beginResetModel();
    endResetModel();
}

int CFilePageDataSource::rowCount(const QModelIndex& parent) const
{
    // The table is flat: no index has children. With no model there are no rows, which is the
    // state between construction and the first document.
    if (parent.isValid() || m_pModel == nullptr)
        return 0;
    return static_cast<int>(m_pModel->GetNumberOfAttachments());
}

int CFilePageDataSource::columnCount(const QModelIndex& parent) const
{
    // The column count is the element count of kFilePageColumns, and the eColumn values index into
    // those columns.
    return parent.isValid() ? 0 : static_cast<int>(std::size(kFilePageColumns));
}

QVariant CFilePageDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The columns are titled by what they hold; the icon column has no title.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case kColumnName:
        return GetTranslatedNSString("Name");
    case kColumnSize:
        return GetTranslatedNSString("Size");
    default:
        return QString();
    }
}

IPublicAttachmentInfo* CFilePageDataSource::infoAt(int row) const
{
    // The ID list is fetched again on each call, so a row always maps to the model's current
    // order. A negative row or one past the end gives null.
    CAtlArray<CAtlString> ids;
    IdsOf(m_pModel, ids);
    if (row < 0 || static_cast<size_t>(row) >= ids.GetCount())
        return nullptr;
    return InfoOf(m_pModel, ids[static_cast<size_t>(row)]);
}

QVariant CFilePageDataSource::data(const QModelIndex& index, int role) const
{
    // Each column answers only its own role: a decoration for the icon column and display text for
    // name and size. Every other role gets an empty QVariant.
    if (m_pModel == nullptr || !index.isValid())
        return QVariant();
    IPublicAttachmentInfo* info = infoAt(index.row());
    if (info == nullptr)
        return QVariant();
    switch (index.column()) {
    case kColumnIcon:
        return role == Qt::DecorationRole ? QVariant(FormatImage(info)) : QVariant();
    case kColumnName:
        return role == Qt::DisplayRole ? QVariant(QStringFromAtl(info->GetDisplayName())) : QVariant();
    case kColumnSize:
        return role == Qt::DisplayRole ? QVariant(FormatSize(info)) : QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags CFilePageDataSource::flags(const QModelIndex& index) const
{
    // Drops are allowed even on an invalid index, so files can be dropped on the empty area below
    // the last row. Only real rows can be dragged, and only when dragging was allowed at
    // construction.
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && m_bAllowDrag)
        flags |= Qt::ItemIsDragEnabled;
    return flags | Qt::ItemIsDropEnabled;
}

QStringList CFilePageDataSource::mimeTypes() const
{
    return {QString::fromLatin1(kUriListMimeType), QString::fromLatin1(kOrvelAttachmentsTabMimeType)};
}

QMimeData* CFilePageDataSource::mimeData(const QModelIndexList& indexes) const
{
    // The view passes one index per selected cell, so rows are deduplicated first. For example,
    // rows 2 and 0 selected across three columns give six indexes and then the rows [0, 2].
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        if (!rows.contains(index.row()))
            rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    auto data = std::make_unique<QMimeData>();
    // If nothing could be written, the unique_ptr frees the empty QMimeData and no drag data is
    // offered.
    if (!writePasteboardData(rows, data.get()))
        return nullptr;
    return data.release();
}

bool CFilePageDataSource::writePasteboardData(const QList<int>& rows, QMimeData* data) const
{
    // Writes a private list of attachment entries and a uri-list into one QMimeData. Returns false
    // when there are no rows, dragging is off, there is no target, or no row resolves to an
    // attachment.
    if (rows.isEmpty() || !m_bAllowDrag || data == nullptr)
        return false;
    CAtlArray<CAtlString> ids;
    IdsOf(m_pModel, ids);
    QList<QUrl> files;
    std::vector<tagATTACHMENTENTRY> entries;
    QUrl url;
    for (const int row : rows) {
        // Rows that are out of range or whose info cannot be found are skipped one by one, without
        // failing the whole write.
        if (row < 0 || static_cast<size_t>(row) >= ids.GetCount())
            continue;
        IPublicAttachmentInfo* info = InfoOf(m_pModel, ids[static_cast<size_t>(row)]);
        if (info == nullptr)
            continue;
        // For a URL attachment the path tested is its raw file path; for the other types it is the
        // HREF. The path becomes a file URL only when it names an existing regular file.
        const bool link = info->GetAttachmentType() == ATTACHMENT_URL;
        const QString path = link ? QStringFromAtl(info->GetRawFilePath()) : QStringFromAtl(info->GetHREF());
        if (!path.isEmpty() && QFileInfo(path).isFile())
            files.push_back(QUrl::fromLocalFile(path));
        entries.push_back({info->GetDisplayName(), info->GetHREF(), info->GetRawFilePath().GetFilePathString(),
                           static_cast<int>(info->GetAttachmentType())});
        // The web address goes on the uri-list only when exactly one row is written and that row
        // is a link.
        if (rows.size() == 1 && link)
            url = QUrl(QStringFromAtl(info->GetHREF()));
    }
    if (files.isEmpty() && entries.empty())
        return false;
    // The URL and the file names share the uri-list: the address first, so
    // that a reader of one URL takes the link, then the files.
    if (!entries.empty()) {
        const std::string text = WriteAttachmentEntries(entries);
        data->setData(QString::fromLatin1(kOrvelAttachmentsTabMimeType),
                      QByteArray(text.data(), qsizetype(text.size())));
    }
    QList<QUrl> uris;
    if (url.isValid() && !url.isEmpty())
        uris.push_back(url);
    uris.append(files);
    if (!uris.isEmpty())
        data->setUrls(uris);
    return true;
}

// --------------------------------------------------------- hyperlink sheet

CInsertHyperlinkSheet::CInsertHyperlinkSheet(IDocumentPrompts* prompts, QWidget* parent,
                                             std::function<void(int)> showHelp)
    : QDialog(parent), m_pPrompts(prompts), m_showHelp(std::move(showHelp))
{
    // Window-modal: the sheet blocks only the document window it belongs to, not the whole
    // application.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(GetTranslatedNSString("Insert Hyperlink"));
    auto* form = new QFormLayout;
    m_hyperlinkField = new QLineEdit(this);
    m_hyperlinkField->setObjectName(QStringLiteral("hyperlinkField"));
    m_displayNameField = new QLineEdit(this);
    m_displayNameField->setObjectName(QStringLiteral("displayNameField"));
    form->addRow(GetTranslatedNSString("Hyperlink:"), m_hyperlinkField);
    form->addRow(GetTranslatedNSString("Display name:"), m_displayNameField);
    m_OKButton = new QPushButton(GetTranslatedNSString("OK"), this);
    m_CancelButton = new QPushButton(GetTranslatedNSString("Cancel"), this);
    m_HelpButton = new QPushButton(GetTranslatedNSString("Help"), this);
    m_HelpButton->setObjectName(QStringLiteral("helpButton"));
    m_HelpButton->setShortcut(QKeySequence::HelpContents);
    // Help must not take Return from OK.
    m_HelpButton->setAutoDefault(false);
    m_OKButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_HelpButton);
    buttons->addStretch(1);
    buttons->addWidget(m_CancelButton);
    buttons->addWidget(m_OKButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(m_OKButton, &QPushButton::clicked, this, &CInsertHyperlinkSheet::onOK);
    connect(m_CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_HelpButton, &QPushButton::clicked, this, &CInsertHyperlinkSheet::onHelp);
    // Return in either field is OK.
    connect(m_hyperlinkField, &QLineEdit::returnPressed, this, &CInsertHyperlinkSheet::onOK);
    connect(m_displayNameField, &QLineEdit::returnPressed, this, &CInsertHyperlinkSheet::onOK);
}

void CInsertHyperlinkSheet::onHelp()
{
    if (m_showHelp)
        m_showHelp(kHelpAttachingWebLink);
}

void CInsertHyperlinkSheet::onOK()
{
    // The sheet is accepted only when the field is non-empty and MakeValidHyperlink approves the
    // text. The caller reads the fields after accept.
    CAtlString link = AtlStringFromQ(m_hyperlinkField->text());
    if (!link.IsEmpty() && MakeValidHyperlink(link)) {
        accept();
        return;
    }
    // The sheet stays: the user is told once per OK and corrects the address.
    m_OKButton->setDefault(false);
    // With no prompts object, the sheet simply stays open without an alert, and focus still
    // returns to the address field.
    if (m_pPrompts != nullptr)
        IgnoreResult(m_pPrompts->RunAlert(this, GetTranslatedNSString("ORVEL Vantrica"),
                                          GetTranslatedNSString("Please enter a valid URL.  URLs should have the "
                                                                "format http://address."),
                                          {GetTranslatedNSString("OK")}),
                     "one button: any answer goes back to the sheet");
    activateWindow();
    m_hyperlinkField->setFocus();
    m_OKButton->setDefault(true);
}

// ------------------------------------------------------------------ opening

bool RunSelectedAttachment(IPublicAttachmentInfo* info, QWidget* window, ILinkOpener* opener, IDocumentPrompts* prompts)
{
    // Every failure path returns this lambda's result, so the function returns true only when the
    // opener reports that it opened the attachment.
    const auto alert = [&](const char* title, const QString& message) {
        if (prompts != nullptr)
            IgnoreResult(
                prompts->RunAlert(window, GetTranslatedNSString(title), message, {GetTranslatedNSString("OK")}),
                "a notice with one button");
        return false;
    };
    // A null info means the attachment could not be looked up, and the user gets the "cannot be
    // found" notice.
    if (info == nullptr)
        return alert("Cannot open the link, because the original item cannot be found.",
                     GetTranslatedNSString("Cannot find the linked file."));
    const QString href = QStringFromAtl(info->GetHREF());
    switch (info->GetAttachmentType()) {
    case ATTACHMENT_SHORTCUT: {
        // The target lies outside the document: the link policy decides what
        // may reach the desktop.
        if (opener != nullptr && IsOpenableLinkedFile(href) && opener->OpenUrl(QUrl::fromLocalFile(href)))
            return true;
        // Detects a Windows path: a drive letter followed by ":\" (as in "C:\docs\a.txt", where
        // ":\" is at index 1) or a path starting with two backslashes (as in "\\server\share").
        // Such a path gets the Windows-only message.
        const bool windowsPath = href.indexOf(QLatin1String(":\\")) == 1 || href.indexOf(QLatin1String("\\\\")) == 0;
        return alert("Cannot open the link, because the original item cannot be found.",
                     GetTranslatedNSString(windowsPath
                                               ? "This file link works only with Microsoft Windows."
                                               : "The alias could not be opened because the original item cannot be "
                                                 "found"));
    }
    case ATTACHMENT_FILE_COPY:
        if (opener != nullptr && IsOpenableLinkedFile(href) && opener->OpenUrl(QUrl::fromLocalFile(href)))
            return true;
        // The "%@" in the translated message is replaced with the attachment's display name.
        return alert("Cannot open the file.",
                     GetTranslatedNSString("There are no applications on this computer that can open this type of "
                                           "file.")
                         .replace(QLatin1String("%@"), QStringFromAtl(info->GetDisplayName())));
    case ATTACHMENT_URL:
        if (opener != nullptr && IsOpenableWebLink(href) && opener->OpenUrl(QUrl(href)))
            return true;
        return alert("Cannot open the URL.",
                     GetTranslatedNSString("Please make sure that a Web browser is installed on this computer."));
    // An attachment type that no case handles gets the notice that the file type is not
    // recognized.
    default:
        return alert("The file type is not recognized.",
                     GetTranslatedNSString("This attachment may have been created with a more recent version of "
                                           "ORVEL Vantrica software."));
    }
}

// -------------------------------------------------------------------- view

CFilePageView::CFilePageView(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("filePageView"));
    // Whole-row selection matches selectedRowList, which reads selectedRows() and so counts only
    // rows with every column selected.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kIconSide + 4);
    setIconSize(QSize(kIconSide, kIconSide));
    // Drops of files and web addresses are taken as copies; rows dragged
    // out carry the same three forms as a copy.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setContextMenuPolicy(Qt::DefaultContextMenu);

    // The view starts with an empty model so that the header and column sizes can be set before
    // any document arrives. The data source is the view's child.
    m_pDataSource = new CFilePageDataSource(nullptr, true, this);
    setModel(m_pDataSource);
    // Column sizing is applied after setModel because each new model resets the header.
    // OnDocumentChanged repeats these two calls for the same reason.
    horizontalHeader()->setSectionResizeMode(kColumnName, QHeaderView::Stretch);
    horizontalHeader()->resizeSection(kColumnIcon, kIconSide + 8);

    // The bar is created without a parent so the container can place it. The destructor deletes it
    // if nothing ever took it.
    m_insertButtonsView = new QWidget;
    m_insertButtonsView->setObjectName(QStringLiteral("insertButtonsView"));
    auto* bar = new QHBoxLayout(m_insertButtonsView);
    bar->setContentsMargins(2, 2, 2, 2);
    m_insertButton = new InsertButton(m_insertButtonsView);
    m_insertButton->setAttachmentView(this);
    // Its menu adds copies, aliases and links: the button says so.
    m_insertButton->setText(GetTranslatedNSString("Insert"));
    m_insertButton->setToolTip(GetTranslatedNSString("Insert a copy of a file, an alias of a file or a hyperlink"));
    bar->addWidget(m_insertButton);
    bar->addStretch(1);
    initContextMenu();
}

CFilePageView::~CFilePageView()
{
    // Releases the clipboard helper before the view's members are destroyed.
    parentWillClose();
    // The bar is the container's child when placed; otherwise it is ours.
    if (m_insertButtonsView != nullptr && m_insertButtonsView->parent() == nullptr)
        delete m_insertButtonsView;
}

void CFilePageView::initContextMenu()
{
    m_contextMenu = new QMenu(this);
    // Each row of this table gives a menu title, the slot it runs, its key and the object name
    // that validateCommand matches.
    const struct
    {
        const char* title;
        void (CFilePageView::*action)();
        QKeySequence key;
        const char* name;
    } items[] = {
        {"Cut", &CFilePageView::onCut, QKeySequence::Cut, "cut"},
        {"Copy", &CFilePageView::onCopy, QKeySequence::Copy, "copy"},
        {"Paste", &CFilePageView::onPaste, QKeySequence::Paste, "paste"},
        {"Delete", &CFilePageView::onDelete, QKeySequence(Qt::Key_Delete), "delete"},
        {"Select All", &CFilePageView::onSelectAll, QKeySequence::SelectAll, "selectAll"},
    };
    for (const auto& item : items) {
        QAction* action = m_contextMenu->addAction(GetTranslatedNSString(item.title));
        action->setObjectName(QLatin1String(item.name));
        action->setShortcut(item.key);
        // WidgetShortcut makes a key act only while this view or its menu has the focus. Adding
        // the action to the view as well keeps its shortcut working while the menu is hidden.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, item.action);
        addAction(action);
    }
    // Each item is checked as the menu opens.
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* action : m_contextMenu->actions())
            action->setEnabled(validateCommand(action->objectName()));
    });
}

void CFilePageView::insertHyperlink()
{
    // The help callback reports its own failures, so the sheet does not check the result.
    m_inserter.InsertHyperlink(m_pController, m_pPrompts, [this](int helpID) {
        IgnoreResult(AppHelp_ShowHelpForPage(m_pOpener, helpID), "the help launcher has told the user of any failure");
    });
}

void CFilePageView::OnDocumentChanged(IVantricaDocument* document)
{
    m_pDocument = document;
    m_pController = document != nullptr ? document->GetAttachmentsController() : nullptr;
    m_pModel = document != nullptr ? document->GetAttachmentsModel() : nullptr;
    m_clipboard.SetDocument(document);
    // The new model is installed before the old one is deleted, so the view never points at a
    // freed model. Selection is cleared because the row numbers belong to the old document.
    auto* source = new CFilePageDataSource(m_pModel, true, this);
    setModel(source);
    delete m_pDataSource;
    m_pDataSource = source;
    horizontalHeader()->setSectionResizeMode(kColumnName, QHeaderView::Stretch);
    horizontalHeader()->resizeSection(kColumnIcon, kIconSide + 8);
    clearSelection();
}

void CFilePageView::OnNumberOfAttachmentsChanged()
{
    // Selection is cleared before the reload because row numbers may now name different
    // attachments.
    clearSelection();
    m_pDataSource->reload();
}

void CFilePageView::OnSidePositionChanged(bool onRight)
{
    auto* bar = m_insertButtonsView != nullptr ? qobject_cast<QHBoxLayout*>(m_insertButtonsView->layout()) : nullptr;
    // The bar is expected to hold exactly the button and the stretch, as the constructor builds
    // it. Any other layout is left alone.
    if (bar == nullptr || bar->count() != 2)
        return;
    // The button stands at the side of the panel next to the window's edge.
    QLayoutItem* stretch = bar->takeAt(onRight ? 1 : 0);
    bar->insertItem(onRight ? 0 : 1, stretch);
}

void CFilePageView::redraw(bool focus)
{
    // Gaining focus changes nothing here. Losing it clears the focus flag and repaints the
    // viewport.
    if (focus)
        return;
    m_bIsFirstResponder = false;
    viewport()->update();
}

void CFilePageView::parentWillClose()
{
    m_clipboard.Release();
}

// ----------------------------------------------------------------- dialogs

QWidget* CFilePageView::alertWindow()
{
    // Alerts are attached to the view's top-level window.
    return window();
}

void CFilePageView::alert(const char* title, const QString& message)
{
    if (m_pPrompts != nullptr)
        IgnoreResult(
            m_pPrompts->RunAlert(alertWindow(), GetTranslatedNSString(title), message, {GetTranslatedNSString("OK")}),
            "a notice with one button");
}

// ---------------------------------------------------------------- deleting

QList<int> CFilePageView::selectedRowList() const
{
    QList<int> rows;
    // Returns the selected rows sorted ascending, or an empty list when there is no selection
    // model.
    if (selectionModel() == nullptr)
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CFilePageView::onDelete()
{
    // The reload follows the deletion, so the table shows the list without the deleted rows.
    removeVantricaFiles();
    m_pDataSource->reload();
}

void CFilePageView::removeVantricaFiles()
{
    // Both the controller and the model are needed: the model maps rows to IDs, and the controller
    // deletes them.
    if (m_pController == nullptr || m_pModel == nullptr)
        return;
    CAtlArray<CAtlString> ids;
    IdsOf(m_pModel, ids);
    // Gathers the IDs of the selected rows. When names is given, it also gathers the display names
    // of file-copy attachments, which are the only ones checked for links from the pages.
    const auto collect = [&](CAtlArray<CAtlString>& chosen, CAtlArray<CAtlString>* names) {
        chosen.RemoveAll();
        for (const int row : selectedRowList()) {
            if (static_cast<size_t>(row) >= ids.GetCount())
                continue;
            chosen.Add(ids[static_cast<size_t>(row)]);
            IPublicAttachmentInfo* info = InfoOf(m_pModel, ids[static_cast<size_t>(row)]);
            if (names != nullptr && info != nullptr && info->GetAttachmentType() == ATTACHMENT_FILE_COPY)
                names->Add(info->GetDisplayName());
        }
    };
    CAtlArray<CAtlString> names;
    CAtlArray<CAtlString> chosen;
    collect(chosen, &names);
    if (chosen.IsEmpty())
        return;
    CPageListModel* pages = m_pDocument != nullptr ? m_pDocument->GetPageListModel() : nullptr;
    // Asks only when the page list reports a link to one of the file copies; otherwise the
    // deletion runs at once.
    if (pages != nullptr && !names.IsEmpty() && pages->IsAttachmentLinkInDocument(names)) {
        const int answer =
            m_pPrompts != nullptr
                ? m_pPrompts->RunAlert(alertWindow(), GetTranslatedNSString("ORVEL Vantrica"),
                                       GetTranslatedNSString("There is a link to the selected attachments. Deleting "
                                                             "the attachments will break the link.\n\n  Would you "
                                                             "like to delete the attachment?"),
                                       {GetTranslatedNSString("Yes"), GetTranslatedNSString("No")})
                : -1;
        // The rows selected when the answer is given are the ones deleted.
        if (answer == 0) {
            // The rows are gathered again after the alert, because the selection may have changed
            // while it was showing.
            collect(chosen, nullptr);
            removeSelected(chosen);
        }
        return;
    }
    removeSelected(chosen);
}

void CFilePageView::removeSelected(const CAtlArray<CAtlString>& ids)
{
    if (m_pController == nullptr || ids.IsEmpty())
        return;
    // One undo record is pushed before the first deletion, for the whole batch. Each deletion's
    // result is then ignored.
    IgnoreResult(m_pController->PushAttachmentListforUndo(UNDOTYPE_DELETE_ATTACHMENT),
                 "the record's index is not needed");
    for (size_t i = 0; i < ids.GetCount(); ++i)
        IgnoreResult(m_pController->DeleteAttachment(ids[i]), "an attachment gone already needs no deleting");
    clearSelection();
}

// ----------------------------------------------------------------- opening

void CFilePageView::runSelectedFiles()
{
    // Each selected row is opened in ascending order, and each failure raises its own alert.
    CAtlArray<CAtlString> ids;
    IdsOf(m_pModel, ids);
    for (const int row : selectedRowList())
        if (static_cast<size_t>(row) < ids.GetCount())
            IgnoreResult(RunSelectedAttachment(InfoOf(m_pModel, ids[static_cast<size_t>(row)]), alertWindow(),
                                               m_pOpener, m_pPrompts),
                         "each failure shows its own alert");
}

void CFilePageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    setFocus();
    // A shift double-click opens every selected row. A plain one opens only the row under the
    // pointer, whatever is selected.
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        runSelectedFiles();
        return;
    }
    const int row = rowAt(event->position().toPoint().y());
    // A double-click below the last row or on the header area finds no row and does nothing.
    if (row < 0 || row >= m_pDataSource->rowCount())
        return;
    IgnoreResult(RunSelectedAttachment(m_pDataSource->infoAt(row), alertWindow(), m_pOpener, m_pPrompts),
                 "a failure shows its own alert");
}

// --------------------------------------------------------------- clipboard

void CFilePageView::onCopy()
{
    IgnoreResult(m_clipboard.Copy(*m_pDataSource, selectedRowList()), "a copy of no rows writes nothing");
}

void CFilePageView::onCut()
{
    // The deletion runs even when nothing could be copied, and asks when
    // pages link to the attachments.
    onCopy();
    removeVantricaFiles();
    m_pDataSource->reload();
}

void CFilePageView::onPaste()
{
    if (m_pController == nullptr)
        return;
    // A failed paste raises one alert. The reload runs either way, so anything that was attached
    // still shows.
    if (!m_clipboard.Paste(QGuiApplication::clipboard()->mimeData()))
        alert("Could not attach some of the files.",
              GetTranslatedNSString("The files in the clipboard no longer exist or cannot be opened."));
    m_pDataSource->reload();
}

// ------------------------------------------------------------- validation

bool CFilePageView::validateCommand(const QString& action)
{
    // Enables the menu items and the keys. Select All needs at least one row, the row commands
    // need a selection, and Paste needs usable clipboard data. Any other name, including an
    // unknown one, is disabled.
    if (action == QLatin1String("selectAll"))
        return m_pDataSource->rowCount() > 0;
    if (action == QLatin1String("cut") || action == QLatin1String("copy") || action == QLatin1String("delete") ||
        action == QLatin1String("deselectAll"))
        return !selectedRowList().isEmpty();
    if (action == QLatin1String("paste"))
        return CAttachmentClipboard::IsUsable(QGuiApplication::clipboard()->mimeData());
    return false;
}

void CFilePageView::onSelectAll()
{
    selectAll();
    viewport()->update();
}

// -------------------------------------------------------------------- keys

QAction* CFilePageView::ownActionFor(const QKeyEvent* event) const
{
    if (m_contextMenu == nullptr)
        return nullptr;
    // Only an exact match counts, so a key sequence that merely starts one of the shortcuts is not
    // taken.
    const QKeySequence pressed(event->keyCombination());
    for (QAction* action : m_contextMenu->actions())
        if (!action->shortcut().isEmpty() && action->shortcut().matches(pressed) == QKeySequence::ExactMatch)
            return action;
    return nullptr;
}

bool CFilePageView::event(QEvent* event)
{
    // The window's Edit menu holds the same keys as the list's own items,
    // and a key that two shortcuts hold does nothing: while the list has
    // the focus it takes its items' keys itself (keyPressEvent).
    if (event->type() == QEvent::ShortcutOverride && ownActionFor(static_cast<QKeyEvent*>(event)) != nullptr) {
        // Accepting the override sends the key to keyPressEvent instead of to a shortcut.
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void CFilePageView::keyPressEvent(QKeyEvent* event)
{
    const bool selected = !selectedRowList().isEmpty();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Auto-repeat is ignored, so holding Return or Enter opens the selection only once.
        if (selected && !event->isAutoRepeat())
            runSelectedFiles();
        return;
    }
    // These hardware key codes move the selection through m_keys, or delete the selected rows.
    // They are matched before the menu's own shortcuts.
    switch (HardwareKeyCode(event->key())) {
    case 116:
        m_keys.PageUp();
        return;
    case 121:
        m_keys.PageDown();
        return;
    case 115:
        m_keys.FirstRow();
        return;
    case 119:
        m_keys.LastRow();
        return;
    case 51:
    case 117:
        if (selected && !event->isAutoRepeat())
            onDelete();
        return;
    default:
        // The key is consumed even when its command is disabled, so the table's default handling
        // never acts on it.
        if (QAction* own = ownActionFor(event)) {
            if (validateCommand(own->objectName()))
                own->trigger();
            return;
        }
        QTableView::keyPressEvent(event);
    }
}

// ------------------------------------------------------------------- mouse

void CFilePageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // Handled with the context menu event that follows.
        event->accept();
        return;
    }
    setFocus();
    QTableView::mousePressEvent(event);
}

void CFilePageView::contextMenuEvent(QContextMenuEvent* event)
{
    // No menu opens while a window-modal dialog of this window is visible.
    if (window() != nullptr) {
        const auto dialogs = window()->findChildren<QDialog*>();
        for (const QDialog* dialog : dialogs)
            if (dialog->isVisible() && dialog->windowModality() == Qt::WindowModal)
                return;
    }
    // A click's menu event comes through the viewport, in its coordinates;
    // the menu key's comes to the view itself.
    const QPoint point =
        event->reason() == QContextMenuEvent::Mouse ? event->pos() : viewport()->mapFrom(this, event->pos());
    const QModelIndex index = indexAt(point);
    m_clickedRow = index.isValid() ? index.row() : -1;
    if (m_clickedRow >= 0) {
        const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
        // Right-clicking an unselected row without shift selects only that row. Right-clicking a
        // selected row, or shift-right-clicking, keeps the current selection. A click on empty
        // space clears it.
        if (!shift && !selectionModel()->isRowSelected(m_clickedRow, QModelIndex()))
            m_keys.SelectOnly(m_clickedRow);
    } else {
        clearSelection();
    }
    popUpContextMenu(event->globalPos());
}

void CFilePageView::popUpContextMenu(const QPoint& global)
{
    m_contextMenu->popup(global);
}

void CFilePageView::focusInEvent(QFocusEvent* event)
{
    m_bIsFirstResponder = true;
    QTableView::focusInEvent(event);
}

void CFilePageView::focusOutEvent(QFocusEvent* event)
{
    // Repaints on focus loss so the view redraws after its focus flag is cleared.
    m_bIsFirstResponder = false;
    viewport()->update();
    QTableView::focusOutEvent(event);
}

// ------------------------------------------------------------------- drags

void CFilePageView::dragEnterEvent(QDragEnterEvent* event)
{
    // Rows of this list dropped on it would only copy what it holds.
    AnswerAsCopy(event, event->source() != this && m_pController != nullptr &&
                            CAttachmentClipboard::IsUsable(event->mimeData()));
}

void CFilePageView::dragMoveEvent(QDragMoveEvent* event)
{
    // The mime data was already checked on enter, so moving only rechecks the source and the
    // controller.
    AnswerAsCopy(event, event->source() != this && m_pController != nullptr);
}

void CFilePageView::dropEvent(QDropEvent* event)
{
    // The drop is always answered as a copy. What paste can use is added, and the table reloads.
    AnswerAsCopy(event, true);
    IgnoreResult(m_clipboard.Paste(event->mimeData()), "a drop of nothing usable adds nothing");
    m_pDataSource->reload();
}

void CFilePageView::startDrag(Qt::DropActions supportedActions)
{
    (void)supportedActions;
    auto data = std::make_unique<QMimeData>();
    if (!m_pDataSource->writePasteboardData(selectedRowList(), data.get()))
        return;
    // The QDrag is parented to the view and takes ownership of the mime data.
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    IgnoreResult(drag->exec(Qt::CopyAction, Qt::CopyAction), "a copy leaves the list as it is");
}
