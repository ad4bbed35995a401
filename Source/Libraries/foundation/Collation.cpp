#include "foundation/Collation.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Collation {

struct LanguageCollator
{
    UCollator* collator;
};

namespace {

// Languages beyond this many share the root collator, so that texts of any
// kind passed as language tags cannot make the cache grow without end.
constexpr size_t kMaxLanguageCollators = 64;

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

// -1, 0 or 1; 0 without a collator. A null text is empty.
int Collate(const UCollator* collator, const char16_t* a, int32_t countA, const char16_t* b, int32_t countB)
{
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

// ICU's locale id of a language tag ("pt_BR" for "pt-BR" and "pt_BR"); empty,
// which is ICU's root, for a tag it cannot read.
std::string LocaleIdOf(std::string_view tag)
{
    std::string bcp47(tag);
    std::replace(bcp47.begin(), bcp47.end(), '_', '-');
    char id[ULOC_FULLNAME_CAPACITY] = {};
    int32_t parsed = 0;
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(bcp47.c_str(), id, int32_t(sizeof id), &parsed, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING)
        return {};
    return id;
}

UCollator* OpenLanguageCollator(const std::string& localeId)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(localeId.c_str(), &status);
    if (U_FAILURE(status))
        return nullptr;
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_PRIMARY, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

// One collator per ICU locale id, made on first use and never closed:
// callers keep the pointers, and comparisons may run during static
// destruction.
const LanguageCollator* CachedLanguageCollator(const std::string& localeId)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<LanguageCollator>>* const cache =
        new std::map<std::string, std::unique_ptr<LanguageCollator>>();
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = cache->find(localeId);
    if (found != cache->end())
        return found->second.get();
    if (cache->size() >= kMaxLanguageCollators && !localeId.empty())
        return nullptr;
    UCollator* collator = OpenLanguageCollator(localeId);
    if (collator == nullptr)
        return nullptr;
    auto& entry = (*cache)[localeId];
    entry.reset(new LanguageCollator{collator});
    return entry.get();
}

const LanguageCollator* RootLanguageCollator()
{
    static const LanguageCollator* const root = CachedLanguageCollator(std::string());
    return root;
}

} // namespace

const LanguageCollator* ForLanguage(std::string_view tag)
{
    const LanguageCollator* collator = CachedLanguageCollator(LocaleIdOf(tag));
    return collator != nullptr ? collator : RootLanguageCollator();
}

int Compare(const LanguageCollator* collator, const char16_t* a, int32_t countA, const char16_t* b, int32_t countB)
{
    if (collator == nullptr)
        collator = RootLanguageCollator();
    return Collate(collator != nullptr ? collator->collator : nullptr, a, countA, b, countB);
}

bool IsAvailable(eCase mode)
{
    return CollatorFor(mode) != nullptr;
}

int Compare(const char16_t* a, int32_t countA, const char16_t* b, int32_t countB, eCase mode)
{
    return Collate(CollatorFor(mode), a, countA, b, countB);
}

} // namespace Collation
