// CClipboardChangeCounter: counts the changes of the system clipboard from
// the moment it is made, and remembers the count right after this
// program's last write, so the program can tell whether the clipboard
// still holds what it put there. Without a GUI application there is no
// clipboard and the count stays 0.
#pragma once

#include "shell/NonCopyable.h"

class QObject;

class CClipboardChangeCounter : private CNonCopyable
{
public:
    CClipboardChangeCounter();
    ~CClipboardChangeCounter();

    // How many times the clipboard changed since the counter began.
    int Count() const { return m_iChangeCount; }
    // The count recorded after the program's last write; -1 before one.
    int Recorded() const { return m_iRecorded; }
    // Records the count now, after a write of the program's own.
    void Record() { m_iRecorded = m_iChangeCount; }
    // Forgets the recorded write.
    void Forget() { m_iRecorded = -1; }
    // Whether the clipboard is unchanged since the recorded write.
    bool HoldsOwnWrite() const { return m_iRecorded == m_iChangeCount; }

private:
    // Receives the clipboard's change signals; none without a clipboard.
    QObject* m_watch = nullptr;
    int m_iChangeCount = 0;
    int m_iRecorded = -1;
};
