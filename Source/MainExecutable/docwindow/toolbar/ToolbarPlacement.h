// Where a document window's toolbar sits: shown or hidden, at the top of
// the window or at its bottom. The window remembers both choices in the
// document's settings record ("ToolbarVisible", "ToolbarPosition") and
// applies them again when the document resets its window.
//
// The toolbar is one QToolBar that goes between the main window's top and
// bottom toolbar areas. The window keeps its top edge and grows or shrinks
// by the toolbar's height whenever the toolbar appears or goes, so the page
// view keeps its size. A toolbar that is not in a main window cannot move:
// there it is only shown and hidden, and nothing is remembered.
//
// The states of a movable toolbar: shown at the top -> (move) shown at the
// bottom -> (hide) hidden with the bottom flag -> (show) shown at the
// bottom -> (move) shown at the top -> (hide) hidden at the top. Moving a
// hidden toolbar only flips the flag, which the next show uses, and is not
// remembered. Main thread only.
#pragma once

#include <QPointer>

#include <functional>

class CSettings;
class QMainWindow;
class QToolBar;

// Where the two choices are written.
class IToolbarPlacementRecord
{
public:
    virtual ~IToolbarPlacementRecord() = default;
    virtual void WriteToolbarVisible(bool visible) = 0;
    virtual void WriteToolbarPosition(bool onBottom) = 0;
};

// Writes into a document's settings record, looked up at each write (none:
// nothing is written).
class CDocSettingsToolbarRecord : public IToolbarPlacementRecord
{
public:
    explicit CDocSettingsToolbarRecord(std::function<CSettings*()> settings) : m_settings(std::move(settings)) {}
    void WriteToolbarVisible(bool visible) override;
    void WriteToolbarPosition(bool onBottom) override;

private:
    std::function<CSettings*()> m_settings;
};

class CToolbarPlacement
{
public:
    // window: the main window holding the toolbar, or none when the toolbar
    // cannot move. record (not owned) may be null. viewMoved runs after a
    // shown toolbar changed sides, once the window's layout has followed.
    CToolbarPlacement(QToolBar* toolbar, QMainWindow* window, IToolbarPlacementRecord* record,
                      std::function<void()> viewMoved);

    bool supportsMovableToolbar() const { return m_supportsMovableToolbar; }
    bool isToolbarOnBottom() const { return m_isToolbarOnBottom; }
    bool isToolbarShowing() const { return m_isToolbarShowing; }
    // Whether the toolbar is on screen now (for an unmovable toolbar this
    // may differ from isToolbarShowing).
    bool isToolbarVisible() const;

    // Shows or hides the toolbar.
    void myToggleToolbarShown();
    // Moves the toolbar between the top and the bottom.
    void toggleToolbarPosition();
    // Brings the toolbar shown to the top before it is customised.
    void prepareForToolbarCustomization();
    // The reset's first step: the stored visibility, applied where the
    // toolbar is.
    void applyStoredVisibility(bool visible);

private:
    // Flips the visibility of the toolbar at the top.
    void doRealToggleToolbar();
    void showToolbarAtBottom();
    void removeToolbarFromBottom();
    // Shows or hides the toolbar where it is; a main window keeps its top
    // edge and takes the toolbar's height on or off.
    void SetShown(bool shown);
    // Moves the toolbar to the area, leaving it hidden.
    void MoveTo(bool bottom);
    // Lays the window out now, so that what follows sees the new geometry.
    void LayOutNow();

    QPointer<QToolBar> m_toolbar;
    QPointer<QMainWindow> m_window;
    IToolbarPlacementRecord* m_record;
    std::function<void()> m_viewMoved;
    bool m_supportsMovableToolbar;
    bool m_isToolbarOnBottom = false;
    bool m_isToolbarShowing = true;
};
