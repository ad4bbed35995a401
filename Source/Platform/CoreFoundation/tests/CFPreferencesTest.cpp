/*
 * Tests the preferences store against real files in the folders PreferenceFoldersTest provides.
 * They check which file each user/host scope maps to, that domain names which are not plain file
 * names are refused, and that set values stay pending in memory until CFPreferencesSynchronize
 * writes them, merged with keys other programs stored. The failure cases check that a failed or
 * refused write leaves the existing file byte for byte, leaves no temporary file behind, and keeps
 * the change pending. A guard member built from CFPreferencesResetPendingChanges covers the
 * pending changes, which are process-wide state that each test uses.
 */
#include "CoreFoundation/CFPreferences.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFHolder.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFStringUTF8.h"

#include "TestStrings.h"

#include "TestSupport/PreferenceFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the whole file at once, so comparisons see every byte.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

class CFPreferencesTest : public PreferenceFoldersTest
{
protected:
    ProcessStateGuard m_pending{CFPreferencesResetPendingChanges};
};

TEST_F(CFPreferencesTest, ScopesMapToTheirFolders)
{
    // Current user with any host maps to the user folder, and any user with current host maps to
    // the machine folder. The file name is the domain plus .plist.
    auto domain = Str("com.example.Test");
    EXPECT_EQ(m_user + "/com.example.Test.plist",
              CFPreferencesGetStorePath(domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    EXPECT_EQ(m_machine + "/com.example.Test.plist",
              CFPreferencesGetStorePath(domain.Get(), kCFPreferencesAnyUser, kCFPreferencesCurrentHost));
}

TEST_F(CFPreferencesTest, DomainNamesThatAreNotFileNamesAreRefused)
{
    // Each name is empty, a dot name, or contains a slash, so it names a folder or leads out of
    // one. Each must get no path, and a value set under it must fail to synchronise.
    for (const char* name : {"", ".", "..", "../escape", "a/b"}) {
        auto domain = Str(name);
        EXPECT_EQ("", CFPreferencesGetStorePath(domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost))
            << name;
        CFPreferencesSetValue(Str("k").Get(), Str("v").Get(), domain.Get(), kCFPreferencesCurrentUser,
                              kCFPreferencesAnyHost);
        EXPECT_FALSE(CFPreferencesSynchronize(domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost)) << name;
    }
    // No file may appear at the root folder under the escaping name.
    EXPECT_FALSE(std::filesystem::exists(m_root + "/escape.plist"));
}

TEST_F(CFPreferencesTest, SetIsPendingUntilSynchronised)
{
    auto domain = Str("com.example.Test");
    auto key = Str("Greeting");
    CFPreferencesSetValue(key.Get(), Str("hello").Get(), domain.Get(), kCFPreferencesCurrentUser,
                          kCFPreferencesAnyHost);
    const std::string path = m_user + "/com.example.Test.plist";
    // Setting a value alone does not create the file.
    EXPECT_FALSE(std::filesystem::exists(path));
    CFHolder<CFTypeRef> pending(
        CFPreferencesCopyValue(key.Get(), domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    ASSERT_TRUE(pending);
    EXPECT_EQ(u"hello", CFStringCopyUnits(static_cast<CFStringRef>(pending.Get())));

    ASSERT_TRUE(CFPreferencesSynchronize(domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    EXPECT_NE(std::string::npos, ReadFile(path).find("<key>Greeting</key>"));
    // Once pending changes are dropped, the next copy must come from the file, which shows the
    // value was written.
    CFPreferencesResetPendingChanges();
    CFHolder<CFTypeRef> stored(
        CFPreferencesCopyValue(key.Get(), domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    ASSERT_TRUE(stored);
    EXPECT_EQ(u"hello", CFStringCopyUnits(static_cast<CFStringRef>(stored.Get())));
    // The machine scope is a different file.
    CFHolder<CFTypeRef> machine(
        CFPreferencesCopyValue(key.Get(), domain.Get(), kCFPreferencesAnyUser, kCFPreferencesCurrentHost));
    EXPECT_FALSE(machine);

    // Setting null removes the key, and after synchronising the key is gone from the file.
    CFPreferencesSetValue(key.Get(), nullptr, domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    ASSERT_TRUE(CFPreferencesSynchronize(domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    EXPECT_EQ(std::string::npos, ReadFile(path).find("Greeting"));
}

TEST_F(CFPreferencesTest, SynchroniseKeepsKeysWrittenByOthers)
{
    const std::string path = m_user + "/com.example.Test.plist";
    std::filesystem::create_directories(m_user);
    // This is the file another program might leave. Its date value is kept by this layer only as a
    // preserved element.
    std::ofstream(path) << "<?xml version=\"1.0\"?><plist "
                           "version=\"1.0\"><dict><key>Other</key><date>2001-01-01T00:00:00Z</date></dict></plist>";
    auto domain = Str("com.example.Test");
    int32_t seven = 7;
    CFHolder<CFNumberRef> number(CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &seven));
    CFPreferencesSetValue(Str("Mine").Get(), number.Get(), domain.Get(), kCFPreferencesCurrentUser,
                          kCFPreferencesAnyHost);
    ASSERT_TRUE(CFPreferencesSynchronize(domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    const std::string text = ReadFile(path);
    // The foreign date must come back unchanged beside the new integer.
    EXPECT_NE(std::string::npos, text.find("<date>2001-01-01T00:00:00Z</date>")) << text;
    EXPECT_NE(std::string::npos, text.find("<integer>7</integer>")) << text;
}

TEST_F(CFPreferencesTest, AFailedWriteIsReportedAndLeavesTheFileWhole)
{
    auto domain = Str("com.example.Test");
    CFPreferencesSetValue(Str("A").Get(), Str("1").Get(), domain.Get(), kCFPreferencesCurrentUser,
                          kCFPreferencesAnyHost);
    ASSERT_TRUE(CFPreferencesSynchronize(domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    const std::string path = m_user + "/com.example.Test.plist";
    const std::string before = ReadFile(path);

    // A file-size limit makes the write fail even for root.
    bool written = true;
    {
        // At 16 bytes the limit is smaller than any whole store, so writing the new file fails
        // partway. The guard ends with this block, before the file is read back and the write is
        // retried.
        const FileSizeLimitGuard limit(16);
        ASSERT_TRUE(limit.IsActive());
        CFPreferencesSetValue(Str("B").Get(), Str("2").Get(), domain.Get(), kCFPreferencesCurrentUser,
                              kCFPreferencesAnyHost);
        written = CFPreferencesSynchronize(domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    }

    EXPECT_FALSE(written);
    // The failed write must have neither replaced nor truncated the existing store.
    EXPECT_EQ(before, ReadFile(path));
    // No temporary file is left behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_user))
        files += entry.path().filename().string() != "com.example.Test.plist" && entry.path().extension() != ".lock";
    EXPECT_EQ(0, files);
    // The change stayed pending and reaches the file on the next try.
    EXPECT_TRUE(CFPreferencesSynchronize(domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    EXPECT_NE(std::string::npos, ReadFile(path).find("<key>B</key>"));
}

TEST_F(CFPreferencesTest, AnUnreadableFileIsNotOverwritten)
{
    const std::string path = m_user + "/com.example.Test.plist";
    std::filesystem::create_directories(m_user);
    // Unclosed XML, which the reader refuses.
    std::ofstream(path) << "<plist><dict><key>broken";
    auto domain = Str("com.example.Test");
    CFPreferencesSetValue(Str("A").Get(), Str("1").Get(), domain.Get(), kCFPreferencesCurrentUser,
                          kCFPreferencesAnyHost);
    // Writing would destroy content that could not be read, so synchronising fails and the broken
    // text stays.
    EXPECT_FALSE(CFPreferencesSynchronize(domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    EXPECT_EQ("<plist><dict><key>broken", ReadFile(path));
}

std::string Repeated(const std::string& piece, int count)
{
    std::string text;
    text.reserve(piece.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Files another program, a damaged disk or an attacker may leave as the
// store, each read at every start: none may stop the program, each reads as
// a store that cannot be read (the defaults stand) and stays as it is.
TEST_F(CFPreferencesTest, AHostileFileLeavesTheDefaultsAndIsNotOverwritten)
{
    // Each text must be refused without crashing. The cases are nesting far beyond
    // kMaxPropertyListDepth, UTF-8 cut off at the end or before a zero byte, and the character
    // written as &#14;, given both as a reference and raw.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"arrays nested 200000 deep", "<plist version=\"1.0\"><dict><key>A</key>" + Repeated("<array>", 200000) +
                                          Repeated("</array>", 200000) + "</dict></plist>"},
        {"dictionaries nested 200000 deep, left open",
         "<plist version=\"1.0\">" + Repeated("<dict><key>A</key>", 200000)},
        {"a lead byte at the end", "<plist><dict><key>A</key><string>\xC3"},
        {"a lead byte before a zero byte", Bytes("<plist><dict><key>A</key><true x=\"\xC3\0\"/></dict></plist>")},
        {"a reference to a control character", "<plist><dict><key>A</key><string>&#14;</string></dict></plist>"},
        {"a raw control character", "<plist><dict><key>A</key><string>\x0E</string></dict></plist>"},
    };
    const std::string path = m_user + "/com.example.Test.plist";
    std::filesystem::create_directories(m_user);
    auto domain = Str("com.example.Test");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Binary mode writes the bytes exactly, including the zero byte.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        CFHolder<CFTypeRef> read(
            CFPreferencesCopyValue(Str("A").Get(), domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
        // A refused store yields no value.
        EXPECT_FALSE(read);
        CFPreferencesSetValue(Str("A").Get(), Str("1").Get(), domain.Get(), kCFPreferencesCurrentUser,
                              kCFPreferencesAnyHost);
        EXPECT_FALSE(CFPreferencesSynchronize(domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
        // Drops the refused change so the next case starts with nothing pending.
        CFPreferencesDiscardPendingChanges(domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
        // Compared with == so that a failure does not print texts hundreds of thousands of
        // characters long.
        EXPECT_TRUE(ReadFile(path) == c.text);
    }
}

TEST_F(CFPreferencesTest, ScopeLockNestsWithSynchronise)
{
    auto domain = Str("com.example.Test");
    // The caller holds the scope's lock. Synchronising the same scope must still succeed while it
    // is held, so the lock nests instead of blocking.
    CFPreferencesScopeLock lock(domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    ASSERT_TRUE(lock.IsLocked());
    CFPreferencesSetValue(Str("A").Get(), Str("1").Get(), domain.Get(), kCFPreferencesCurrentUser,
                          kCFPreferencesAnyHost);
    EXPECT_TRUE(CFPreferencesSynchronize(domain.Get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    // The lock lives in a file beside the store.
    EXPECT_TRUE(std::filesystem::exists(m_user + "/com.example.Test.plist.lock"));
}

} // namespace
