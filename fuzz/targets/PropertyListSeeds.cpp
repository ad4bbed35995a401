// Seeds of the property-list reader: files as the preferences write them,
// with the registry's nested keys, texts (accents, tabs, line ends), numbers,
// and the elements of other programs that the store keeps as it read them.
#include "targets/SeedInputs.h"

#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFHolder.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFPropertyList.h"
#include "CoreFoundation/CFStringUTF8.h"

namespace {

using DictionaryHolder = CFHolder<CFMutableDictionaryRef>;

// With the standard type callbacks the dictionary retains the keys and values set in it, so the
// holders in Set, SetText and SetNumber can drop their own references when they leave scope.
DictionaryHolder NewDictionary()
{
    return DictionaryHolder(CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                      &kCFTypeDictionaryValueCallBacks));
}

// The key is made anew from UTF-8 on each call; setting a key that is already present replaces its
// value.
void Set(CFMutableDictionaryRef dictionary, const char* key, CFTypeRef value)
{
    CFHolder<CFStringRef> name(CFStringCreateFromUTF8(key));
    CFDictionarySetValue(dictionary, name.Get(), value);
}

void SetText(CFMutableDictionaryRef dictionary, const char* key, const char* text)
{
    CFHolder<CFStringRef> value(CFStringCreateFromUTF8(text));
    Set(dictionary, key, value.Get());
}

template <typename TNumber>
void SetNumber(CFMutableDictionaryRef dictionary, const char* key, CFNumberType type, TNumber number)
{
    CFHolder<CFNumberRef> value(CFNumberCreate(kCFAllocatorDefault, type, &number));
    Set(dictionary, key, value.Get());
}

} // namespace

void AddPropertyListSeeds(std::vector<SeedInput>& seeds)
{
    DictionaryHolder history = NewDictionary();
    // Item1 mixes two-byte and four-byte UTF-8 sequences, Item2 has a tab, CR LF and the
    // characters XML must escape, Item3 holds only a space and Item4 nothing, so the writer's
    // escaping and the empty text both reach the reader.
    SetText(history.Get(), "Item1", "caf\xC3\xA9 \xF0\x9F\x90\x88");
    SetText(history.Get(), "Item2", "tab\there, lines\r\nand <&> \"quotes\"");
    SetText(history.Get(), "Item3", " ");
    SetText(history.Get(), "Item4", "");
    DictionaryHolder gallery = NewDictionary();
    Set(gallery.Get(), "Recent Search Items", history.Get());
    SetNumber(gallery.Get(), "Thumbnail Size", kCFNumberIntType, int32_t(96));
    // The value is -(2^53 + 1): a double cannot hold it exactly, so it comes back unchanged only
    // if it is read as a 64-bit integer.
    SetNumber(gallery.Get(), "Offset", kCFNumberSInt64Type, int64_t(-9007199254740993));
    SetNumber(gallery.Get(), "Scale", kCFNumberDoubleType, 1.25);
    DictionaryHolder company = NewDictionary();
    Set(company.Get(), "Gallery", gallery.Get());
    DictionaryHolder software = NewDictionary();
    Set(software.Get(), "Quarnholt.", company.Get());
    DictionaryHolder top = NewDictionary();
    // Four dictionaries nested as a registry path of keys, each held under the next one up.
    Set(top.Get(), "Software", software.Get());

    // What another program stored beside ours: read, and kept as it was.
    CFHolder<CFTypeRef> other(CFPropertyListCreateFromXMLText(
        "<plist version=\"1.0\"><dict><key>flag</key><true/><key>when</key><date>2012-06-07T08:09:10Z</date>"
        "<key>bytes</key><data>\n\tAAEC/w==\n\t</data><key>list</key><array><string>x</string><real>2.5</real>"
        "<dict><key>k</key><false/></dict></array><key>empty</key><array/></dict></plist>",
        nullptr));
    // If that text does not parse, the seed is written without the other program's entry.
    if (other)
        Set(top.Get(), "Other Program", other.Get());
    seeds.push_back({"property_list", "preferences.plist", CFPropertyListCreateXMLText(top.Get())});

    // The writer's form of a dictionary with no entries.
    DictionaryHolder empty = NewDictionary();
    seeds.push_back({"property_list", "empty.plist", CFPropertyListCreateXMLText(empty.Get())});
}
