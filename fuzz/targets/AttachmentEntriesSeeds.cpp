// Seeds of the attachment entries target, written by the list's own writer:
// a copy of one file, and a copy of a file, an alias and a web link.
#include "targets/SeedInputs.h"

#include "pageengine/AttachmentEntries.h"

void AddAttachmentEntriesSeeds(std::vector<SeedInput>& seeds)
{
    const tagATTACHMENTENTRY copy{u"Notes.pdf", u"/tmp/lesson/attachments/Notes.pdf",
                                  u"/tmp/lesson/attachments/Notes.pdf", 0};
    const tagATTACHMENTENTRY alias{u"Plan & <draft>.txt", u"/home/teacher/Plan & <draft>.txt",
                                   u"/tmp/lesson/attachments/Plan.lnk", 1};
    const tagATTACHMENTENTRY link{u"https://example.org/a?b=1", u"https://example.org/a?b=1",
                                  u"/tmp/lesson/attachments/link.url", 2};
    seeds.push_back({"attachment_entries", "one_copy", WriteAttachmentEntries({copy})});
    seeds.push_back({"attachment_entries", "three_kinds", WriteAttachmentEntries({copy, alias, link})});
}
