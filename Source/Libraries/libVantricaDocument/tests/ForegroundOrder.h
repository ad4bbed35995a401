// A page's foreground from the bottom up, as its objects' numbers: what the
// page tests compare the stacking order with.
#pragma once

#include "libVantricaDocument/DocumentTypes.h"
#include "libVantricaDocument/NotePageModel.h"

#include <vector>

inline std::vector<tagANNOTATION_ID> ForegroundOrder(const INotePageModel& page)
{
    std::vector<tagANNOTATION_ID> ids;
    for (UINT i = 0; i < page.GetForegroundAnnotationCount(); i++)
        ids.push_back(AnnotationIDOf(page.GetForegroundAnnotationByIndex(i)));
    return ids;
}
