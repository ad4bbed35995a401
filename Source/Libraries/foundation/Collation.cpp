#include "foundation/Collation.h"

#include <unicode/ucol.h>

namespace Collation {

namespace {

UCollator* OpenCollator(eCase mode)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("", &status);
    if (U_FAILURE(status))
        return nullptr;
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator, UCOL_CASE_LEVEL, mode == eCase::Sensitive ? UCOL_ON : UCOL_OFF, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

const UCollator* CollatorFor(eCase mode)
{
    // Made once (thread-safe statics) and never closed: comparisons may run
    // during static destruction.
    static const UCollator* const sensitive = OpenCollator(eCase::Sensitive);
    static const UCollator* const insensitive = OpenCollator(eCase::Insensitive);
    return mode == eCase::Sensitive ? sensitive : insensitive;
}

} // namespace

bool IsAvailable(eCase mode)
{
    return CollatorFor(mode) != nullptr;
}

int Compare(const char16_t* a, int32_t countA, const char16_t* b, int32_t countB, eCase mode)
{
    const UCollator* collator = CollatorFor(mode);
    if (collator == nullptr)
        return 0;
    if (a == nullptr) {
        a = u"";
        countA = 0;
    }
    if (b == nullptr) {
        b = u"";
        countB = 0;
    }
    const UCollationResult result = ucol_strcoll(collator, a, countA < 0 ? -1 : countA, b, countB < 0 ? -1 : countB);
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

} // namespace Collation
