// InsertButton: the insert button of the attachments panel. A press opens
// its menu of three insert commands at once ("Insert Copy of File",
// "Insert Alias of File", "Insert Hyperlink"), each forwarded to the
// attachments view.
#pragma once

#include <QPushButton>

class QMenu;

// The attachments view as the button reaches it.
class IAttachmentInsertView
{
public:
    // Adds copies of chosen files to the document's attachments.
    virtual void insertFile() = 0;
    // Adds aliases (links) of chosen files.
    virtual void insertFileShortcut() = 0;
    // Adds a web address.
    virtual void insertHyperlink() = 0;

protected:
    ~IAttachmentInsertView() = default;
};

class InsertButton : public QPushButton
{
    Q_OBJECT

public:
    // The menu is made at once (initContextMenu).
    explicit InsertButton(QWidget* parent = nullptr);

    // The view the commands go to (not owned; none: they go nowhere).
    void setAttachmentView(IAttachmentInsertView* view) { m_attachmentView = view; }
    QMenu* buttonMenu() const { return m_buttonMenu; }

    void doInsertFile();
    void doInsertFileShortcut();
    void doInsertHyperlink();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Shows the menu at a global point; tests record it instead.
    virtual void popUpContextMenu(QMenu* menu, const QPoint& global);

private:
    void initContextMenu();

    IAttachmentInsertView* m_attachmentView = nullptr;
    QMenu* m_buttonMenu = nullptr;
};
