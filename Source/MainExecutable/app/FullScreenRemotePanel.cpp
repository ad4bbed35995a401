#include "app/FullScreenRemotePanel.h"

#include "pageview/PlatformServicesForLibraries.h"
#include "shell/Localization.h"
#include "shell/Settings.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

namespace {

// The items, in the toolbar's order (a null identifier is a separator):
// identifier (also the label), tool tip and action.
struct tagREMOTEITEM
{
    const char* identifier;
    const char* toolTip;
    const char* action;
};

constexpr tagREMOTEITEM kItems[] = {
    {"PreviousPage", "Previous Page", "actionPreviousPage:"},
    {"NextPage", "Next Page", "actionNextPage:"},
    {nullptr, nullptr, nullptr},
    {"FullScreenExit", "Full Screen", "actionExitFullScreen:"},
};

} // namespace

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

FullScreenRemotePanel::FullScreenRemotePanel(CSettings* settings, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint),
      m_pSettings(settings), m_toolbar(new QToolBar(this))
{
    // Shown and clicked without ever becoming the active window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolbar);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setFocusPolicy(Qt::NoFocus);
    for (const tagREMOTEITEM& item : kItems) {
        if (item.identifier == nullptr) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction* action = m_toolbar->addAction(GetTranslatedNSString(item.identifier));
        action->setObjectName(QLatin1String(item.identifier));
        action->setToolTip(GetTranslatedNSString(item.toolTip));
        const QImage picture = CPlatformServicesForLibraries::LoadResourcePicture(
            QStringLiteral("Toolbar_%1_32x32").arg(QLatin1String(item.identifier)).toUtf8().constData());
        if (!picture.isNull())
            action->setIcon(QIcon(QPixmap::fromImage(picture)));
        const QString name = QLatin1String(item.action);
        connect(action, &QAction::triggered, this, [this, name] { emit actionTriggered(name); });
        if (QWidget* button = m_toolbar->widgetForAction(action))
            button->setFocusPolicy(Qt::NoFocus);
    }
    resize(kWidth, kHeight);
}

QAction* FullScreenRemotePanel::findItem(const QString& identifier) const
{
    for (QAction* action : m_toolbar->actions())
        if (action->objectName() == identifier)
            return action;
    return nullptr;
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
