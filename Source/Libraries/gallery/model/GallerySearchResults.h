// CGallerySearchResults: the gallery's search, a gallery object of its own
// kind (search results) that the window shows as a folder of what was
// found. Each new search text runs the search again on a worker thread that
// holds the gallery-wide lock throughout: the text is cut into terms (words,
// or phrases between double quotes), and every item whose titles or keywords
// match all terms is found, as is every folder whose own title and own items
// between them match every term. When nothing is found, spellings close to
// the terms are proposed from the titles and keywords of the gallery. The
// end of a search is told with notification 7.
//
// East Asian terms match inside a title; any other term matches a whole
// title or keyword, or one whole word of it, without regard to case. A few
// words ("flash", "sound", "video", "lesson"...) also find items by their
// format.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "gallery/model/GalleryObject.h"
#include "gallery/threads/GalleryThreadBase.h"

#include <atomic>
#include <cstdint>

class CGalleryActivityCollection;
class CGalleryFileCollection;
class CGalleryStringCollection;
struct CGalleryActivity;
struct CGalleryFile;

// Whether every unit of the text is East Asian (true for an empty text).
bool _IsCJK(const char16_t* text);
// Whether the term is the whole text or one whole word of it (ignoring
// case), or, for an East Asian term, occurs in it.
bool _TermMatchesString(const char16_t* term, const char16_t* text);
// Offers a candidate spelling for the term: it joins the suggestions when
// it is as close as the best seen so far, and replaces them when closer.
// The candidate is not copied: it must outlive the suggestions.
void _Suggest(const char16_t* term, const char16_t* candidate, CGalleryStringCollection* suggestions,
              uint32_t& bestDistance);
// The distance _Suggest judges by: NoSuggestionDistance once it reaches two
// thirds of the term's length.
uint32_t _SuggestionDistance(const char16_t* term, const char16_t* candidate);

struct CGallerySearchResults : CGalleryObject, CGalleryThreadBase
{
    // E_INVALIDARG for a null pp or one that is set; E_OUTOFMEMORY when the
    // object cannot be made; else a finished search with nothing found.
    [[nodiscard]] static HRESULT CreateInstance(CGallerySearchResults** pp);
    // The owner cancels and joins a running search first.
    static void DeleteInstance(CGallerySearchResults** pp);

    // Starts a search for the text: E_FAIL, and nothing changed, while one
    // runs; E_FAIL, and everything found forgotten, for an empty text; else
    // the result of starting the worker. The flag is not used.
    [[nodiscard]] HRESULT SetSearchText(const CAtlString& text, bool flag);
    const CAtlString& GetSearchText() const { return m_searchText; }
    // Complete once IsFinished answers true.
    const CAtlArray<CGalleryObject*>& GetList() const { return m_results; }
    const CAtlArray<CAtlString>& GetSuggestions() const { return m_suggestions; }
    bool IsFinished() const { return m_bFinished.load(); }
    bool GetSuccessful() const { return !m_results.IsEmpty(); }

    // Puts a text holding white space between double quotes, so that a
    // suggested phrase is searched as one term.
    static void QuoteSuggestion(CAtlString& text);

    // Finds the files and folders that match the text, and the suggestions
    // when none does. S_FALSE when the text has no term; E_INVALIDARG for a
    // missing collection. A cancel stops the search with what it found.
    [[nodiscard]] HRESULT Search(const char16_t* text, CGalleryFileCollection* files,
                                 CGalleryActivityCollection* folders, CGalleryStringCollection* suggestions);

    // The terms of a search text, in order, and the special word each
    // equals (NoSpecialWord for none).
    static void GetTerms(const char16_t* text, CAtlArray<CAtlString>& terms);
    static uint32_t SpecialWordOf(const char16_t* term);
    // Whether a file's format string answers to the special word.
    static bool FormatMatchesSpecialWord(const char16_t* format, uint32_t word);
    static constexpr uint32_t NoSpecialWord = 0xFFFFFFFF;
    static constexpr uint32_t NoSuggestionDistance = 0x7FFFFFFF;
    // More suggestions than this are worth none.
    static constexpr uint32_t MaxSuggestions = 12;

    // Called by the worker, with the lock held, at each folder it searches:
    // lets a test hold or cancel a search while it runs.
    static void (*FolderHookForTests)(CGallerySearchResults* search);

    CAtlString m_searchText;
    CAtlArray<CGalleryObject*> m_results;
    CAtlArray<CAtlString> m_suggestions;
    std::atomic<bool> m_bFinished{true};

protected:
    long ThreadProc() override;

private:
    CGallerySearchResults();
    ~CGallerySearchResults() override;

    [[nodiscard]] HRESULT SearchHelper(CGalleryActivity* folder, const CAtlArray<CAtlString>& terms,
                                       const CAtlArray<uint32_t>& kinds, CGalleryFileCollection* files,
                                       CGalleryActivityCollection* folders);
    void Suggest(CGalleryActivity* folder, const CAtlArray<CAtlString>& terms, CGalleryStringCollection* suggestions,
                 uint32_t& bestDistance);
    // Whether the file meets the term; titleOrKeyword tells whether a title
    // or keyword did it (rather than the format).
    static bool FileMeetsTerm(const CGalleryFile* file, const CAtlString& term, uint32_t kind, bool& titleOrKeyword);
    // Fills m_results and m_suggestions from what the search found.
    void KeepResults(CGalleryFileCollection* files, CGalleryActivityCollection* folders,
                     CGalleryStringCollection* suggestions);
};
