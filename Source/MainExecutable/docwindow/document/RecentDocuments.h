// The recent-documents list of the Open Recent menu, most recent first, kept
// in the application's preference domain so that it outlives the process.
#pragma once

#include <QStringList>

class CRecentDocuments
{
public:
    static constexpr int kMaximum = 10;

    QStringList Paths() const;
    // Puts the path first (removing an earlier entry) and drops the oldest
    // beyond the maximum.
    void NoteDocument(const QString& path);
    void Clear();

private:
    void Store(const QStringList& paths);
};
