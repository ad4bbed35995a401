/*
 * Searches the gallery's folders for items and folders that match the user's text, and proposes
 * near spellings when nothing matches. SetSearchText claims the finished flag, clears the old
 * answers and calls Start. ThreadProc holds CGallery's lock while Search splits the text into
 * terms and walks every top-level folder through SearchHelper, or through Suggest when that walk
 * found nothing. KeepResults then copies the answers into m_results and m_suggestions. m_bFinished
 * is set back to true before the lock is released, and observers hear of the end only after
 * unlocking.
 */
#include "gallery/model/GallerySearchResults.h"

#include "foundation/Check.h"
#include "foundation/Collation.h"
#include "foundation/WideCString.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/text/GalleryStringCollection.h"

#include <new>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// The East Asian blocks, as two parallel lists ended by 0.
constexpr char16_t lowerBounds[] = {0x1100, 0x2E80, 0x3040, 0x3400, 0xA000, 0xAC00, 0xF900, 0xFF00, 0};
constexpr char16_t upperBounds[] = {0x11FF, 0x2FFB, 0x31FF, 0x9FFF, 0xA4CF, 0xD7AE, 0xFAFF, 0xFFEF, 0};

bool IsCJKUnit(char16_t c)
{
    // No range can hold a unit below the first bound; otherwise the lists are walked until their
    // ending 0.
    if (c < lowerBounds[0])
        return false;
    for (size_t i = 0; lowerBounds[i] != 0 && upperBounds[i] != 0; ++i)
        if (c >= lowerBounds[i] && c <= upperBounds[i])
            return true;
    return false;
}

// The words that also find items by their format, with the format texts
// that answer to each: the names of the older format parameters and those
// this system writes into the items it makes (the sound and lesson-activity
// parameters), so that its own items are found too.
struct CSpecialWord
{
    const char16_t* m_word;
    const char16_t* m_formats[2];
};
constexpr const char16_t* kSoundEffect = u"x-vantrica-sound-effect=yes";
constexpr const char16_t* kSoundParameter = u"x-quelbrix-vantrica-sound=yes";
constexpr const char16_t* kLessonActivity = u"x-vantrica-lesson-activity=yes";
constexpr const char16_t* kLessonParameter = u"x-quelbrix-gallery-lessonactivity=yes";
constexpr CSpecialWord kSpecialWords[] = {
    {u"flash", {u"application/x-shockwave-flash", nullptr}},
    {u"sound", {kSoundEffect, kSoundParameter}},
    {u"video", {u"flv-application/octet-stream", nullptr}},
    {u"lesson", {kLessonActivity, kLessonParameter}},
    {u"activities", {kLessonActivity, kLessonParameter}},
    {u"activity", {kLessonActivity, kLessonParameter}},
    {u"lesson activity", {kLessonActivity, kLessonParameter}},
    {u"lesson activities", {kLessonActivity, kLessonParameter}},
};

bool IsPrintableAscii(const char16_t* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (text[i] < 0x20 || text[i] > 0x7E)
            return false;
    return true;
}

char16_t AsciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

// Equality as ucaicmp judges it. Printable ASCII differs in the collation
// only where it differs other than by case, so such texts are compared
// directly, which keeps a search over a large gallery fast.
bool EqualIgnoringCase(const char16_t* a, size_t lengthA, const char16_t* b, size_t lengthB)
{
    // The direct comparison is used only when both texts are printable ASCII; a single other unit
    // sends the pair to the collation.
    if (IsPrintableAscii(a, lengthA) && IsPrintableAscii(b, lengthB)) {
        if (lengthA != lengthB)
            return false;
        for (size_t i = 0; i < lengthA; ++i)
            if (AsciiLower(a[i]) != AsciiLower(b[i]))
                return false;
        return true;
    }
    // The collation takes int32 lengths, so longer texts are reported unequal.
    if (lengthA > INT32_MAX || lengthB > INT32_MAX)
        return false;
    return Collation::Compare(a, int32_t(lengthA), b, int32_t(lengthB), Collation::eCase::Insensitive) == 0;
}

bool IsSeparator(char16_t c)
{
    // No printable ASCII character is white space.
    if (c > 0x20 && c < 0x7F)
        return false;
    // Everything outside 0x21 to 0x7E, the space included, is looked up in
    // CGallery::WhitespaceChars.
    for (const char16_t* s = CGallery::WhitespaceChars; *s != 0; ++s)
        if (*s == c)
            return true;
    return false;
}

bool EndsWithQuote(const CAtlString& word)
{
    return word.GetLength() > 0 && word[word.GetLength() - 1] == u'"';
}

// Whether the candidate is held already. The same text offered again (the
// same title in many items) is found unit for unit before the collation is
// asked.
bool HoldsSuggestion(const CGalleryStringCollection* suggestions, const char16_t* candidate)
{
    const std::u16string_view text(candidate != nullptr ? candidate : u"");
    for (uint32_t i = 0; i < suggestions->GetCount(); ++i)
        if (std::u16string_view(suggestions->GetAt(i)) == text)
            return true;
    // Contains uses the collection's own comparison, and is asked only when no stored text is
    // identical unit for unit.
    return suggestions->Contains(candidate);
}

} // namespace

bool _IsCJK(const char16_t* text)
{
    // A null or empty text counts as CJK, since no unit fails the test.
    for (const char16_t* c = text != nullptr ? text : u""; *c != 0; ++c)
        if (!IsCJKUnit(*c))
            return false;
    return true;
}

bool _TermMatchesString(const char16_t* term, const char16_t* text)
{
    term = term != nullptr ? term : u"";
    text = text != nullptr ? text : u"";
    const size_t termLength = ucalen(term);
    if (EqualIgnoringCase(term, termLength, text, ucalen(text)))
        return true;
    // A term made only of East Asian units matches wherever ucastr finds it in the text; the word
    // rule below is not tried.
    if (_IsCJK(term))
        return ucastr(text, term) != nullptr;
    // The words of the text, compared where they lie. A text of one word
    // was compared whole above.
    size_t words = 0;
    bool matched = false;
    // Worked example: for term "red" and text "Red Apple", the whole comparison fails, then the
    // words "Red" and "Apple" are counted and "Red" matches, and two words with a match give true.
    for (const char16_t* at = text; *at != 0;) {
        while (*at != 0 && IsSeparator(*at))
            ++at;
        if (*at == 0)
            break;
        const char16_t* end = at;
        while (*end != 0 && !IsSeparator(*end))
            ++end;
        ++words;
        if (!matched && EqualIgnoringCase(term, termLength, at, size_t(end - at)))
            matched = true;
        at = end;
    }
    return words > 1 && matched;
}

uint32_t _SuggestionDistance(const char16_t* term, const char16_t* candidate)
{
    term = term != nullptr ? term : u"";
    candidate = candidate != nullptr ? candidate : u"";
    const size_t n = ucalen(term);
    const size_t m = ucalen(candidate);
    // Two thirds of the term's length, rounded down. A term of three units gives a limit of 2; a
    // term of one unit gives 0, which the first check already meets, so it never yields a
    // suggestion.
    const size_t limit = 2 * n / 3;
    size_t i = 0, j = 0, d = 0;
    // Worked example: for "cat" against "cart", "c" and "a" pair off. Then "t" meets "r" while the
    // next candidate unit is "t", so "r" counts as an extra unit (d=1). "t" pairs off and both
    // texts end, giving 1.
    for (;;) {
        if (d >= limit)
            return CGallerySearchResults::NoSuggestionDistance;
        if (i < n && j < m && term[i] == candidate[j]) {
            ++i;
            ++j;
        }
        // What is left of the longer text counts a unit each.
        if (i == n) {
            // The limit is tested only at the top of the loop, so this remainder can raise d past
            // it: "cat" against "catalogue" gives 6.
            d += m - j;
            break;
        }
        if (j == m) {
            d += n - i;
            break;
        }
        if (term[i] == candidate[j])
            continue;
        if (j + 1 < m && candidate[j + 1] == term[i]) {
            ++j; // an extra unit in the candidate
            d += 1;
        } else if (i + 1 < n && term[i + 1] == candidate[j]) {
            ++i; // a unit missing from the candidate
            d += 1;
        } else {
            // When neither skip of one unit lines the texts up again, both sides move on and the
            // pair costs 2.
            ++i;
            ++j;
            d += 2;
        }
    }
    // Clamped so that no distance passes the sentinel.
    return d >= CGallerySearchResults::NoSuggestionDistance ? CGallerySearchResults::NoSuggestionDistance : uint32_t(d);
}

void _Suggest(const char16_t* term, const char16_t* candidate, CGalleryStringCollection* suggestions,
              uint32_t& bestDistance)
{
    if (suggestions == nullptr)
        return;
    const uint32_t d = _SuggestionDistance(term, candidate);
    // A strictly closer candidate discards every earlier suggestion; candidates as close as the
    // best so far are collected, each text once.
    if (d < bestDistance) {
        suggestions->Clear();
        bestDistance = d;
    }
    if (d == bestDistance && !HoldsSuggestion(suggestions, candidate))
        IgnoreResult(suggestions->Add(candidate, false), "a suggestion that cannot be kept is only not proposed");
}

// When set, it is called with the search at the start of every folder SearchHelper visits.
void (*CGallerySearchResults::FolderHookForTests)(CGallerySearchResults*) = nullptr;

CGallerySearchResults::CGallerySearchResults()
{
    m_pMetadata = nullptr;
    m_eType = eGalleryObjectSearchResults;
}

CGallerySearchResults::~CGallerySearchResults() = default;

HRESULT CGallerySearchResults::CreateInstance(CGallerySearchResults** pp)
{
    if (pp == nullptr || *pp != nullptr)
        return E_INVALIDARG;
    *pp = new (std::nothrow) CGallerySearchResults();
    // With nothrow new a failed allocation gives null, which becomes E_OUTOFMEMORY rather than an
    // exception.
    return *pp != nullptr ? S_OK : E_OUTOFMEMORY;
}

void CGallerySearchResults::DeleteInstance(CGallerySearchResults** pp)
{
    if (pp == nullptr || *pp == nullptr)
        return;
    CGalleryMetadata::DeleteInstance(&(*pp)->m_pMetadata);
    // Freed with delete only when CGallery::IsManagedMemory says no; the metadata goes either way,
    // and then *pp is cleared.
    if (!CGallery::IsManagedMemory(*pp))
        delete *pp;
    *pp = nullptr;
}

HRESULT CGallerySearchResults::SetSearchText(const CAtlString& text, bool /*flag*/)
{
    bool finished = true;
    // The swap from true to false lets only one search run at a time: while one runs the flag is
    // false, and the call fails with E_FAIL and changes nothing.
    if (!m_bFinished.compare_exchange_strong(finished, false))
        return E_FAIL;
    ResetCancelled();
    m_searchText = text;
    m_results.RemoveAll();
    m_suggestions.RemoveAll();
    if (CGallery::IsEmptyString(text.GetString())) {
        // Empty text gives the flag back at once, so a later call can start.
        m_bFinished.store(true);
        return E_FAIL;
    }
    // Start's result is taken as an HRESULT; when it fails the flag is given back here.
    const HRESULT hr = HRESULT(Start(false));
    if (FAILED(hr))
        m_bFinished.store(true);
    return hr;
}

void CGallerySearchResults::QuoteSuggestion(CAtlString& text)
{
    // Worked example: "lesson activity" becomes "\"lesson activity\"", which GetTerms reads back
    // as one phrase; text without a separator is left as it is.
    for (int i = 0; i < text.GetLength(); ++i) {
        if (IsSeparator(text[i])) {
            CAtlString quoted;
            quoted.Format(u"\"%s\"", text.GetString());
            text = quoted;
            return;
        }
    }
}

void CGallerySearchResults::GetTerms(const char16_t* text, CAtlArray<CAtlString>& terms)
{
    CAtlArray<CAtlString> words;
    CGallery::Split(text, words);
    for (UINT i = 0; i < words.GetCount(); ++i) {
        const CAtlString& word = words[i];
        if (word.IsEmpty())
            continue;
        if (word[0] != u'"') {
            terms.Add(word);
            continue;
        }
        // A phrase: this word alone when it closes itself, else up to the
        // first later word that closes it. Without a closing quote it runs
        // to the end of the text and only the opening quote goes.
        UINT last = i;
        // A lone quote of one unit does not close itself, so it opens a phrase.
        bool closed = word.GetLength() >= 2 && EndsWithQuote(word);
        for (UINT j = i + 1; !closed && j < words.GetCount(); ++j) {
            last = j;
            closed = EndsWithQuote(words[j]);
        }
        // Worked example: the words '"red', 'apple"' and 'pie' give the phrase 'red apple', i
        // moves to 'apple', and 'pie' follows as a term of its own.
        std::u16string joined(word.GetString(), size_t(word.GetLength()));
        for (UINT j = i + 1; j <= last; ++j) {
            joined += u' ';
            joined.append(words[j].GetString(), size_t(words[j].GetLength()));
        }
        // Without the opening quote, and the closing one when there is one.
        joined.erase(0, 1);
        if (closed && !joined.empty())
            joined.pop_back();
        const CAtlString phrase = CGallery::Trim(joined.c_str());
        // An empty term would match every title through the substring rule.
        if (!CGallery::IsEmptyString(phrase.GetString()))
            terms.Add(phrase);
        i = last;
    }
}

uint32_t CGallerySearchResults::SpecialWordOf(const char16_t* term)
{
    // The whole term is compared with ucacmp against each word; the two-word entries can only
    // equal a term holding a space, such as a quoted phrase gives.
    for (uint32_t i = 0; i < sizeof(kSpecialWords) / sizeof(kSpecialWords[0]); ++i)
        if (ucacmp(term, kSpecialWords[i].m_word) == 0)
            return i;
    return NoSpecialWord;
}

bool CGallerySearchResults::FormatMatchesSpecialWord(const char16_t* format, uint32_t word)
{
    if (format == nullptr || word >= sizeof(kSpecialWords) / sizeof(kSpecialWords[0]))
        return false;
    // A null second format slot is skipped; either format text found by ucastr inside the item's
    // format is enough.
    for (const char16_t* text : kSpecialWords[word].m_formats)
        if (text != nullptr && ucastr(format, text) != nullptr)
            return true;
    return false;
}

bool CGallerySearchResults::FileMeetsTerm(const CGalleryFile* file, const CAtlString& term, uint32_t kind,
                                          bool& titleOrKeyword)
{
    titleOrKeyword = false;
    const CGalleryMetadata* metadata = file->GetMetadata();
    if (metadata == nullptr)
        return false;
    // A match by format returns true with titleOrKeyword left false: the item counts for the term,
    // but the term is never counted as found for the folder.
    if (kind != NoSpecialWord && FormatMatchesSpecialWord(metadata->GetFormat(), kind))
        return true;
    // Titles are tried before keywords, and the first entry that matches ends the look.
    for (const CGalleryLanguageStringCollection* strings : {metadata->GetTitle(), metadata->GetKeywords()}) {
        if (strings == nullptr)
            continue;
        CGalleryLanguageStringEnumerator entries = strings->GetEnumerator();
        while (entries.MoveNext()) {
            if (_TermMatchesString(term.GetString(), entries.GetCurrentString())) {
                titleOrKeyword = true;
                return true;
            }
        }
    }
    return false;
}

HRESULT CGallerySearchResults::SearchHelper(CGalleryActivity* folder, const CAtlArray<CAtlString>& terms,
                                            const CAtlArray<uint32_t>& kinds, CGalleryFileCollection* files,
                                            CGalleryActivityCollection* folders)
{
    if (FolderHookForTests != nullptr)
        FolderHookForTests(this);
    // found[t] records whether term t was met in this folder, either by the title or keywords of
    // one of its own items or by the folder's title; each sub-folder keeps its own flags.
    std::vector<bool> found(terms.GetCount(), false);
    CGalleryFileEnumerator items = CGalleryFileCollection::GetEnumerator(folder->GetFiles());
    while (items.MoveNext()) {
        // A cancelled search returns S_OK with what was found so far.
        if (IsCancelled())
            return S_OK;
        CGalleryFile* file = items.GetCurrent();
        bool all = true;
        for (UINT t = 0; t < terms.GetCount(); ++t) {
            if (IsCancelled())
                return S_OK;
            // Once the file has failed a term, a later term only counts for
            // the folder, and only while no other item met it.
            if (!all && found[t])
                continue;
            bool byText = false;
            if (!FileMeetsTerm(file, terms[t], kinds[t], byText))
                all = false;
            if (byText)
                found[t] = true;
        }
        // An item is kept only when it met every term. A folder is kept when each term was met
        // somewhere in it, so terms "red" and "apple" keep the folder of items "Red car" and
        // "Apple pie", though neither item is kept.
        if (all) {
            const HRESULT hr = files->Add(file);
            if (FAILED(hr))
                return hr;
        }
    }
    const CAtlString title = folder->GetDisplayTitle();
    // The folder's own title counts only as a whole, ignoring case, never word by word.
    for (UINT t = 0; t < terms.GetCount(); ++t)
        if (!found[t] && EqualIgnoringCase(title.GetString(), size_t(title.GetLength()), terms[t].GetString(),
                                           size_t(terms[t].GetLength())))
            found[t] = true;
    bool every = true;
    for (const bool flag : found)
        every = every && flag;
    if (every) {
        const HRESULT hr = folders->Add(folder);
        if (FAILED(hr))
            return hr;
    }
    CGalleryActivityEnumerator subfolders = folder->GetActivities()->GetEnumerator();
    while (subfolders.MoveNext()) {
        if (IsCancelled())
            return S_OK;
        const HRESULT hr = SearchHelper(subfolders.GetCurrent(), terms, kinds, files, folders);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

void CGallerySearchResults::Suggest(CGalleryActivity* folder, const CAtlArray<CAtlString>& terms,
                                    CGalleryStringCollection* suggestions, uint32_t& bestDistance)
{
    // The list may grow one past MaxSuggestions, which is how Search learns there were too many.
    const auto enough = [&] { return IsCancelled() || suggestions->GetCount() > MaxSuggestions; };
    // Sub-folders are visited before the folder's own items.
    CGalleryActivityEnumerator subfolders = folder->GetActivities()->GetEnumerator();
    while (subfolders.MoveNext()) {
        if (enough())
            return;
        Suggest(subfolders.GetCurrent(), terms, suggestions, bestDistance);
    }
    CGalleryFileEnumerator items = CGalleryFileCollection::GetEnumerator(folder->GetFiles());
    while (items.MoveNext()) {
        const CGalleryMetadata* metadata = items.GetCurrent()->GetMetadata();
        if (metadata == nullptr)
            continue;
        for (UINT t = 0; t < terms.GetCount(); ++t) {
            // East Asian terms get no suggestions.
            if (_IsCJK(terms[t].GetString()))
                continue;
            for (const CGalleryLanguageStringCollection* strings : {metadata->GetTitle(), metadata->GetKeywords()}) {
                if (strings == nullptr)
                    continue;
                CGalleryLanguageStringEnumerator entries = strings->GetEnumerator();
                while (entries.MoveNext()) {
                    if (enough())
                        return;
                    _Suggest(terms[t].GetString(), entries.GetCurrentString(), suggestions, bestDistance);
                }
            }
        }
    }
}

HRESULT CGallerySearchResults::Search(const char16_t* text, CGalleryFileCollection* files,
                                      CGalleryActivityCollection* folders, CGalleryStringCollection* suggestions)
{
    if (files == nullptr || folders == nullptr || suggestions == nullptr)
        return E_INVALIDARG;
    CAtlArray<CAtlString> allTerms;
    GetTerms(text, allTerms);
    // S_FALSE when the text held no term; ThreadProc counts this as success and keeps the empty
    // answers.
    if (allTerms.IsEmpty())
        return S_FALSE;
    // A term given twice finds nothing the first did not: each is searched
    // once, so that a long pasted text costs what its distinct words cost.
    CAtlArray<CAtlString> terms;
    // The views point into the strings of allTerms, which is not changed while the set lives; the
    // comparison is unit for unit, so "Red" and "red" stay two terms.
    std::unordered_set<std::u16string_view> seen;
    for (UINT t = 0; t < allTerms.GetCount(); ++t)
        if (seen.insert(std::u16string_view(allTerms[t].GetString(), size_t(allTerms[t].GetLength()))).second)
            terms.Add(allTerms[t]);
    // kinds runs parallel to terms and holds one special word index, or NoSpecialWord, for each
    // term.
    CAtlArray<uint32_t> kinds;
    for (UINT t = 0; t < terms.GetCount(); ++t)
        kinds.Add(SpecialWordOf(terms[t].GetString()));

    CAtlArray<CGalleryActivity*> tops;
    CGallery::GetTopLevelActivities(tops);
    for (UINT i = 0; i < tops.GetCount() && !IsCancelled(); ++i) {
        const HRESULT hr = SearchHelper(tops[i], terms, kinds, files, folders);
        if (FAILED(hr))
            return hr;
    }
    // Suggestions are sought only when neither an item nor a folder matched.
    if (files->GetCount() != 0 || folders->GetCount() != 0)
        return S_OK;
    uint32_t bestDistance = NoSuggestionDistance;
    for (UINT i = 0; i < tops.GetCount() && !IsCancelled() && suggestions->GetCount() <= MaxSuggestions; ++i)
        Suggest(tops[i], terms, suggestions, bestDistance);
    // More suggestions than that are worth none.
    if (suggestions->GetCount() <= MaxSuggestions)
        suggestions->Sort();
    else
        suggestions->Clear();
    return S_OK;
}

void CGallerySearchResults::KeepResults(CGalleryFileCollection* files, CGalleryActivityCollection* folders,
                                        CGalleryStringCollection* suggestions)
{
    for (uint32_t i = 0; i < files->GetCount(); ++i)
        m_results.Add(files->GetAt(i));
    for (uint32_t i = 0; i < folders->GetCount(); ++i)
        m_results.Add(folders->GetAt(i));
    // Items and folders share one list, which is sorted and freed of duplicates before visibility
    // is checked.
    IgnoreResult(CGalleryObject::SortRemoveDuplicates(m_results, nullptr), "S_FALSE only says nothing was found");
    // Walked backwards so that RemoveAt skips nothing; objects without metadata are kept.
    for (size_t i = m_results.GetCount(); i-- > 0;) {
        const CGalleryMetadata* metadata = m_results[i]->GetMetadata();
        if (metadata != nullptr && !metadata->IsVisibleInLanguage(nullptr))
            m_results.RemoveAt(i);
    }
    for (uint32_t i = 0; i < suggestions->GetCount(); ++i)
        m_suggestions.Add(CAtlString(suggestions->GetAt(i)));
}

long CGallerySearchResults::ThreadProc()
{
    // The whole search, including the suggestions, runs with CGallery's lock held.
    CGallery::Lock();
    HRESULT hr = S_OK;
    if (!CGallery::IsEmptyString(m_searchText.GetString())) {
        CGalleryFileCollection* files = nullptr;
        CGalleryActivityCollection* folders = nullptr;
        CGalleryStringCollection* suggestions = nullptr;
        hr = CGalleryFileCollection::CreateInstance(&files);
        if (SUCCEEDED(hr))
            hr = CGalleryActivityCollection::CreateInstance(&folders);
        if (SUCCEEDED(hr))
            hr = CGalleryStringCollection::CreateInstance(&suggestions);
        if (SUCCEEDED(hr))
            hr = Search(m_searchText.GetString(), files, folders, suggestions);
        // Answers are kept only on success; after a failure m_results and m_suggestions stay as
        // SetSearchText cleared them.
        if (SUCCEEDED(hr))
            KeepResults(files, folders, suggestions);
        CGalleryFileCollection::DeleteInstance(&files);
        CGalleryActivityCollection::DeleteInstance(&folders);
        CGalleryStringCollection::DeleteInstance(&suggestions);
    }
    // Set while the lock is held and before the observers are told, so a SetSearchText made in
    // answer to the notification can start a new search.
    m_bFinished.store(true);
    CGallery::Unlock();
    CGallery::NotifyObservers(eGalleryNotifySearchFinished, nullptr);
    return hr;
}
