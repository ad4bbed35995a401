/*
 * Builds tool buttons that pop up their menu on press, with a hidden first action as the menu's
 * face. ChoiceIndex maps a triggered action back to its choice number.
 */
#include "controls/PullDownButton.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace PullDownButton {

QToolButton* Create(QWidget* parent, const QRect& frame, QMenu*& menu)
{
    auto* button = new QToolButton(parent);
    button->setGeometry(frame);
    button->setPopupMode(QToolButton::InstantPopup);
    menu = new QMenu(button);
    auto* face = new QAction(QString(), menu);
    face->setVisible(false);
    menu->addAction(face);
    button->setMenu(menu);
    return button;
}

void CentreArrow(QToolButton* button)
{
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { subcontrol-position: right center; }"));
}

int ChoiceIndex(const QMenu* menu, QObject* sender)
{
    auto* item = qobject_cast<QAction*>(sender);
    if (menu == nullptr || item == nullptr)
        return -1;
    const auto index = static_cast<int>(menu->actions().indexOf(item));
    // indexOf returns -1 for an action the menu lacks, and 0 for the face; both become -1, so only
    // choices from 1 on are reported.
    return index >= 1 ? index : -1;
}

} // namespace PullDownButton
