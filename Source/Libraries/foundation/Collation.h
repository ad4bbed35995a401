// The engine's one Unicode collation: the root collator of ICU, made once per
// case rule, cached for the life of the process and shared by every thread
// (ICU collators may compare from several threads at once).
//
// The rules, the same for every caller: letters and accents count (secondary
// strength); the case-sensitive form adds the case level, so case counts but
// the remaining third-level differences such as width do not; punctuation is
// significant (non-ignorable); canonically equivalent texts (precomposed and
// decomposed accents) are equal.
#pragma once

#include <cstdint>

namespace Collation {

enum class eCase { Sensitive, Insensitive };

// Whether the collator of that case rule could be made.
bool IsAvailable(eCase mode);

// -1, 0 or 1 as a orders before, with or after b; 0 when no collator could
// be made. A negative count means the text runs to its terminator; a null
// text is empty.
int Compare(const char16_t* a, int32_t countA, const char16_t* b, int32_t countB, eCase mode);

} // namespace Collation
