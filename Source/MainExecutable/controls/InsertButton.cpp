/*
 * Builds a push button that opens a menu of three insert commands as soon as the left button is
 * pressed. The menu and its actions are made in the constructor, and each action is bound to a do*
 * method that forwards to the attachment view set by setAttachmentView. While no view is set, the
 * commands do nothing.
 */
#include "controls/InsertButton.h"

#include "shell/Localization.h"

#include <QMenu>
#include <QMouseEvent>

InsertButton::InsertButton(QWidget* parent) : QPushButton(parent)
{
    initContextMenu();
}

void InsertButton::initContextMenu()
{
    m_buttonMenu = new QMenu(this);
    // The table pairs each untranslated title with a member-function pointer, so the loop can
    // translate the title and connect the action in one step.
    const struct
    {
        const char* title;
        void (InsertButton::*action)();
    } items[] = {
        {"Insert Copy of File", &InsertButton::doInsertFile},
        {"Insert Alias of File", &InsertButton::doInsertFileShortcut},
        {"Insert Hyperlink", &InsertButton::doInsertHyperlink},
    };
    for (const auto& item : items)
        connect(m_buttonMenu->addAction(GetTranslatedNSString(item.title)), &QAction::triggered, this, item.action);
}

void InsertButton::doInsertFile()
{
    if (m_attachmentView != nullptr)
        m_attachmentView->insertFile();
}

void InsertButton::doInsertFileShortcut()
{
    if (m_attachmentView != nullptr)
        m_attachmentView->insertFileShortcut();
}

void InsertButton::doInsertHyperlink()
{
    if (m_attachmentView != nullptr)
        m_attachmentView->insertHyperlink();
}

void InsertButton::mousePressEvent(QMouseEvent* event)
{
    // Other mouse buttons keep the push button's usual handling.
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // The menu opens at the press, without a click being tracked first.
    event->accept();
    // popup does not block, so the press handler returns while the menu is open.
    popUpContextMenu(m_buttonMenu, event->globalPosition().toPoint());
}

void InsertButton::popUpContextMenu(QMenu* menu, const QPoint& global)
{
    menu->popup(global);
}
