// CDocumentEditedState: whether a document shows as edited. It follows the
// engine document's dirty flag, looked at once a second and whenever the
// program asks, and tells its owner of each change of the edited state.
// The state is set apart from the flag too (a save clears it at once); the
// next look at the flag then brings it back in line.
#pragma once

#include "shell/NonCopyable.h"

#include <QTimer>

#include <functional>
#include <optional>

class CDocumentEditedState : private CNonCopyable
{
public:
    // The edited-state changes a document records.
    enum eChangeKind {
        ChangeDone = 0,
        ChangeCleared = 2,
    };
    // The engine's dirty flag, none while there is no engine document.
    using DirtyFlag = std::function<std::optional<bool>()>;
    // Called with the new state after each change.
    using ChangeSink = std::function<void(bool edited)>;

    static constexpr int kCheckIntervalMilliseconds = 1000;

    // The timer starts at once.
    CDocumentEditedState(DirtyFlag dirty, ChangeSink changed);
    ~CDocumentEditedState();

    bool isDocumentEdited() const { return m_bEdited; }
    void updateChangeCount(eChangeKind change);
    // Brings the state in line with the dirty flag.
    void OnUpdateDirtyStatus();
    const QTimer* mainTimer() const { return &m_MainTimer; }
    void Stop() { m_MainTimer.stop(); }

private:
    DirtyFlag m_dirty;
    ChangeSink m_changed;
    QTimer m_MainTimer;
    bool m_bLastDirty = false;
    bool m_bEdited = false;
};
