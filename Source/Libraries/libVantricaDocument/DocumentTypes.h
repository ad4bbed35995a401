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

class IAnnotation4Base;
LONG GetAnnotationIDForAnn(IAnnotation4Base* annotation);

// The object's number; 0 for no object or one without the property.
inline tagANNOTATION_ID AnnotationIDOf(IAnnotation4Base* object)
{
    return static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(object));
}
// "attachments/" and the attachment's file name; empty for none.
using tagATTACHMENT_ID = CAtlString;

inline tagPAGEID GetEmptyPageID()
{
    return tagPAGEID();
}

// "page" digits ".svg" (at most nine digits): the only names a page file may
// have, so that a page list read from a package cannot name a file outside
// the folder it is read from. The number comes back in number.
inline bool IsPageFileName(const CAtlString& name, unsigned long& number)
{
    const int length = name.GetLength();
    if (length < 9 || name.Left(4) != u"page" || name.Right(4) != u".svg")
        return false;
    number = 0;
    for (int i = 4; i < length - 4; i++) {
        const char16_t c = name[i];
        if (c < u'0' || c > u'9' || i - 4 >= 9)
            return false;
        number = number * 10 + static_cast<unsigned long>(c - u'0');
    }
    return true;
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
