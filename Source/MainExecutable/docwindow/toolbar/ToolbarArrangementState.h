// CToolbarArrangementState: how a toolbar is arranged now: the items shown,
// in order, the display mode and the size mode. A separator or a flexible
// space may stand several times; any other item once, and only when the
// toolbar holds it.
#pragma once

#include "services/ToolbarArrangement.h"

#include <QString>
#include <QStringList>

#include <functional>

class CToolbarArrangementState
{
public:
    // Whether the toolbar holds an item.
    using HoldsItem = std::function<bool(const QString& identifier)>;

    const QStringList& itemIdentifiers() const { return m_itemIdentifiers; }
    // Keeps the identifiers the rule above lets stand.
    void setItemIdentifiers(const QStringList& identifiers, const HoldsItem& holds);
    int displayMode() const { return m_displayMode; }
    int sizeMode() const { return m_sizeMode; }
    void setDisplayMode(int mode) { m_displayMode = mode; }
    void setSizeMode(int mode) { m_sizeMode = mode; }
    // The arrangement as the arrangement file keeps it.
    CToolbarArrangement configuration() const;
    // An identifier that may stand several times.
    static bool IsRepeatable(const QString& identifier);

private:
    QStringList m_itemIdentifiers;
    int m_displayMode = kToolbarDisplayIconOnly;
    int m_sizeMode = kToolbarSizeSmall;
};
