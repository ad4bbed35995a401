// FullScreenRemotePanel: the small floating panel that stays above the page
// while it is shown full screen. Its title counts the pages ("Page %d of
// %d"); its toolbar turns pages, opens a copy of the Draw menu when its
// menu button is held, and leaves full screen. It never takes the
// keyboard, so that keys typed while it is shown reach the page, and
// wherever it is moved becomes the remembered place of the next time.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class CSettings;
class FullScreenRemoteToolbarController;
class QAction;
class QMenu;
class QToolBar;

class FullScreenRemotePanel : public QWidget
{
    Q_OBJECT

public:
    // The panel's frame: 185 wide and 47 high.
    static constexpr int kWidth = 185;
    static constexpr int kHeight = 47;

    // Settings may be null; its moves are then remembered nowhere. The
    // Draw menu (may be null) is copied for the menu button.
    explicit FullScreenRemotePanel(CSettings* settings, const QMenu* drawMenu = nullptr, QWidget* parent = nullptr);
    ~FullScreenRemotePanel() override;

    QToolBar* toolbar() const;
    FullScreenRemoteToolbarController* toolbarController() const { return m_controller; }
    // The item with the identifier ("PreviousPage", "NextPage",
    // "FullScreenMenu", "FullScreenExit"), or none.
    QAction* findItem(const QString& identifier) const;
    // The title with the page number (from 1) and the page count.
    void setPageCounter(int page, int count);
    // The window that keeps the keyboard while the panel is shown: should
    // a platform make the panel active all the same, it hands the
    // activation straight back.
    void setKeyWindow(QWidget* window) { m_keyWindow = window; }

signals:
    // The action of an item ("actionPreviousPage:", "actionNextPage:",
    // "actionExitFullScreen:") or of an entry of the Draw menu's copy,
    // with the item or entry that sent it.
    void actionTriggered(const QString& action, QAction* item);

protected:
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    CSettings* m_pSettings;
    FullScreenRemoteToolbarController* m_controller;
    QPointer<QWidget> m_keyWindow;
};

// The translated "Page %d of %d", filled in.
QString FormatPageCounter(int page, int count);
