/*
 * Shows, hides and moves a document window's toolbar, and writes each choice through an
 * IToolbarPlacementRecord. The public toggles track two flags, m_isToolbarShowing and
 * m_isToolbarOnBottom, and reach the screen through SetShown and MoveTo. SetShown changes
 * visibility and grows or shrinks the window by the toolbar's height; MoveTo changes the toolbar
 * area while keeping the hidden state. CDocSettingsToolbarRecord asks its function for the
 * CSettings at each write.
 */
#include "docwindow/toolbar/ToolbarPlacement.h"

#include "shell/Settings.h"

#include <QLayout>
#include <QMainWindow>
#include <QToolBar>

void CDocSettingsToolbarRecord::WriteToolbarVisible(bool visible)
{
    // If there is no lookup function, or it returns null, nothing is written.
    if (CSettings* settings = m_settings ? m_settings() : nullptr)
        settings->m_bToolbarVisible = visible;
}

void CDocSettingsToolbarRecord::WriteToolbarPosition(bool onBottom)
{
    if (CSettings* settings = m_settings ? m_settings() : nullptr)
        settings->m_bToolbarOnBottom = onBottom;
}

CToolbarPlacement::CToolbarPlacement(QToolBar* toolbar, QMainWindow* window, IToolbarPlacementRecord* record,
                                     std::function<void()> viewMoved)
    : m_toolbar(toolbar), m_window(window), m_record(record), m_viewMoved(std::move(viewMoved)),
      m_supportsMovableToolbar(toolbar != nullptr && window != nullptr)
{}

bool CToolbarPlacement::isToolbarVisible() const
{
    return m_toolbar != nullptr && !m_toolbar->isHidden();
}

void CToolbarPlacement::myToggleToolbarShown()
{
    if (!m_supportsMovableToolbar)
    {
        // Neither the state nor the record changes.
        doRealToggleToolbar();
        return;
    }
    // At the top, the toolbar is shown or hidden in place.
    if (!m_isToolbarOnBottom)
        doRealToggleToolbar();
    else if (m_isToolbarShowing)
        removeToolbarFromBottom();
    else
    {
        // When it is hidden with the bottom flag set, it is made sure to be hidden first, then
        // moved to the bottom area and shown there.
        SetShown(false);
        showToolbarAtBottom();
    }
    // Every branch of a movable toolbar flips the flag once, and the new value is written to the
    // record.
    m_isToolbarShowing = !m_isToolbarShowing;
    if (m_record != nullptr)
        m_record->WriteToolbarVisible(m_isToolbarShowing);
}

void CToolbarPlacement::toggleToolbarPosition()
{
    if (!m_supportsMovableToolbar)
        return;
    if (!m_isToolbarShowing)
    {
        // The next show uses the flag; the record keeps the old side.
        m_isToolbarOnBottom = !m_isToolbarOnBottom;
        return;
    }
    // Going from top to bottom, the toolbar is hidden first so the window loses its height, then
    // moved and shown so the window gains the height back.
    if (!m_isToolbarOnBottom)
    {
        m_isToolbarOnBottom = true;
        SetShown(false);
        showToolbarAtBottom();
    }
    else
    {
        // The flag is cleared first. removeToolbarFromBottom leaves the toolbar hidden at the top,
        // and doRealToggleToolbar then shows it there.
        m_isToolbarOnBottom = false;
        removeToolbarFromBottom();
        doRealToggleToolbar();
    }
    if (m_record != nullptr)
        m_record->WriteToolbarPosition(m_isToolbarOnBottom);
    // The layout is done before viewMoved runs.
    LayOutNow();
    if (m_viewMoved)
        m_viewMoved();
}

void CToolbarPlacement::prepareForToolbarCustomization()
{
    // The toolbar is brought to the top first. If it was hidden, that call only flips the flag, so
    // the show that follows happens at the top.
    if (m_isToolbarOnBottom)
        toggleToolbarPosition();
    if (!m_isToolbarShowing)
        myToggleToolbarShown();
}

void CToolbarPlacement::applyStoredVisibility(bool visible)
{
    // This sets the flag without writing to the record.
    m_isToolbarShowing = visible;
    SetShown(visible);
}

void CToolbarPlacement::doRealToggleToolbar()
{
    // This flips what is actually on screen; m_isToolbarShowing is left to the caller.
    SetShown(!isToolbarVisible());
}

void CToolbarPlacement::showToolbarAtBottom()
{
    if (!m_supportsMovableToolbar)
        return;
    MoveTo(true);
    SetShown(true);
}

void CToolbarPlacement::removeToolbarFromBottom()
{
    if (!m_supportsMovableToolbar)
        return;
    // Back where the system keeps it, hidden: the caller decides whether it
    // shows again at the top.
    SetShown(false);
    MoveTo(false);
}

void CToolbarPlacement::MoveTo(bool bottom)
{
    if (m_toolbar == nullptr || m_window == nullptr)
        return;
    const Qt::ToolBarArea area = bottom ? Qt::BottomToolBarArea : Qt::TopToolBarArea;
    // If the toolbar is already in that area, nothing is done, so it is never added again.
    if (m_window->toolBarArea(m_toolbar) == area)
        return;
    // Adding a toolbar the window already holds moves it; it keeps its
    // hidden state only if told again.
    const bool hidden = m_toolbar->isHidden();
    m_window->addToolBar(area, m_toolbar);
    m_toolbar->setHidden(hidden);
}

void CToolbarPlacement::SetShown(bool shown)
{
    // When nothing would change, this returns early, so the window is never resized twice for the
    // same show or hide.
    if (m_toolbar == nullptr || isToolbarVisible() == shown)
        return;
    // Measured before it changes: a hidden toolbar still knows its size.
    const int height = m_toolbar->sizeHint().height();
    m_toolbar->setVisible(shown);
    if (m_window == nullptr ||
        (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) != 0)
        return;
    // A resize keeps the window's top left corner.
    m_window->resize(m_window->width(), m_window->height() + (shown ? height : -height));
}

void CToolbarPlacement::LayOutNow()
{
    if (m_window != nullptr && m_window->layout() != nullptr)
        m_window->layout()->activate();
}
