// The search history as the gallery keeps it between sessions: the user's
// gallery preferences file (an XML property list that any program of the
// user may have rewritten), read when the gallery starts.
//
// Outcome: Accepted when the history read holds a text. It holds at most
// the kept number of texts, none empty; a text added then stands first,
// followed by the earlier texts in their order (less those the gallery
// takes for the same text) up to the kept number. When the store can read
// the file, the file read again holds exactly that history: every text read
// is saved so that it reads back the same. When it cannot, the history read
// is empty and the file is left as it was.
#include "targets/EnvironmentFolder.h"
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"

#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFHolder.h"
#include "CoreFoundation/CFPropertyList.h"
#include "foundation/FilePathText.h"
#include "gallery/GalleryPaths.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GallerySearchHistory.h"

#include <string>
#include <vector>

namespace {

std::vector<std::u16string> Texts(const CGallerySearchHistory& history)
{
    std::vector<std::u16string> texts;
    CGalleryStringEnumerator items = history.GetEnumerator();
    while (items.MoveNext())
        texts.emplace_back(items.GetCurrent());
    return texts;
}

// Whether the preferences can read the file as a store: a blank file is
// an empty one, anything else must be a dictionary property list.
bool StoreCanRead(const std::string& bytes)
{
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos)
        return true;
    CFHolder<CFTypeRef> stored(CFPropertyListCreateFromXMLText(bytes, nullptr));
    return stored && CFGetTypeID(stored.Get()) == CFDictionaryGetTypeID();
}

} // namespace

FuzzOutcome FuzzGallerySearchHistory(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    CFuzzScratch scratch("gallery_search_history");
    const std::string file = FilePathText::ToUtf8(CGalleryPaths::PreferenceFile) + ".plist";
    if (!scratch.IsReady() || !scratch.Write(file, data, size))
        return FuzzOutcome::Rejected;
    const CFuzzEnvironmentFolder preferences("XDG_CONFIG_HOME", scratch.U8());
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool readable = StoreCanRead(bytes);
    std::vector<std::u16string> before;
    std::vector<std::u16string> kept;
    {
        CGallerySearchHistory history;
        before = Texts(history);
        FuzzCheck(before.size() <= CGallerySearchHistory::MaxItems, "more texts than the history keeps");
        for (const std::u16string& text : before)
            FuzzCheck(!text.empty(), "an empty text in the history");
        FuzzCheck(readable || before.empty(), "a history read from a file the store cannot read");
        history.Add(u"fuzz");
        kept = Texts(history);
    }
    std::vector<std::u16string> expected{u"fuzz"};
    for (const std::u16string& text : before)
        if (CGallery::CompareStrings(text.c_str(), u"fuzz") != 0 && expected.size() < CGallerySearchHistory::MaxItems)
            expected.push_back(text);
    FuzzCheck(kept == expected, "the earlier texts did not follow the added one");
    CGallerySearchHistory again;
    const std::vector<std::u16string> after = Texts(again);
    if (readable) {
        FuzzCheck(after == expected, "the history read back is not the one saved");
    } else {
        // A file the store cannot read is left as it was, and the history
        // is kept for the session alone.
        FuzzCheck(after.empty(), "a history read back from a file the store cannot read");
        FuzzCheck(scratch.Read(file) == bytes, "a file the store cannot read was rewritten");
    }
    return before.empty() ? FuzzOutcome::Rejected : FuzzOutcome::Accepted;
}
