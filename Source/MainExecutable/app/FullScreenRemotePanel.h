// FullScreenRemotePanel: the small floating panel that stays above the page
// while it is shown full screen. Its title counts the pages ("Page %d of
// %d"); its toolbar turns pages and leaves full screen. It never takes the
// keyboard, so that keys typed while it is shown reach the page, and
// wherever it is moved becomes the remembered place of the next time.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class CSettings;
class QAction;
class QToolBar;

class FullScreenRemotePanel : public QWidget
{
    Q_OBJECT

public:
    // The panel's frame: 185 wide and 47 high.
    static constexpr int kWidth = 185;
    static constexpr int kHeight = 47;

    // Settings may be null; its moves are then remembered nowhere.
    explicit FullScreenRemotePanel(CSettings* settings, QWidget* parent = nullptr);

    QToolBar* toolbar() const { return m_toolbar; }
    // The item with the identifier ("PreviousPage", "NextPage",
    // "FullScreenExit"), or none.
    QAction* findItem(const QString& identifier) const;
    // The title with the page number (from 1) and the page count.
    void setPageCounter(int page, int count);
    // The window that keeps the keyboard while the panel is shown: should
    // a platform make the panel active all the same, it hands the
    // activation straight back.
    void setKeyWindow(QWidget* window) { m_keyWindow = window; }

signals:
    // The action of an item ("actionPreviousPage:", "actionNextPage:",
    // "actionExitFullScreen:").
    void actionTriggered(const QString& action);

protected:
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    CSettings* m_pSettings;
    QToolBar* m_toolbar;
    QPointer<QWidget> m_keyWindow;
};

// The translated "Page %d of %d", filled in.
QString FormatPageCounter(int page, int count);
