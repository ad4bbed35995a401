/*
 * Polls the dirty flag on a timer that starts in the constructor, and passes each real change of
 * the edited state to the sink.
 */
#include "docwindow/document/DocumentEditedState.h"

CDocumentEditedState::CDocumentEditedState(DirtyFlag dirty, ChangeSink changed)
    : m_dirty(std::move(dirty)), m_changed(std::move(changed))
{
    m_MainTimer.setInterval(kCheckIntervalMilliseconds);
    QObject::connect(&m_MainTimer, &QTimer::timeout, [this] { OnUpdateDirtyStatus(); });
    m_MainTimer.start();
}

CDocumentEditedState::~CDocumentEditedState()
{
    m_MainTimer.stop();
}

void CDocumentEditedState::updateChangeCount(eChangeKind change)
{
    const bool edited = change == ChangeDone;
    if (edited == m_bEdited)
        return;
    m_bEdited = edited;
    if (m_changed)
        m_changed(edited);
}

void CDocumentEditedState::OnUpdateDirtyStatus()
{
    const std::optional<bool> dirty = m_dirty ? m_dirty() : std::nullopt;
    if (!dirty)
        return;
    // This skips only when both the flag and the edited state already match the last flag; after a
    // save clears the state while the flag stays true, it sets it back to edited.
    if (*dirty == m_bLastDirty && m_bEdited == m_bLastDirty)
        return;
    m_bLastDirty = *dirty;
    updateChangeCount(*dirty ? ChangeDone : ChangeCleared);
}
