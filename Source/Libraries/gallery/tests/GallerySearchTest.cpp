// The gallery search: the terms of a search text, what they find among the
// titles, keywords and formats of items and folders, the spellings proposed
// when nothing matches, the search worker and the search history.
#include "GalleryNotificationCounter.h"
#include "GalleryTestSupport.h"
#include "PythonRunner.h"
#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ProcessGuards.h"
#include "foundation/PreferenceStore.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GallerySearchHistory.h"
#include "gallery/model/GallerySearchResults.h"
#include "gallery/text/GalleryLanguage.h"
#include "gallery/text/GalleryStringCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// One item of a searched folder.
struct CSearchItem
{
    const char16_t* m_title;
    const char16_t* m_language; // of the title
    const char16_t* m_keyword;  // null: none
    const char16_t* m_format;
};

// Cancels first so that a running worker stops early, joins it, then deletes the results once no
// thread is using them.
void CancelJoinAndDelete(CGallerySearchResults** search)
{
    (*search)->Cancel();
    (*search)->Join();
    CGallerySearchResults::DeleteInstance(search);
}

// The search results released with the scope (cancelled and joined first).
using CSearchObject = CScopedRecord<CGallerySearchResults, &CancelJoinAndDelete>;

// The English titles of the objects, sorted and joined by ",".
std::string SortedTitles(const std::vector<const CGalleryObject*>& objects)
{
    std::vector<std::string> titles;
    for (const CGalleryObject* object : objects)
        titles.push_back(U8(object->GetTitle()));
    std::sort(titles.begin(), titles.end());
    std::string joined;
    for (const std::string& title : titles)
        joined += (joined.empty() ? "" : ",") + title;
    return joined;
}

// Keeps the collection's own order, unsorted, so the tests check the order in which suggestions
// are given.
std::string SuggestionList(const CGalleryStringCollection* suggestions)
{
    std::string joined;
    for (uint32_t i = 0; i < suggestions->GetCount(); ++i)
        joined += (i == 0 ? "" : ",") + U8(suggestions->GetAt(i));
    return joined;
}

// What one Search call found.
struct CSearchFound
{
    // The result starts at a failure, so a Search that never set it cannot pass for S_OK.
    HRESULT m_result = E_FAIL;
    std::string m_files, m_folders, m_suggestions;
};

// Waits for notification 7, and checks meanwhile that the lock is free when
// it comes: another thread must be able to take it.
class CSearchFinishedWaiter : public CNotificationCounter
{
public:
    // Waits up to 60 seconds for each search-finished notification.
    CSearchFinishedWaiter() : CNotificationCounter(eGalleryNotifySearchFinished, std::chrono::seconds(60)) {}
    // Starts at 99, which no search here reports, so a reading of 0 shows that Noted ran.
    size_t m_objects = 99;

private:
    // Runs when the notification arrives. Taking the gallery lock from another thread proves the
    // notifier does not hold it.
    void Arrived() override
    {
        std::thread taker([] {
            CGallery::Lock();
            CGallery::Unlock();
        });
        taker.join(); // hangs (and the test times out) were the lock still held
    }
    // Records how many objects the finished notification carried.
    void Noted(CAtlArray<CGalleryObject*>& objects) override { m_objects = objects.GetCount(); }
};

// An observer registered for the scope.
class CObserverRegistration
{
public:
    // Registers in the constructor and unregisters in the destructor, so an observer on the stack
    // is never left registered after it dies.
    explicit CObserverRegistration(IGalleryObserver* observer) : m_observer(observer)
    {
        CGallery::RegisterObserver(observer);
    }
    ~CObserverRegistration() { CGallery::UnregisterObserver(m_observer); }
    CObserverRegistration(const CObserverRegistration&) = delete;
    CObserverRegistration& operator=(const CObserverRegistration&) = delete;

private:
    IGalleryObserver* m_observer;
};

constexpr const char16_t* kPicture = u"image/png";

// An item of the folder with the title (in its language), keyword and format.
CGalleryFile* AddSearchItem(CGalleryCollectionBuilder& tree, CGalleryActivity* folder, const CSearchItem& item)
{
    // The file is added without a title, and its title is set next in the item's language.
    CGalleryFile* file = tree.AddFile(folder, nullptr, u"item.galleryitem");
    EXPECT_EQ(file->GetMetadata()->GetTitle()->ReplaceString(item.m_language, CAtlString(item.m_title)), S_OK);
    if (item.m_keyword != nullptr) {
        // Keywords are always set in "en", whatever the title's language.
        EXPECT_EQ(file->GetMetadata()->GetKeywords()->ReplaceString(u"en", CAtlString(item.m_keyword)), S_OK);
    }
    // The format is what the special words (sound, lesson activities and so on) match against.
    EXPECT_EQ(file->GetMetadata()->SetFormat(item.m_format), S_OK);
    return file;
}

} // namespace

class GallerySearch : public PreferenceFoldersTest
{
protected:
    // English is the current language, so titles are matched and shown in "en". The fixture's tree
    // is installed as the stock collection.
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        ASSERT_EQ(CGallery::SetCurrentLanguage(u"en", false), S_OK);
        m_organization = m_tree.AddOrganization(u"Stock");
        CGallery::SetStockManifest(m_tree.Manifest());
    }
    // Clears the stock collection before m_tree goes away, so no later code finds a manifest that
    // was destroyed.
    void TearDown() override { CGallery::SetStockManifest(nullptr); }

    CGalleryActivity* AddFolder(const char16_t* title, CGalleryActivity* parent = nullptr)
    {
        return m_tree.AddFolder(m_organization, parent, title);
    }
    CGalleryFile* AddItem(CGalleryActivity* folder, const CSearchItem& item)
    {
        return AddSearchItem(m_tree, folder, item);
    }

    // Runs Search on this thread and lists what it found.
    CSearchFound RunSearch(const char16_t* text)
    {
        // Runs one search on this thread into three fresh collections, turns the results into
        // sorted titles and a suggestion list, then deletes the collections.
        CSearchFound found;
        CSearchObject search;
        CGalleryFileCollection* files = nullptr;
        CGalleryActivityCollection* folders = nullptr;
        CGalleryStringCollection* suggestions = nullptr;
        EXPECT_EQ(CGalleryFileCollection::CreateInstance(&files), S_OK);
        EXPECT_EQ(CGalleryActivityCollection::CreateInstance(&folders), S_OK);
        EXPECT_EQ(CGalleryStringCollection::CreateInstance(&suggestions), S_OK);
        // files, folders and suggestions are filled in place. The result is S_FALSE when the text
        // yields no term.
        found.m_result = search->Search(text, files, folders, suggestions);
        std::vector<const CGalleryObject*> objects;
        for (uint32_t i = 0; i < files->GetCount(); ++i)
            objects.push_back(files->GetAt(i));
        found.m_files = SortedTitles(objects);
        objects.clear();
        for (uint32_t i = 0; i < folders->GetCount(); ++i)
            objects.push_back(folders->GetAt(i));
        found.m_folders = SortedTitles(objects);
        found.m_suggestions = SuggestionList(suggestions);
        CGalleryFileCollection::DeleteInstance(&files);
        CGalleryActivityCollection::DeleteInstance(&folders);
        CGalleryStringCollection::DeleteInstance(&suggestions);
        return found;
    }

    // Resets the current language set in SetUp.
    ProcessStateGuard m_language{CGalleryLanguage::ResetCurrentLanguage};
    CGalleryCollectionBuilder m_tree;
    CGalleryOrganization* m_organization = nullptr;
};

// The searches that run on the worker.
class GallerySearchWorker : public GallerySearch
{};

TEST(GallerySearchTerms, WordsPhrasesAndUnclosedQuotes)
{
    struct TermCase
    {
        const char16_t* text;
        std::vector<std::string> terms;
    };
    const TermCase cases[] = {
        {u"red apple", {"red", "apple"}},
        {u"  red\t\napple  ", {"red", "apple"}},
        {u"\"red apple\"", {"red apple"}},
        {u"\"red\" apple", {"red", "apple"}},
        {u"big \"red   apple\" tree", {"big", "red apple", "tree"}},
        {u"\" red apple\"", {"red apple"}},
        // No closing quote: the rest of the text is the phrase, once.
        {u"big \"red apple", {"big", "red apple"}},
        {u"\"red", {"red"}},
        // Nothing between the quotes: no term (it would match every title).
        {u"\"\" apple", {"apple"}},
        {u"\"", {}},
        {u"\" \"", {}},
        {u"   ", {}},
        {u"", {}},
    };
    for (const TermCase& c : cases) {
        CAtlArray<CAtlString> terms;
        // Splits on white space and treats a quoted run as one trimmed phrase. An unclosed quote
        // takes the rest of the text, and empty quotes give no term.
        CGallerySearchResults::GetTerms(c.text, terms);
        std::vector<std::string> got;
        for (UINT i = 0; i < terms.GetCount(); ++i)
            got.push_back(U8Of(terms[i]));
        // The text is printed in UTF-8 to name the failing case.
        EXPECT_EQ(got, c.terms) << U8(c.text);
    }
}

TEST(GallerySearchTerms, EastAsianTextsAndWholeWords)
{
    // The empty string counts as East Asian. A single Latin letter after kana makes the whole text
    // not count.
    EXPECT_TRUE(_IsCJK(u""));
    EXPECT_TRUE(_IsCJK(u"りんご"));
    EXPECT_TRUE(_IsCJK(u"사과"));
    EXPECT_TRUE(_IsCJK(u"苹果"));
    EXPECT_TRUE(_IsCJK(u"\uFF21")); // full-width A
    EXPECT_FALSE(_IsCJK(u"りんごa"));
    EXPECT_FALSE(_IsCJK(u"\u10FF"));
    EXPECT_FALSE(_IsCJK(u"\uD7AF"));

    struct MatchCase
    {
        const char16_t* term;
        const char16_t* text;
        bool matches;
    };
    // Latin terms match whole words in any case, and a multi-word term must equal the whole title.
    // East Asian terms match anywhere inside the text. A precomposed é matches e followed by a
    // combining accent, but plain e does not match é.
    const MatchCase cases[] = {
        {u"apple", u"Red Apple Tree", true},
        {u"RED", u"Red Apple Tree", true},
        {u"app", u"Red Apple Tree", false},
        {u"red apple tree", u"Red Apple Tree", true}, // the whole title
        {u"red apple", u"Red Apple Tree", false},
        {u"apple", u"Apple", true},
        {u"appl", u"Apple", false},
        {u"café", u"Le Cafe\u0301", true}, // composition does not count
        {u"cafe", u"Le Café", false},      // accents do
        {u"りんご", u"日本のりんごの木", true},
        {u"사과", u"맛있는사과", true},
        {u"りんご", u"apple", false},
        {u"apple", u"red\u3000apple", true}, // ideographic space separates
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(_TermMatchesString(c.term, c.text), c.matches) << U8(c.term) << " in " << U8(c.text);
}

TEST(GallerySearchTerms, SuggestionDistances)
{
    struct DistanceCase
    {
        const char16_t* term;
        const char16_t* candidate;
        uint32_t distance;
    };
    // The value reported when a candidate is too far to be suggested.
    constexpr uint32_t none = CGallerySearchResults::NoSuggestionDistance;
    // A missing or extra unit costs 1, and a changed unit costs 2, as "calor" shows. "cooler" and
    // a one-unit term are cut as too far.
    const DistanceCase cases[] = {
        {u"color", u"color", 0},
        {u"color", u"colr", 1},   // a missing unit
        {u"color", u"colour", 1}, // an extra unit
        {u"color", u"cooler", none},
        {u"color", u"colors", 1},
        {u"color", u"xcolor", 1},
        {u"color", u"calor", 2}, // a different unit
        {u"colour", u"color", 1},
        {u"a", u"a", none}, // a one-unit term is cut at once
        {u"", u"apple", none},
        // A term that loses units along the way counts what the candidate
        // has left, not a difference of positions that would run negative.
        {u"abcdefghi", u"acegi", 4},
        {u"abcdefghi", u"acegiz", 5},
        {u"abcdefghijklmn", u"acegiklmnz", 6},
    };
    for (const DistanceCase& c : cases)
        EXPECT_EQ(_SuggestionDistance(c.term, c.candidate), c.distance) << U8(c.term) << " / " << U8(c.candidate);

    // _Suggest keeps only the candidates at the best distance seen so far. best starts at "none".
    CGalleryStringCollection* suggestions = nullptr;
    ASSERT_EQ(CGalleryStringCollection::CreateInstance(&suggestions), S_OK);
    uint32_t best = none;
    // While best is still "none", a far candidate ties with it and is kept.
    _Suggest(u"color", u"zebra", suggestions, best); // far: kept while nothing is closer
    EXPECT_EQ(best, none);
    EXPECT_EQ(suggestions->GetCount(), 1u);
    // "colour" lowers best to 1 and so drops "zebra".
    _Suggest(u"color", u"colour", suggestions, best);
    _Suggest(u"color", u"colr", suggestions, best);
    _Suggest(u"color", u"colr", suggestions, best); // held once
    // "cooler" is farther than best and is not added.
    _Suggest(u"color", u"cooler", suggestions, best);
    EXPECT_EQ(best, 1u);
    // The duplicate "colr" appears once, and "zebra" is gone.
    EXPECT_EQ(SuggestionList(suggestions), "colour,colr");
    CGalleryStringCollection::DeleteInstance(&suggestions);
}

TEST(GallerySearchTerms, SuggestionsAreQuotedWhenTheyHoldWhiteSpace)
{
    CAtlString text(u"red apple");
    // Text holding white space, the ideographic space U+3000 included, is quoted so that GetTerms
    // reads it back as one phrase.
    CGallerySearchResults::QuoteSuggestion(text);
    EXPECT_EQ(U8Of(text), "\"red apple\"");
    CAtlString word(u"apple");
    CGallerySearchResults::QuoteSuggestion(word);
    EXPECT_EQ(U8Of(word), "apple");
    CAtlString ideographic(u"赤い\u3000りんご");
    CGallerySearchResults::QuoteSuggestion(ideographic);
    EXPECT_EQ(U8Of(ideographic), "\"赤い\u3000りんご\"");
}

TEST_F(GallerySearch, FindsItemsAndFoldersByTitleKeywordAndFormat)
{
    struct FindCase
    {
        const char* what;
        const char16_t* folder;
        std::vector<CSearchItem> items;
        const char16_t* text;
        HRESULT result;
        const char* files;
        const char* folders;
    };
    // Two terms on two different files still find the folder. A folder is found through its own
    // title and its files, but a file only when every term matches its own texts. Special words
    // match on the format, and a text with no terms gives S_FALSE.
    const FindCase cases[] = {
        {"a phrase in quotes is one term",
         u"Box",
         {{u"Red Apple", u"en", nullptr, kPicture}, {u"Apple Red Tree", u"en", nullptr, kPicture}},
         u"\"red apple\"",
         S_OK,
         "Red Apple",
         "Box"},
        {"two terms must meet on one file",
         u"Box",
         {{u"Red Apple", u"en", nullptr, kPicture}, {u"Apple Red Tree", u"en", nullptr, kPicture}},
         u"red apple",
         S_OK,
         "Apple Red Tree,Red Apple",
         "Box"},
        {"two terms on two files find the folder only",
         u"Box",
         {{u"Red Car", u"en", nullptr, kPicture}, {u"Blue Apple", u"en", nullptr, kPicture}},
         u"red apple",
         S_OK,
         "",
         "Box"},
        {"whole words only", u"Box", {{u"Red Apple Tree", u"en", nullptr, kPicture}}, u"app", S_OK, "", ""},
        {"whole words in any case",
         u"Box",
         {{u"Red Apple Tree", u"en", nullptr, kPicture}},
         u"RED apple",
         S_OK,
         "Red Apple Tree",
         "Box"},
        {"a keyword", u"Box", {{u"Pear", u"en", u"orchard fruit", kPicture}}, u"orchard", S_OK, "Pear", "Box"},
        {"a Japanese term inside a title",
         u"Box",
         {{u"日本のりんごの木", u"ja", nullptr, kPicture}},
         u"りんご",
         S_OK,
         "日本のりんごの木",
         "Box"},
        {"a Korean title",
         u"Box",
         {{u"맛있는사과", u"ko", nullptr, kPicture}, {u"Pear", u"en", nullptr, kPicture}},
         u"사과",
         S_OK,
         "맛있는사과",
         "Box"},
        {"a folder through its own title and files",
         u"Garden",
         {{u"Rose", u"en", nullptr, kPicture}},
         u"garden rose",
         S_OK,
         "",
         "Garden"},
        {"the flash word finds Flash items but no folder",
         u"Box",
         {{u"Clip", u"en", nullptr, u"application/x-shockwave-flash"}, {u"Photo", u"en", nullptr, kPicture}},
         u"flash",
         S_OK,
         "Clip",
         ""},
        {"the flash word is case-sensitive",
         u"Box",
         {{u"Clip", u"en", nullptr, u"application/x-shockwave-flash"}},
         u"Flash",
         S_OK,
         "",
         ""},
        {"sound on both format texts",
         u"Box",
         {{u"Bell", u"en", nullptr, u"audio/mp3;x-quelbrix-vantrica-sound=yes"},
          {u"Chime", u"en", nullptr, u"application/x-quelbrix-galleryitem;x-vantrica-sound-effect=yes"},
          {u"Drum", u"en", nullptr, u"audio/mp3"}},
         u"sound",
         S_OK,
         "Bell,Chime",
         ""},
        {"lesson activities on both format texts",
         u"Box",
         {{u"Quiz", u"en", nullptr, u"image/xml+svg;x-quelbrix-gallery-lessonactivity=yes"},
          {u"Match", u"en", nullptr, u"x-vantrica-lesson-activity=yes"},
          {u"Page", u"en", nullptr, u"image/xml+svg"}},
         u"\"lesson activities\"",
         S_OK,
         "Match,Quiz",
         ""},
        {"a special word also matches titles",
         u"Box",
         {{u"Video Night", u"en", nullptr, kPicture}},
         u"video",
         S_OK,
         "Video Night",
         "Box"},
        {"the unclosed quote takes the rest of the text",
         u"Box",
         {{u"Red Apple", u"en", nullptr, kPicture}, {u"Apple", u"en", nullptr, kPicture}},
         u"\"red apple",
         S_OK,
         "Red Apple",
         "Box"},
        {"a text of spaces has no term",
         u"Box",
         {{u"Red Apple", u"en", nullptr, kPicture}},
         u"   \t ",
         S_FALSE,
         "",
         ""},
        {"empty quotes make no term", u"Box", {{u"Red Apple", u"en", nullptr, kPicture}}, u"\"\"", S_FALSE, "", ""},
    };
    // Each case builds its own tree and installs it in place of the fixture's, then clears it, so
    // the cases do not see each other's items.
    for (const FindCase& c : cases) {
        CGalleryCollectionBuilder tree;
        CGalleryOrganization* organization = tree.AddOrganization(u"Stock");
        CGalleryActivity* folder = tree.AddFolder(organization, nullptr, c.folder);
        for (const CSearchItem& item : c.items)
            AddSearchItem(tree, folder, item);
        CGallery::SetStockManifest(tree.Manifest());
        const CSearchFound found = RunSearch(c.text);
        EXPECT_EQ(found.m_result, c.result) << c.what;
        EXPECT_EQ(found.m_files, c.files) << c.what;
        EXPECT_EQ(found.m_folders, c.folders) << c.what;
        CGallery::SetStockManifest(nullptr);
    }
}

// A folder's terms are tracked separately from its sub-folders'.
TEST_F(GallerySearch, SubFoldersAreSearchedWithFlagsOfTheirOwn)
{
    CGalleryActivity* animals = AddFolder(u"Animals");
    CGalleryActivity* dogs = AddFolder(u"Dogs", animals);
    AddItem(animals, {u"Brown Cat", u"en", nullptr, kPicture});
    AddItem(dogs, {u"Black Dog", u"en", nullptr, kPicture});
    // "brown" in the parent and "dog" in the child make neither a hit.
    CSearchFound found = RunSearch(u"brown dog");
    EXPECT_EQ(found.m_files, "");
    EXPECT_EQ(found.m_folders, "");
    // "dogs" matches the Dogs folder's title and "black" its file. The file's "Dog" is not the
    // whole word "dogs", so only the folder is found.
    found = RunSearch(u"dogs black");
    EXPECT_EQ(found.m_files, "");
    EXPECT_EQ(found.m_folders, "Dogs");
}

TEST_F(GallerySearch, SuggestsTheClosestSpellingsSortedAndNoneWhenTooMany)
{
    CGalleryActivity* folder = AddFolder(u"Paints");
    // Spellings are compared unit for unit: case counts.
    for (const char16_t* title : {u"zebra", u"colr", u"cooler", u"colour", u"Colur"})
        AddItem(folder, {title, u"en", nullptr, kPicture});
    CSearchFound found = RunSearch(u"color");
    EXPECT_EQ(found.m_result, S_OK);
    EXPECT_EQ(found.m_files, "");
    // "colour" and "colr" are both one unit away. "Colur" is farther because its capital C differs
    // from c.
    EXPECT_EQ(found.m_suggestions, "colour,colr");
    // An East Asian term gets none; a hit means no suggestion is looked for.
    EXPECT_EQ(RunSearch(u"色").m_suggestions, "");
    EXPECT_EQ(RunSearch(u"zebra").m_suggestions, "");
    // A one-unit term is never close: every candidate ties at "no distance"
    // and is offered while there are few of them.
    EXPECT_EQ(RunSearch(u"q").m_suggestions, "colour,colr,Colur,cooler,zebra");

    // Twelve at the best distance are kept, thirteen are worth none.
    CGalleryActivity* more = AddFolder(u"More");
    // The ten new titles are "color" plus one unit each, all at distance 1, which makes twelve at
    // the best distance.
    for (const char16_t* title :
         {u"colora", u"colorb", u"colorc", u"colord", u"colore", u"colorf", u"colorg", u"colorh", u"colori", u"colorj"})
        AddItem(more, {title, u"en", nullptr, kPicture});
    found = RunSearch(u"color");
    EXPECT_EQ(found.m_suggestions, "colora,colorb,colorc,colord,colore,colorf,colorg,colorh,colori,colorj,colour,colr");
    AddItem(more, {u"colork", u"en", nullptr, kPicture});
    // A thirteenth at distance 1 leaves no suggestion at all. For "q", sixteen titles tie, which
    // is also too many.
    EXPECT_EQ(RunSearch(u"color").m_suggestions, "");
    EXPECT_EQ(RunSearch(u"q").m_suggestions, "");
}

TEST_F(GallerySearch, AHugeSearchTextEnds)
{
    CGalleryActivity* folder = AddFolder(u"Box");
    for (int i = 0; i < 20; ++i)
        AddItem(folder, {u"Red Apple Tree", u"en", u"orchard", kPicture});
    // A megabyte of words, quotes and East Asian text; and one word of a
    // megabyte.
    std::u16string text;
    // Appends numbered two-letter words and a Japanese word until the text holds at least 2^20
    // units, for example "wordaa りんご wordba りんご".
    for (int i = 0; text.size() < (1u << 20); ++i)
        text += std::u16string(u"word") + char16_t(u'a' + i % 26) + char16_t(u'a' + i / 26 % 26) + u" りんご ";
    // The unclosed quote makes the text's tail one phrase.
    text += u" \"an unclosed phrase";
    const CSearchFound found = RunSearch(text.c_str());
    EXPECT_EQ(found.m_result, S_OK);
    // Every term must match on one file, and the made-up words match nothing.
    EXPECT_EQ(found.m_files, "");
    // One unbroken word of 2^20 units must still end with S_OK.
    const std::u16string oneWord(1u << 20, u'x');
    EXPECT_EQ(RunSearch(oneWord.c_str()).m_result, S_OK);
}

TEST_F(GallerySearch, MissingCollectionsAreRefused)
{
    CSearchObject search;
    CGalleryFileCollection* files = nullptr;
    ASSERT_EQ(CGalleryFileCollection::CreateInstance(&files), S_OK);
    // The folders and suggestions collections are null, so Search refuses the call.
    EXPECT_EQ(search->Search(u"apple", files, nullptr, nullptr), E_INVALIDARG);
    CGalleryFileCollection::DeleteInstance(&files);
}

TEST_F(GallerySearchWorker, ReportsWhenDoneAndKeepsVisibleResults)
{
    CGalleryActivity* folder = AddFolder(u"Food");
    AddItem(folder, {u"Apple Pie", u"en", nullptr, kPicture});
    CGalleryFile* french = AddItem(folder, {u"Apple Tart", u"en", nullptr, kPicture});
    // The second item is shown only in French, while the current language is English.
    ASSERT_EQ(french->GetMetadata()->SetShowInLanguages(u"fr"), S_OK);
    CSearchFinishedWaiter waiter;
    const CObserverRegistration registration(&waiter);
    CSearchObject search;
    // A search with no text yet counts as finished.
    EXPECT_TRUE(search->IsFinished());
    EXPECT_EQ(search->GetActions(), eGalleryAction(0x1240));
    // Setting the text starts the worker, and the call returns before it is done.
    ASSERT_EQ(search->SetSearchText(CAtlString(u"apple"), false), S_OK);
    ASSERT_TRUE(waiter.WaitFor(1));
    // Joining after the notification makes the worker's results complete to read.
    search->Join();
    EXPECT_TRUE(search->IsFinished());
    // The finished notification carries no objects.
    EXPECT_EQ(waiter.m_objects, 0u);
    EXPECT_EQ(search->GetExitCode(), S_OK);
    std::vector<const CGalleryObject*> list(search->GetList().GetData(),
                                            search->GetList().GetData() + search->GetList().GetCount());
    // The list holds the matched file and its folder. The French-only item is left out.
    EXPECT_EQ(SortedTitles(list), "Apple Pie,Food"); // the French-only item is hidden
    EXPECT_TRUE(search->GetSuccessful());

    // Nothing found: suggestions instead.
    ASSERT_EQ(search->SetSearchText(CAtlString(u"appel"), false), S_OK);
    ASSERT_TRUE(waiter.WaitFor(2));
    search->Join();
    // "appel" matches nothing, so the search reports no success and lists suggestions instead.
    EXPECT_FALSE(search->GetSuccessful());
    // Both titles tie at "too far" (case counts here), hidden ones included.
    ASSERT_EQ(search->GetSuggestions().GetCount(), 2u);
    EXPECT_EQ(U8Of(search->GetSuggestions()[0]), "Apple Pie");
    EXPECT_EQ(U8Of(search->GetSuggestions()[1]), "Apple Tart");

    // An empty text forgets everything and starts nothing.
    EXPECT_EQ(search->SetSearchText(CAtlString(), false), E_FAIL);
    EXPECT_TRUE(search->IsFinished());
    EXPECT_TRUE(search->GetSearchText().IsEmpty());
    EXPECT_TRUE(search->GetList().IsEmpty());
    EXPECT_TRUE(search->GetSuggestions().IsEmpty());
    // No third notification: clearing started no search.
    EXPECT_EQ(waiter.Count(), 2);
}

TEST_F(GallerySearchWorker, ARunningSearchRefusesANewTextAndACancelKeepsWhatWasFound)
{
    // My Content's folder is searched before the stock one.
    CGalleryCollectionBuilder mine;
    CGalleryOrganization* myOrganization = mine.AddOrganization(u"My Content");
    CGalleryActivity* myFolder = mine.AddFolder(myOrganization, nullptr, u"Mine");
    mine.AddFile(myFolder, u"Apple Mine", u"mine.galleryitem");
    CGallery::SetMyContent(mine.Manifest(), myOrganization, myFolder);
    CGalleryActivity* stock = AddFolder(u"Stock Folder");
    AddItem(stock, {u"Apple Stock", u"en", nullptr, kPicture});

    struct CHold
    {
        std::mutex m_mutex;
        std::condition_variable m_changed;
        int m_folders = 0;
        bool m_release = false;
    };
    // The hook is a lambda without captures, so it reaches the test's state through this static
    // pointer.
    static CHold* hold = nullptr;
    CHold state;
    hold = &state;
    // Clears the hook when the test ends, so no later search calls into a dead stack frame.
    ProcessStateGuard hook([] { CGallerySearchResults::FolderHookForTests = nullptr; });
    CGallerySearchResults::FolderHookForTests = [](CGallerySearchResults* search) {
        std::unique_lock<std::mutex> lock(hold->m_mutex);
        // My Content's folder is searched first. By the second folder, "Apple Mine" has already
        // been found.
        if (++hold->m_folders == 2) {
            // The second folder: hold the search here until released, then
            // cancel it.
            hold->m_changed.notify_all();
            // The wait releases the mutex, so the test thread can set m_release.
            hold->m_changed.wait(lock, [] { return hold->m_release; });
            // The search is cancelled from inside its own worker, before the stock folder is
            // searched.
            search->Cancel();
        }
    };
    CSearchFinishedWaiter waiter;
    const CObserverRegistration registration(&waiter);
    CSearchObject search;
    ASSERT_EQ(search->SetSearchText(CAtlString(u"apple"), false), S_OK);
    {
        std::unique_lock<std::mutex> lock(state.m_mutex);
        // Waits up to 60 seconds for the worker to reach the second folder. ASSERT ends the test
        // if it never does.
        ASSERT_TRUE(state.m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return state.m_folders >= 2; }));
    }
    EXPECT_FALSE(search->IsFinished());
    // A new text is refused while the worker runs, and the old text stays.
    EXPECT_EQ(search->SetSearchText(CAtlString(u"pear"), false), E_FAIL);
    EXPECT_EQ(U8Of(search->GetSearchText()), "apple");
    {
        const std::lock_guard<std::mutex> lock(state.m_mutex);
        // m_release is set under the mutex so that the hook's wait predicate sees it.
        state.m_release = true;
    }
    state.m_changed.notify_all();
    ASSERT_TRUE(waiter.WaitFor(1));
    search->Join();
    std::vector<const CGalleryObject*> list(search->GetList().GetData(),
                                            search->GetList().GetData() + search->GetList().GetCount());
    // What was found before the cancel is kept: the file and its folder from My Content, but
    // nothing from the stock folder.
    EXPECT_EQ(SortedTitles(list), "Apple Mine,Mine");
    // Clears My Content before the builder that owns it goes away.
    CGallery::SetMyContent(nullptr, nullptr, nullptr);
}

TEST_F(GallerySearch, AHistoryThatShrinksLeavesNoOldTextBehindIt)
{
    // Two texts the gallery takes for one (as another program may have
    // written them) and a third: adding the one leaves two.
    for (const auto& [number, text] : {std::pair{1, u"fuzz"}, {2, u"FUZZ"}, {3, u"cats"}})
        ASSERT_EQ(WritePreferenceString(kUserPreferences,
                                        CAtlString(CGallery::PreferencesPath) + CAtlString(u"\\Recent Search Items"),
                                        CAtlString(U16Of("Item" + std::to_string(number))), CAtlString(text),
                                        CAtlString(CGallery::PreferenceFile)),
                  S_OK);
    {
        CGallerySearchHistory history;
        // The file holds three items, and the two "fuzz" spellings still count as two.
        ASSERT_EQ(history.GetCount(), 3u);
        // "Fuzz" matches both spellings, which are removed, and "Fuzz" goes first.
        history.Add(u"Fuzz");
        EXPECT_EQ(history.GetCount(), 2u);
    }
    CGallerySearchHistory reread;
    std::vector<std::string> texts;
    CGalleryStringEnumerator items = reread.GetEnumerator();
    while (items.MoveNext())
        texts.push_back(U8(items.GetCurrent()));
    // The re-read finds only two texts, so no old Item3 key was left behind in the file.
    EXPECT_EQ(texts, (std::vector<std::string>{"Fuzz", "cats"}));
}

TEST_F(GallerySearch, HistoryKeepsFortyTextsNewestFirstInThePreferences)
{
    CNotifications observer;
    const CObserverRegistration registration(&observer);
    {
        CGallerySearchHistory history;
        EXPECT_EQ(history.GetCount(), 0u);
        history.Add(u"apple");
        history.Add(u"pear");
        // "APPLE" replaces "apple" and moves to the front with its own spelling.
        history.Add(u"APPLE"); // the same text by the gallery's comparison: moves to the front
        EXPECT_EQ(history.GetCount(), 2u);
        CGalleryStringEnumerator texts = history.GetEnumerator();
        ASSERT_TRUE(texts.MoveNext());
        EXPECT_EQ(U8(texts.GetCurrent()), "APPLE");
        ASSERT_TRUE(texts.MoveNext());
        EXPECT_EQ(U8(texts.GetCurrent()), "pear");
        EXPECT_FALSE(texts.MoveNext());
        // One notification for each of the three Add calls, including the one that only moved a
        // text.
        EXPECT_EQ(observer.m_types, std::vector<eGalleryNotificationType>(3, eGalleryNotifySearchHistoryChanged));
        // The 40 new texts push out "APPLE" and "pear", since only the newest forty are kept.
        for (int i = 1; i <= 40; ++i)
            history.Add(CAtlString(U16Of("text " + std::to_string(i))).GetString());
        EXPECT_EQ(history.GetCount(), 40u);
    }
    // Read back by a new history, and by an outside reader of property
    // lists: "text 40" first, "text 1" last; the older two pushed out.
    CGallerySearchHistory reread;
    ASSERT_EQ(reread.GetCount(), 40u);
    CGalleryStringEnumerator texts = reread.GetEnumerator();
    ASSERT_TRUE(texts.MoveNext());
    EXPECT_EQ(U8(texts.GetCurrent()), "text 40");
    // Reads the stored preferences with Python's plistlib and prints keys Item1 to Item41.
    const std::optional<std::string> stored =
        RunPython("import plistlib,sys\n"
                  "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
                  "items = d['Software']['Quarnholt.']['Gallery']['Recent Search Items']\n"
                  "for n in range(1, 42):\n"
                  "    print(repr(items.get('Item%d' % n)))\n",
                  m_scratch.Read("config/com.quelbrix.gallery.plist"));
    // The check is skipped when Python is not available.
    if (!stored)
        GTEST_SKIP() << kPythonMissing;
    std::string expected;
    for (int i = 40; i >= 1; --i)
        expected += "'text " + std::to_string(i) + "'\n";
    // The forty-first key reads as an empty string.
    expected += "''\n"; // the end of the list
    EXPECT_EQ(*stored, expected);

    observer.m_types.clear();
    reread.RemoveAll();
    EXPECT_EQ(reread.GetCount(), 0u);
    // RemoveAll sends no notification.
    EXPECT_TRUE(observer.m_types.empty());
    // A new history finds nothing, so RemoveAll also cleared the stored texts.
    EXPECT_EQ(CGallerySearchHistory().GetCount(), 0u);
}
