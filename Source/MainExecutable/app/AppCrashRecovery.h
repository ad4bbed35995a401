// CAppCrashRecovery: crash recovery at start. The working folders an
// earlier run left with a document in them are found, the user is asked
// once for all of them, and each is reopened as an untitled, edited
// document. A folder whose document is open in a running program (of this
// session or another) is held by it and never offered; a second copy that
// handed its documents over recovers nothing.
#pragma once

#include <QString>
#include <QStringList>

class IDocumentPrompts;
class VantricaDocumentController;

class CAppCrashRecovery
{
public:
    // prompts (not owned; may be null: nothing is asked and nothing
    // recovered).
    explicit CAppCrashRecovery(IDocumentPrompts* prompts);

    void setSoleInstance(bool sole) { m_bSoleInstance = sole; }
    // Finds the folders, asks, and reopens each when the user agrees.
    void run(VantricaDocumentController& documents) const;

    // The recovery folders holding a document that nobody holds; none in a
    // second copy.
    QStringList findFolders() const;
    // 1 when the user chose to recover, else 0.
    int ask() const;
    // Opens the folder's document untitled and edited.
    void reopen(VantricaDocumentController& documents, const QString& folder) const;

private:
    IDocumentPrompts* m_prompts;
    bool m_bSoleInstance = true;
};
