// FullScreenRemoteToolbarController: the toolbar of the full-screen page
// panel. It turns pages, leaves full screen, and holds a button that opens,
// when held, a copy of the document window's Draw menu taken as the
// toolbar is built: "Insert Blank Page" first, Undo and Redo as the third
// and fourth entries, without the grouping, flipping and ordering entries,
// and every entry always enabled. Its arrangement cannot be customised
// and is never stored.
#pragma once

#include "docwindow/toolbar/ToolbarController.h"

#include <QMenu>
#include <QPointer>

class QWidget;

class FullScreenRemoteToolbarController : public ToolbarController
{
    Q_OBJECT

public:
    // drawMenu (not owned, may be null) is copied by createToolbar.
    explicit FullScreenRemoteToolbarController(const QMenu* drawMenu, QObject* parent = nullptr);

    QToolBar* createToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    // The copy the menu button opens; null before createToolbar.
    QMenu* drawMenuCopy() const { return m_drawMenu; }

private:
    QMenu* CreateDrawMenuCopy(QWidget* parent);

    QPointer<const QMenu> m_sourceMenu;
    QPointer<QMenu> m_drawMenu;
};
