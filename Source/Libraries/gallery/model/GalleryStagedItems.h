// Item records made for files that wait in their collection's staging
// folder. The files are placed all at once when the operation commits,
// and only then does each record get its href and what follows from it;
// until then a kill leaves nothing in the collection's folder that the
// next start does not clear away.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

#include <functional>
#include <vector>

struct CGalleryFile;
struct CGalleryManifest;
struct CGalleryObject;

class CGalleryStagedItems
{
public:
    // Finishes a record once its file lies at placed (its href is set).
    using Finish = std::function<HRESULT(CGalleryFile* item, const COrvelFilePath& placed)>;

    explicit CGalleryStagedItems(CGalleryManifest* manifest) : m_pManifest(manifest) {}

    // A copy of source staged for the collection; its staged path, empty
    // when it cannot be made (nothing is left of it then).
    COrvelFilePath Stage(const COrvelFilePath& source);
    // The record for the file staged last, finished by finish on commit.
    void Adopt(CGalleryFile* item, Finish finish);
    // The file staged last is not wanted after all.
    void DropLast();
    // Places every staged file and finishes its record. A record whose file
    // could not be placed, or whose finishing failed, is taken out of its
    // folder and out of added, and released: E_FAIL when any was. S_FALSE
    // when nothing was staged.
    HRESULT Commit(CAtlArray<CGalleryObject*>& added);

private:
    struct CEntry
    {
        int m_ticket;
        CGalleryFile* m_pItem;
        Finish m_finish;
    };

    CGalleryManifest* m_pManifest;
    std::vector<CEntry> m_entries;
    int m_lastTicket = -1;
};
