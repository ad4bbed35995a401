/*
 * Keeps the list as string values Document0, Document1 and so on under one preference key. Reading
 * stops at the first gap, and every change rewrites the whole key.
 */
#include "docwindow/document/RecentDocuments.h"

#include "shell/QtText.h"

#include "foundation/Check.h"
#include "foundation/PreferenceStore.h"

#include <tuple>

namespace {

constexpr LONG kCurrentUser = 1;
constexpr char16_t kKey[] = u"Vantrica\\RecentDocuments";

CAtlString ValueName(int index)
{
    return AtlStringFromQ(QStringLiteral("Document%1").arg(index));
}

} // namespace

QStringList CRecentDocuments::Paths() const
{
    QStringList paths;
    for (int i = 0; i < kMaximum; i++)
    {
        ULONG status = kPreferenceFound;
        const CAtlString value =
            GetPreferenceString(kCurrentUser, kKey, ValueName(i), CAtlString(), &status, kPreferenceRegistryDomain);
        // A missing or empty value ends the list, so entries stored after a gap are never read.
        if (status != kPreferenceFound || value.IsEmpty())
            break;
        paths.append(QStringFromAtl(value));
    }
    return paths;
}

void CRecentDocuments::NoteDocument(const QString& path)
{
    QStringList paths = Paths();
    // Matching is by exact string: noting b in [a, b, c] gives [b, a, c], and an eleventh distinct
    // path drops the oldest.
    paths.removeAll(path);
    paths.prepend(path);
    while (paths.size() > kMaximum)
        paths.removeLast();
    Store(paths);
}

void CRecentDocuments::Clear()
{
    Store({});
}

void CRecentDocuments::Store(const QStringList& paths)
{
    // The list is the whole key: dropped entries must not linger behind it.
    IgnoreResult(RecursivePreferenceDelete(kCurrentUser, kKey, kPreferenceRegistryDomain), "absent is fine");
    // Written from Document0 on, so the stored order is the list's order, most recent first.
    for (int i = 0; i < paths.size(); i++)
        IgnoreResult(WritePreferenceString(kCurrentUser, kKey, ValueName(i), AtlStringFromQ(paths[i]),
                                           kPreferenceRegistryDomain),
                     "a lost entry only shortens the menu");
}
