// The attachments list's own clipboard entries, as another program or
// another copy of this one may have put them on the clipboard: the property
// list is read into entries, and the file list of a paste is taken from it.
//
// Outcome: Accepted when the text reads as entries, Rejected otherwise. The
// file list holds one path per entry, and fails exactly when the entries do.
#include "targets/FuzzTargets.h"

#include "pageengine/AttachmentEntries.h"

#include <string>
#include <vector>

FuzzOutcome FuzzAttachmentEntries(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<tagATTACHMENTENTRY> entries;
    const bool read = ReadAttachmentEntries(text, entries);

    CPasteboardContent pasteboard;
    pasteboard.SetData(kOrvelAttachmentsTabMimeType, text);
    pasteboard.SetData(kUriListMimeType, "file:///tmp/other\r\n");
    std::vector<CAtlString> files;
    const bool listed = AttachmentFileListOnPasteboard(pasteboard, files);
    FuzzCheck(listed == read, "the file list and the entries disagree");
    FuzzCheck(!listed || files.size() == entries.size(), "not one file per entry");
    if (read) {
        // What is read writes back to entries that read the same.
        std::vector<tagATTACHMENTENTRY> again;
        FuzzCheck(entries.empty() || ReadAttachmentEntries(WriteAttachmentEntries(entries), again),
                  "written entries do not read");
        FuzzCheck(entries.empty() || again.size() == entries.size(), "written entries read as another count");
    }
    return read ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
