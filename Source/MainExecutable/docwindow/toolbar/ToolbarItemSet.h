// CToolbarItemSet: every item a toolbar may show, by identifier: its action,
// the name of the action it sends, its minimum size and, for a pull-down
// item, its button. The set remembers the order in which items were added
// (the items the customisation palette offers) and adapts the items'
// minimum sizes to the small and the regular size mode.
#pragma once

#include "shell/NonCopyable.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <map>

class QAction;
class QToolBar;
class VQToolButton;

class CToolbarItemSet : private CNonCopyable
{
public:
    // The pull-down items' minimum sizes, with and without a menu, in the
    // small size mode.
    static constexpr QSize kPulldownWithMenuSize{30, 24};
    static constexpr QSize kPulldownSize{24, 24};

    CToolbarItemSet() = default;

    // Holds the item under the identifier; an action held there before is
    // deleted. A button (none for a plain item) is kept beside it.
    void Add(const QString& identifier, QAction* action, const QString& actionName, QSize minimumSize,
             VQToolButton* button = nullptr);
    // Deletes every action held.
    void DeleteActions();

    bool Holds(const QString& identifier) const { return m_items.count(identifier) != 0; }
    QAction* Action(const QString& identifier) const;
    // Empty for an item that sends nothing or is not held.
    QString ActionName(const QString& identifier) const;
    VQToolButton* Button(const QString& identifier) const;
    // The identifiers in the order they were first added.
    const QStringList& Allowed() const { return m_allowed; }

    // An item's minimum size (empty for an identifier not held).
    QSize MinimumSize(const QString& identifier) const;
    void SetMinimumSize(const QString& identifier, QSize size);
    // Gives every item the minimum size it takes on in the size mode.
    void AdaptSizes(int sizeMode);
    static QSize AdaptedSize(QSize size, int sizeMode);
    // Gives the buttons and the toolbar's widgets their minimum sizes.
    void ApplySizes(QToolBar* toolbar) const;

    // Unhighlights every button but the one of the identifier.
    void UnhighlightAllBut(const QString& identifier);

private:
    struct tagITEM
    {
        QAction* action = nullptr;
        QSize minimumSize;
        // Made once for the whole item's life.
        QString actionName;
    };

    std::map<QString, tagITEM> m_items;
    std::map<QString, VQToolButton*> m_buttons;
    QStringList m_allowed;
};
