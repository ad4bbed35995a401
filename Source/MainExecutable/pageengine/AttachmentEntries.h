// The attachments list's own clipboard type: one entry per copied
// attachment (its name, its link, its own file and its kind), so that a
// paste into another document can take the files. On the wire the entries
// are an XML property list: an array with one dictionary per attachment,
// keys "name", "href", "filePath" (strings) and "attachmentType" (integer).
//
// The file list a paste of files reads comes from these entries when they
// are there, else from the uri-list's local files, else from a file URL.
#pragma once

#include "pageengine/PasteboardContent.h"

#include "foundation/AtlString.h"

#include <cstddef>
#include <string>
#include <vector>

struct tagATTACHMENTENTRY
{
    CAtlString name;
    CAtlString href;
    CAtlString filePath;
    int attachmentType = 0;
};

// The property list of the entries, in order; empty for none.
std::string WriteAttachmentEntries(const std::vector<tagATTACHMENTENTRY>& entries);

// The longest property list read: it comes from outside.
inline constexpr size_t kMaxAttachmentEntriesBytes = 4 * 1024 * 1024;

// The entries of a property list, in order. False for a text that is not a
// property list holding an array of dictionaries, or is longer than the
// bound; a dictionary without a key gives that field empty (kind 0).
bool ReadAttachmentEntries(std::string_view text, std::vector<tagATTACHMENTENTRY>& entries);

// The files a paste of files takes, from the first source that is there:
// the entries' "filePath" values, the uri-list's local files. False, with
// files unchanged, when neither is there or the entries do not read.
bool AttachmentFileListOnPasteboard(const CPasteboardContent& data, std::vector<CAtlString>& files);
