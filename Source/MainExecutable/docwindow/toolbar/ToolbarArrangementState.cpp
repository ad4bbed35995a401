/*
 * Filters a proposed item list against what the toolbar holds and against the rule that only
 * separators and flexible spaces repeat, then converts the kept state into the record stored in
 * the arrangement file.
 */
#include "docwindow/toolbar/ToolbarArrangementState.h"

#include "docwindow/toolbar/ToolbarController.h"

bool CToolbarArrangementState::IsRepeatable(const QString& identifier)
{
    return identifier == QLatin1String(ToolbarController::kSeparatorItem) ||
           identifier == QLatin1String(ToolbarController::kFlexibleSpaceItem);
}

void CToolbarArrangementState::setItemIdentifiers(const QStringList& identifiers, const HoldsItem& holds)
{
    m_itemIdentifiers.clear();
    for (const QString& identifier : identifiers)
        if (holds(identifier) && (IsRepeatable(identifier) || !m_itemIdentifiers.contains(identifier)))
            m_itemIdentifiers.append(identifier);
}

CToolbarArrangement CToolbarArrangementState::configuration() const
{
    CToolbarArrangement arrangement;
    for (const QString& identifier : m_itemIdentifiers)
        arrangement.identifiers.push_back(identifier.toStdString());
    arrangement.displayMode = m_displayMode;
    arrangement.sizeMode = m_sizeMode;
    return arrangement;
}
