// The attachments tab of the docked side panel: the list of the document's
// attachments (files copied into it, aliases of files outside it, web
// links), and its commands: adding, deleting, opening, the clipboard and
// drops.
//
// The table asks the document's attachments model on every query; nothing
// is cached, so a change of the model shows at the next repaint. Alerts go
// through the document's prompts; opening goes through the link policy of
// LinkOpener to the desktop.
#pragma once

#include "controls/InsertButton.h"
#include "docwindow/AttachmentClipboard.h"
#include "docwindow/AttachmentInserter.h"
#include "docwindow/RowKeyNavigation.h"
#include "docwindow/DockedWnd.h"
#include "foundation/AtlArray.h"
#include "libVantricaDocument/DocumentTypes.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QTableView>

#include <functional>
#include <memory>

class CAttachmentsController;
class IAttachmentsModel;
class IDocumentPrompts;
class ILinkOpener;
class IPublicAttachmentInfo;
class IVantricaDocument;
class QButtonGroup;
class QClipboard;
class QFileDialog;
class QLineEdit;
class QMenu;
class QMimeData;
class QPushButton;

// The size column: whole kilobytes, as (size + 1024) / 1024 for any size
// but 0, so 1024 bytes show "2 K"; "alias" and "URL" for the links.
QString FormatSize(IPublicAttachmentInfo* info);
// The icon column: the attachment's icon, or the generic document icon, at
// 32 x 32.
QPixmap FormatImage(IPublicAttachmentInfo* info);

// The column identifiers, in column order.
inline constexpr const char* kFilePageColumns[] = {"fileIcon", "filename", "fileSize"};

class CFilePageDataSource : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CFilePageDataSource(IAttachmentsModel* model = nullptr, bool allowDrag = false, QObject* parent = nullptr);

    IAttachmentsModel* model() const { return m_pModel; }
    // Whether the model changed under the view: the table is told so.
    void reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

    // Writes the rows (in the given order) as the list's entries, the files
    // that exist as a uri-list, and a lone web link's address; false when
    // nothing was written (no rows, no drag allowed).
    bool writePasteboardData(const QList<int>& rows, QMimeData* data) const;

    // The information of the attachment at a row; null past the list.
    IPublicAttachmentInfo* infoAt(int row) const;

private:
    IAttachmentsModel* m_pModel; // not owned
    bool m_bAllowDrag;
};

// The insert-hyperlink sheet: an address and a display name. OK checks the
// address and keeps the sheet open, after an alert, when it is not one.
// Help (its button, or F1) opens the help page on attaching a web link and
// leaves the sheet as it is.
class CInsertHyperlinkSheet : public QDialog
{
    Q_OBJECT

public:
    // showHelp gets the help id of the page; null: Help does nothing.
    CInsertHyperlinkSheet(IDocumentPrompts* prompts, QWidget* parent, std::function<void(int)> showHelp = {});
    QLineEdit* hyperlinkField() const { return m_hyperlinkField; }
    QLineEdit* displayNameField() const { return m_displayNameField; }
    QPushButton* okButton() const { return m_OKButton; }
    QPushButton* helpButton() const { return m_HelpButton; }

    void onOK();
    void onHelp();

private:
    IDocumentPrompts* m_pPrompts;
    std::function<void(int)> m_showHelp;
    QLineEdit* m_hyperlinkField;
    QLineEdit* m_displayNameField;
    QPushButton* m_OKButton;
    QPushButton* m_CancelButton;
    QPushButton* m_HelpButton;
};

// Opens one attachment (the class method of the list): true when the
// desktop took it, else false after the alert of its kind on the window.
bool RunSelectedAttachment(IPublicAttachmentInfo* info, QWidget* window, ILinkOpener* opener,
                           IDocumentPrompts* prompts);

class CFilePageView : public QTableView, public ISidePanelPane, public IAttachmentInsertView
{
    Q_OBJECT

public:
    explicit CFilePageView(QWidget* parent = nullptr);
    ~CFilePageView() override;

    // Alerts and the opener; without them alerts are not shown and nothing
    // opens (the program sets both).
    void setPrompts(IDocumentPrompts* prompts) { m_pPrompts = prompts; }
    void setLinkOpener(ILinkOpener* opener) { m_pOpener = opener; }
    // The bar below the list holding the insert button.
    QWidget* getInsertButton() const { return m_insertButtonsView; }
    InsertButton* insertButton() const { return m_insertButton; }
    QMenu* contextMenu() const { return m_contextMenu; }
    CFilePageDataSource* dataSource() const { return m_pDataSource; }
    // The open panel and the hyperlink sheet.
    CAttachmentInserter& inserter() { return m_inserter; }

    // ISidePanelPane
    void OnDocumentChanged(IVantricaDocument* document) override;
    void OnSidePositionChanged(bool onRight) override;
    void resizePane() override {}
    void redraw(bool focus) override;
    void parentWillClose() override;

    void OnNumberOfAttachmentsChanged();
    bool hasListFocus() const { return m_bIsFirstResponder; }

    // IAttachmentInsertView
    void insertFile() override { m_inserter.InsertFile(m_pController, false); }
    void insertFileShortcut() override { m_inserter.InsertFile(m_pController, true); }
    void insertHyperlink() override;

    void onCut();
    void onCopy();
    void onPaste();
    void onDelete();
    void onSelectAll();
    // Whether an editing command applies now (by the menu's action name:
    // "cut", "copy", "paste", "delete", "selectAll", "deselectAll").
    bool validateCommand(const QString& action);

    void runSelectedFiles();
    // The rows selected, ascending.
    QList<int> selectedRowList() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    // Pops the context menu up; tests record it instead.
    virtual void popUpContextMenu(const QPoint& global);

private:
    void initContextMenu();
    // The list's own editing item whose key the event is; none when it is
    // no item's.
    QAction* ownActionFor(const QKeyEvent* event) const;
    void removeVantricaFiles();
    void removeSelected(const CAtlArray<CAtlString>& ids);
    void alert(const char* title, const QString& message);
    QWidget* alertWindow();

    IVantricaDocument* m_pDocument = nullptr;
    CAttachmentsController* m_pController = nullptr;
    IAttachmentsModel* m_pModel = nullptr;
    CFilePageDataSource* m_pDataSource = nullptr;
    IDocumentPrompts* m_pPrompts = nullptr;
    ILinkOpener* m_pOpener = nullptr;
    QWidget* m_insertButtonsView = nullptr;
    InsertButton* m_insertButton = nullptr;
    QMenu* m_contextMenu = nullptr;
    bool m_bIsFirstResponder = false;
    int m_clickedRow = -1;
    CRowKeyNavigation m_keys{*this};
    CAttachmentInserter m_inserter{*this};
    CAttachmentClipboard m_clipboard;
};
