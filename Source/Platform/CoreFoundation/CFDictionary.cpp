// Dictionaries.
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFPropertyList.h"
#include "CoreFoundation/CFStringUTF8.h"

// The callback structures hold only a version field, and no function here reads them:
// CFDictionaryCreateMutable ignores the pointers it is given.
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks{0};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks{0};

namespace {

// Gives the UTF-16 units that serve as the map key. A null or non-string key gives false, which
// lookups treat as not found and setters as ignored. Two distinct string objects with the same
// units reach one entry.
bool KeyUnits(CFTypeRef key, std::u16string& units)
{
    if (key == nullptr || CFGetTypeID(key) != CFStringGetTypeID())
        return false;
    units = CFStringCopyUnits(static_cast<CFStringRef>(key));
    return true;
}

} // namespace

// Each entry holds one reference to its key and one to its value, taken in CFDictionarySetValue or
// CFDictionaryCreateMutableCopy and given back here.
__CFDictionary::~__CFDictionary()
{
    for (auto& [name, entry] : m_entries) {
        CFRelease(entry.key);
        CFRelease(entry.value);
    }
}

CFTypeID __CFDictionary::GetTypeID() const
{
    return CFDictionaryGetTypeID();
}

CFTypeID CFDictionaryGetTypeID()
{
    static const CFTypeID s_typeID = CFRuntimeRegisterType();
    return s_typeID;
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex, const CFDictionaryKeyCallBacks*,
                                                 const CFDictionaryValueCallBacks*)
{
    // Allocator, capacity and callbacks are ignored; the dictionary starts empty.
    return new __CFDictionary;
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex, CFDictionaryRef dictionary)
{
    auto* copy = new __CFDictionary;
    if (dictionary != nullptr) {
        // Copying the map copies only the pointers, so each key and value is retained once more to
        // give the copy its own references while the source keeps its own.
        copy->m_entries = dictionary->m_entries;
        for (auto& [name, entry] : copy->m_entries) {
            CFRetain(entry.key);
            CFRetain(entry.value);
        }
    }
    return copy;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary)
{
    return dictionary == nullptr ? 0 : static_cast<CFIndex>(dictionary->m_entries.size());
}

CFTypeRef CFDictionaryGetValue(CFDictionaryRef dictionary, CFTypeRef key)
{
    CFTypeRef value = nullptr;
    CFDictionaryGetValueIfPresent(dictionary, key, &value);
    return value;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dictionary, CFTypeRef key, CFTypeRef* value)
{
    std::u16string units;
    // Lookup goes by the key's units, not by object identity. value may be null when only presence
    // matters, as in CFDictionaryContainsKey.
    if (dictionary == nullptr || !KeyUnits(key, units))
        return false;
    const auto found = dictionary->m_entries.find(units);
    if (found == dictionary->m_entries.end())
        return false;
    if (value != nullptr)
        *value = found->second.value;
    return true;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef dictionary, CFTypeRef key)
{
    return CFDictionaryGetValueIfPresent(dictionary, key, nullptr);
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, CFTypeRef* keys, CFTypeRef* values)
{
    if (dictionary == nullptr)
        return;
    // keys and values each need room for CFDictionaryGetCount entries. They are filled in map
    // order, sorted by key units, so keys[i] and values[i] belong together.
    size_t i = 0;
    for (const auto& [name, entry] : dictionary->m_entries) {
        if (keys != nullptr)
            keys[i] = entry.key;
        if (values != nullptr)
            values[i] = entry.value;
        ++i;
    }
}

void CFDictionarySetValue(CFMutableDictionaryRef dictionary, CFTypeRef key, CFTypeRef value)
{
    std::u16string units;
    if (dictionary == nullptr || value == nullptr || !KeyUnits(key, units))
        return;
    // The new references are taken before the old ones are released, so setting the same key and
    // value objects again never drops them to zero in between.
    CFRetain(key);
    CFRetain(value);
    auto found = dictionary->m_entries.find(units);
    if (found != dictionary->m_entries.end()) {
        CFRelease(found->second.key);
        CFRelease(found->second.value);
        // The stored key object is swapped for the new one even though its units match, so later
        // listings return the latest key object.
        found->second = {static_cast<CFStringRef>(key), value};
    } else {
        dictionary->m_entries.emplace(std::move(units), __CFDictionary::Entry{static_cast<CFStringRef>(key), value});
    }
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, CFTypeRef key)
{
    std::u16string units;
    if (dictionary == nullptr || !KeyUnits(key, units))
        return;
    auto found = dictionary->m_entries.find(units);
    if (found == dictionary->m_entries.end())
        return;
    // The entry is copied out and erased before the release, so the map no longer points at the
    // objects when their references are given back.
    const auto entry = found->second;
    dictionary->m_entries.erase(found);
    CFRelease(entry.key);
    CFRelease(entry.value);
}

Boolean CFDictionaryEqualContents(CFDictionaryRef a, CFDictionaryRef b)
{
    // Equal sizes plus every key of a being found in b make the key sets equal. Values go through
    // CFPropertyListEqual, so nested dictionaries compare by contents.
    if (a->m_entries.size() != b->m_entries.size())
        return false;
    for (const auto& [name, entry] : a->m_entries) {
        const auto other = b->m_entries.find(name);
        if (other == b->m_entries.end() || !CFPropertyListEqual(entry.value, other->second.value))
            return false;
    }
    return true;
}
