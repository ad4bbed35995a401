// The identifiers the document hands out for pages, objects and attachments,
// shared by the page list, the undo records and the host.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/WinTypes.h"

#include <cstdint>

// A page is named by its file name in the working folder ("page%i.svg");
// the empty text means no page.
using tagPAGEID = CAtlString;
// An object's number within its document (property 6).
using tagANNOTATION_ID = uint32_t;
constexpr tagANNOTATION_ID kNoAnnotationID = 0xFFFFFFFFu;
// "attachments/" and the attachment's file name; empty for none.
using tagATTACHMENT_ID = CAtlString;

inline tagPAGEID GetEmptyPageID()
{
    return tagPAGEID();
}

inline tagATTACHMENT_ID GetEmptyAttachmentID()
{
    return tagATTACHMENT_ID();
}

// Windows-style answers of the questions the document passes to its host.
constexpr int kAnswerYes = 6;
constexpr int kAnswerYesToAll = 7;
constexpr int kAnswerNo = 2;
constexpr int kAnswerStop = 3;
