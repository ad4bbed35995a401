// What a drag of a gallery folder carries: the dragging process's number
// and the folder's identifier, "<process>:<identifier>". Only the process
// that wrote it takes it back; finding the folder by its identifier is the
// gallery tree's, so a folder gone meanwhile (the gallery reloaded) is no
// object rather than a stale one.
#pragma once

#include "foundation/AtlString.h"

#include <cstddef>
#include <string>
#include <string_view>

// The longest reference read.
inline constexpr size_t kMaxGalleryTreeReferenceBytes = 4096;

// The reference of a folder of this process; empty for an empty identifier.
std::string WriteGalleryTreeReference(const CAtlString& folderIdentifier);
std::string WriteGalleryTreeReference(long processId, const CAtlString& folderIdentifier);

// The folder's identifier when the text is a reference written by this
// process (or by the given one); false, with the identifier unchanged, for
// another process's reference or a malformed or oversized text.
bool ReadGalleryTreeReference(std::string_view text, CAtlString& folderIdentifier);
bool ReadGalleryTreeReference(std::string_view text, long ownProcessId, CAtlString& folderIdentifier);
