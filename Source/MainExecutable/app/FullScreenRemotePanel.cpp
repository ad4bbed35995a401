#include "app/FullScreenRemotePanel.h"

#include "app/FullScreenRemoteToolbarController.h"

#include "shell/Localization.h"
#include "shell/Settings.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolBar>

QString FormatPageCounter(int page, int count)
{
    QString title = GetTranslatedNSString("Page %d of %d");
    // Filled in order; a translation without the places shows as it is.
    for (const int value : {page, count}) {
        const qsizetype at = title.indexOf(QLatin1String("%d"));
        if (at < 0)
            break;
        title.replace(at, 2, QString::number(value));
    }
    return title;
}

FullScreenRemotePanel::FullScreenRemotePanel(CSettings* settings, const QMenu* drawMenu, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint),
      m_pSettings(settings), m_controller(new FullScreenRemoteToolbarController(drawMenu, this))
{
    // Shown and clicked without ever becoming the active window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QToolBar* bar = m_controller->createToolbar();
    layout->addWidget(bar);
    bar->setFocusPolicy(Qt::NoFocus);
    m_controller->setActionSink([this](const QString& action, QAction* item) { emit actionTriggered(action, item); });
    for (QAction* action : bar->actions())
        if (QWidget* button = bar->widgetForAction(action))
            button->setFocusPolicy(Qt::NoFocus);
    resize(kWidth, kHeight);
}

FullScreenRemotePanel::~FullScreenRemotePanel()
{
    // The controller's items go before the toolbar in the layout.
    delete m_controller;
}

QToolBar* FullScreenRemotePanel::toolbar() const
{
    return m_controller->toolbar();
}

QAction* FullScreenRemotePanel::findItem(const QString& identifier) const
{
    return m_controller->toolbarItemForIdentifier(identifier);
}

void FullScreenRemotePanel::setPageCounter(int page, int count)
{
    setWindowTitle(FormatPageCounter(page, count));
}

void FullScreenRemotePanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Wherever the panel goes is where it opens the next time; the
    // settings write it at their next save.
    if (m_pSettings != nullptr)
        m_pSettings->m_fullScreenToolbarOrigin = QPointF(pos());
}

void FullScreenRemotePanel::keyPressEvent(QKeyEvent* event)
{
    // The panel has no keys of its own.
    event->ignore();
}

void FullScreenRemotePanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_keyWindow != nullptr)
        m_keyWindow->activateWindow();
}
