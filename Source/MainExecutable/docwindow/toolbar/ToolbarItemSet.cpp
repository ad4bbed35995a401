/*
 * Keeps a toolbar's items by identifier: one map holds each item's action, action name and minimum
 * size, and a second map holds the buttons of pull-down items. m_allowed records identifiers in
 * the order they were first added. Adding an identifier again replaces its entry but keeps its
 * place, and the lookups return null or empty values for identifiers not held. AdaptSizes only
 * rewrites the stored minimum sizes for a size mode; the widgets change on screen only once
 * ApplySizes pushes those sizes onto the buttons and the toolbar's widgets.
 */
#include "docwindow/toolbar/ToolbarItemSet.h"

#include "controls/VQToolButton.h"
#include "services/ToolbarArrangement.h"

#include <QAction>
#include <QToolBar>

void CToolbarItemSet::Add(const QString& identifier, QAction* action, const QString& actionName, QSize minimumSize,
                          VQToolButton* button)
{
    // A null action is ignored completely: nothing is stored and the identifier is not added to
    // Allowed.
    if (action == nullptr)
        return;
    // operator[] creates an empty entry for an identifier seen for the first time.
    tagITEM& stored = m_items[identifier];
    // The old action is deleted only when it differs from the new one, so adding the same pointer
    // again does not free it.
    if (stored.action != nullptr && stored.action != action)
        delete stored.action;
    stored.action = action;
    stored.actionName = actionName;
    stored.minimumSize = minimumSize;
    // An identifier added again keeps its original place in Allowed.
    if (!m_allowed.contains(identifier))
        m_allowed.append(identifier);
    // A null button leaves any button stored earlier for this identifier in place.
    if (button != nullptr)
        m_buttons[identifier] = button;
}

void CToolbarItemSet::DeleteActions()
{
    // m_allowed is left as it is, so Allowed still lists the identifiers after their actions are
    // gone.
    for (auto& [identifier, item] : m_items)
        delete item.action;
    m_items.clear();
    m_buttons.clear();
}

QAction* CToolbarItemSet::Action(const QString& identifier) const
{
    const auto found = m_items.find(identifier);
    return found != m_items.end() ? found->second.action : nullptr;
}

QString CToolbarItemSet::ActionName(const QString& identifier) const
{
    const auto found = m_items.find(identifier);
    return found != m_items.end() ? found->second.actionName : QString();
}

VQToolButton* CToolbarItemSet::Button(const QString& identifier) const
{
    const auto found = m_buttons.find(identifier);
    return found != m_buttons.end() ? found->second : nullptr;
}

QSize CToolbarItemSet::MinimumSize(const QString& identifier) const
{
    const auto found = m_items.find(identifier);
    return found != m_items.end() ? found->second.minimumSize : QSize();
}

void CToolbarItemSet::SetMinimumSize(const QString& identifier, QSize size)
{
    const auto found = m_items.find(identifier);
    if (found != m_items.end())
        found->second.minimumSize = size;
}

QSize CToolbarItemSet::AdaptedSize(QSize size, int sizeMode)
{
    // In regular mode, only heights under 32 change: a width over 24 gives 40x32 and anything else
    // gives 32x32. For example, 30x24 becomes 40x32, 24x24 becomes 32x32, and 50x32 stays 50x32.
    if (sizeMode == kToolbarSizeRegular) {
        if (size.height() < 32)
            return size.width() > 24 ? QSize(40, 32) : QSize(32, 32);
        return size;
    }
    // Every mode other than regular takes this branch. Heights of 32 or more shrink: a width over
    // 32 gives 30x24 and anything else gives 24x24. For example, 40x32 becomes 30x24, 32x32
    // becomes 24x24, and 60x31 is left as it is.
    if (size.height() >= 32)
        return size.width() > 32 ? QSize(30, 24) : QSize(24, 24);
    return size;
}

void CToolbarItemSet::AdaptSizes(int sizeMode)
{
    for (auto& [identifier, item] : m_items)
        item.minimumSize = AdaptedSize(item.minimumSize, sizeMode);
}

void CToolbarItemSet::ApplySizes(QToolBar* toolbar) const
{
    for (const auto& [identifier, item] : m_items) {
        // Buttons get a fixed size, which is exact; every other item only gets a minimum size on
        // its toolbar widget.
        if (VQToolButton* button = Button(identifier)) {
            button->setFixedSize(item.minimumSize);
            continue;
        }
        if (toolbar == nullptr || item.action == nullptr)
            continue;
        // widgetForAction returns null for an action that is not on the toolbar, and such an item
        // is skipped.
        if (QWidget* widget = toolbar->widgetForAction(item.action))
            widget->setMinimumSize(item.minimumSize);
    }
}

void CToolbarItemSet::UnhighlightAllBut(const QString& identifier)
{
    for (auto& [held, button] : m_buttons)
        if (held != identifier)
            button->unhighlight();
}
