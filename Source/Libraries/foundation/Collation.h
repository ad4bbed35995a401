// The engine's one Unicode collation: the root collator of ICU, made once per
// case rule, cached for the life of the process and shared by every thread
// (ICU collators may compare from several threads at once). Beside it, the
// collators of the gallery's languages (below).
//
// The rules, the same for every caller: letters and accents count (secondary
// strength); the case-sensitive form adds the case level, so case counts but
// the remaining third-level differences such as width do not; punctuation is
// significant (non-ignorable); canonically equivalent texts (precomposed and
// decomposed accents) are equal.
#pragma once

#include <cstdint>
#include <string_view>

namespace Collation {

enum class eCase { Sensitive, Insensitive };

// Whether the collator of that case rule could be made.
bool IsAvailable(eCase mode);

// -1, 0 or 1 as a orders before, with or after b; 0 when no collator could
// be made. A negative count means the text runs to its terminator; a null
// text is empty.
int Compare(const char16_t* a, int32_t countA, const char16_t* b, int32_t countB, eCase mode);

// The collator of one language, for sorting texts the way a reader of that
// language expects ("ä" after "z" in Swedish, beside "a" in German): primary
// strength with normalisation, so blind to case, accents, width and
// composition. Made once per language and kept for the process's life, so
// a pointer stays valid and may be shared by every thread.
struct LanguageCollator;

// The collator of a language tag ("de", "pt-BR", "zh_TW"); a tag that ICU
// cannot place gives the root collator. Null only when no collator can be
// made at all.
const LanguageCollator* ForLanguage(std::string_view tag);
// -1, 0 or 1 as with Compare above; a null collator compares as the root
// one would.
int Compare(const LanguageCollator* collator, const char16_t* a, int32_t countA, const char16_t* b, int32_t countB);

} // namespace Collation
