/*
 * Checks that CVersion95Utility reads a document the same way whether it is stored as UTF-8, as
 * UTF-16 in either byte order or zlib-compressed. Each form must give the same event list in a
 * CRecordingNotifier as the UTF-8 text. It also checks the UTF-16 to UTF-8 conversion on its own:
 * how the declaration is rewritten, how surrogates and a trailing odd byte are handled, and which
 * files and targets are refused. The byte-order-mark tests and the pair swap are covered at the
 * end. python3 makes the encoded forms once per suite, so an independent encoder checks our
 * decoder, and those cases skip when python3 is absent.
 */
#include "RecordingNotifier.h"

#include "TestSupport/ScratchFolder.h"
#include "converter/Version95Utility.h"
#include "foundation/CompressedFile.h"
#include "foundation/ResultCodes.h"
#include "foundation/TestSupport/ScratchPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace ZRK;

namespace {

using Events = std::vector<std::string>;

bool HavePython()
{
    // `command -v` exits with 0 only when python3 is on the search path, and its output is
    // discarded, so the exit status is the whole answer.
    return std::system("command -v python3 >/dev/null 2>&1") == 0;
}

// Writes name.<form> files of the UTF-8 text in name with python3, so that
// the UTF-16 and zlib forms are made by another program than ours.
bool WriteFormsWithPython(const ScratchFolder& folder, const std::string& name)
{
    // The script swaps the UTF-8 declaration for a UTF-16 one before encoding, so the UTF-16 files
    // declare what they are. The `-odd` files add one byte after the text to make an odd length.
    // The `.z` and `.bom` files keep the original UTF-8 bytes.
    const std::string script = "import sys,zlib\n"
                               "p=sys.argv[1]\n"
                               "b=open(p,'rb').read()\n"
                               "t=b.decode('utf-8').replace('encoding=\"UTF-8\"','encoding=\"UTF-16\"')\n"
                               "open(p+'.le','wb').write(b'\\xff\\xfe'+t.encode('utf-16-le'))\n"
                               "open(p+'.be','wb').write(b'\\xfe\\xff'+t.encode('utf-16-be'))\n"
                               "open(p+'.le-odd','wb').write(b'\\xff\\xfe'+t.encode('utf-16-le')+b'\\n')\n"
                               "open(p+'.be-odd','wb').write(b'\\xfe\\xff'+t.encode('utf-16-be')+b'\\n')\n"
                               "open(p+'.nomark','wb').write(t.encode('utf-16-le'))\n"
                               "open(p+'.z','wb').write(zlib.compress(b))\n"
                               "open(p+'.bom','wb').write(b'\\xef\\xbb\\xbf'+b)\n";
    // The script goes into the folder as a file, and a failed write returns false before any
    // command runs.
    if (!folder.Write("forms.py", script))
        return false;
    // Single quotes keep paths that contain spaces as one shell argument each.
    const std::string command = "python3 '" + folder.U8("forms.py") + "' '" + folder.U8(name) + "'";
    return std::system(command.c_str()) == 0;
}

std::string Utf16LE(const std::u16string& text)
{
    // Starts with the little-endian mark FF FE, then writes each unit low byte first; 'a' (0x61)
    // becomes 61 00. Units are copied as given, so lone surrogates can be built for the tests.
    std::string bytes = "\xff\xfe";
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Non-ASCII text in content and in an attribute, a namespace, an entity and CDATA must all survive
// every form unchanged.
const std::string kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<pwl xmlns:svg=\"http://www.w3.org/2000/svg\"><FileSource>Gr\xc3\xbc\xc3\x9f"
    "e \xe6\xbc\xa2\xe5\xad\x97 \xf0\x9f\x98\x80</FileSource>"
    "<Whiteboard><svg><g><text x=\"1\"><tspan>UTF-16 &amp; more</tspan></text></g></svg></Whiteboard>"
    "<files><att Name=\"r\xc3\xa9sum\xc3\xa9.doc\"><![CDATA[kept]]></att></files></pwl>";

// The suffix is appended to doc.pwl to name the form; result is what parsing that form must
// return.
struct FormCase
{
    const char* suffix;
    HRESULT result;
};

// The forms are made once for all cases: starting python costs more than
// reading them.
class FileForms : public testing::TestWithParam<FormCase>
{
public:
    static void SetUpTestSuite()
    {
        s_folder = new ScratchFolder;
        // The `&&` chain stops at the first failure, so no forms are written without python3.
        // s_made is true only if every step succeeded.
        s_made = HavePython() && s_folder->Write("doc.pwl", kDocument) && WriteFormsWithPython(*s_folder, "doc.pwl");
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

protected:
    static ScratchFolder* s_folder;
    static bool s_made;
};

ScratchFolder* FileForms::s_folder = nullptr;
bool FileForms::s_made = false;

// Every form of the same document gives the same events as its UTF-8 text.
TEST_P(FileForms, ReadAsTheirUtf8Text)
{
    // A missing python3 reports a skip rather than a failure; with python3 present, a false s_made
    // is a real failure.
    if (!HavePython())
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(s_made);
    CRecordingNotifier plain;
    ASSERT_EQ(CVersion95Utility::Parse9XFile(PathIn(*s_folder, "doc.pwl"), &plain), S_OK);
    // The plain UTF-8 parse is the reference every form is compared with, and the count of 23
    // shows it produced events.
    ASSERT_EQ(plain.events.size(), 23u);

    CRecordingNotifier notifier;
    const std::string name = std::string("doc.pwl") + GetParam().suffix;
    // A refused form must emit no events at all, not a partial list.
    EXPECT_EQ(CVersion95Utility::Parse9XFile(PathIn(*s_folder, name), &notifier), GetParam().result) << name;
    if (GetParam().result == S_OK)
        EXPECT_EQ(notifier.events, plain.events) << name;
    else
        EXPECT_TRUE(notifier.events.empty()) << name;
}

// A UTF-8 mark and UTF-16 without a mark are both refused. The odd-length forms still parse,
// because the last half unit is dropped.
INSTANTIATE_TEST_SUITE_P(Forms, FileForms,
                         testing::Values(FormCase{".le", S_OK}, FormCase{".be", S_OK}, FormCase{".z", S_OK},
                                         FormCase{".le-odd", S_OK}, FormCase{".be-odd", S_OK},
                                         FormCase{".bom", E_INVALIDARG}, FormCase{".nomark", E_INVALIDARG}),
                         [](const testing::TestParamInfo<FormCase>& info) {
                             // Adding 1 skips the leading dot, and hyphens become underscores so
                             // gtest accepts the name; ".le-odd" becomes "le_odd".
                             std::string name = info.param.suffix + 1;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

TEST(Version95UtilityTest, ReadsTheFilesOfItsOwnCompressedForm)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.Write("doc.pwl", kDocument));
    // Uses our own compressFile at level 9 rather than python's zlib; it must return 0, and the
    // result must parse to the same events.
    ASSERT_EQ(compressFile(PathIn(folder, "doc.pwl"), PathIn(folder, "doc.pwlz"), 9), 0);
    CRecordingNotifier plain, packed;
    ASSERT_EQ(CVersion95Utility::Parse9XFile(PathIn(folder, "doc.pwl"), &plain), S_OK);
    ASSERT_EQ(CVersion95Utility::Parse9XFile(PathIn(folder, "doc.pwlz"), &packed), S_OK);
    EXPECT_EQ(packed.events, plain.events);
}

TEST(Version95UtilityTest, AMissingFileCannotBeRead)
{
    ScratchFolder folder;
    CRecordingNotifier notifier;
    // A file that does not exist is reported as E_INVALIDARG.
    EXPECT_EQ(CVersion95Utility::Parse9XFile(PathIn(folder, "missing.pwl"), &notifier), E_INVALIDARG);
}

TEST(Version95UtilityTest, LeavesNoConvertedCopyBehind)
{
    ScratchFolder folder;
    // A UTF-16 input goes through a converted copy. Pointing the temp directory at an empty
    // subfolder makes any leftover copy visible.
    ASSERT_TRUE(folder.Write("doc.pwl", Utf16LE(u"<?xml version='1.0' encoding='UTF-16'?><a/>")));
    COrvelDirectoryPath::SetTempFileDirectoryPath(COrvelDirectoryPath(CAtlString(folder.U16("temp").c_str())));
    ASSERT_TRUE(std::filesystem::create_directory(folder.U8("temp")));
    CRecordingNotifier notifier;
    EXPECT_EQ(CVersion95Utility::Parse9XFile(PathIn(folder, "doc.pwl"), &notifier), S_OK);
    // The global temp path is reset before the checks, so it does not point into this folder after
    // the test ends.
    COrvelDirectoryPath::SetTempFileDirectoryPath(COrvelDirectoryPath());
    EXPECT_EQ(notifier.events, (Events{"Start  a", "End  a"}));
    // An empty folder shows that the converted copy was removed after parsing.
    EXPECT_TRUE(std::filesystem::is_empty(folder.U8("temp")));
}

// ------------------------------------------------------------------ UTF-16 to UTF-8

std::string Converted(const ScratchFolder& folder, const std::string& bytes, HRESULT expected = S_OK)
{
    // Each call overwrites in.pwl and out.pwl in the same folder, so one folder serves several
    // conversions.
    EXPECT_TRUE(folder.Write("in.pwl", bytes));
    EXPECT_EQ(CVersion95Utility::ConvertUnicodeXMLFileToUTF8(PathIn(folder, "in.pwl"), PathIn(folder, "out.pwl")),
              expected);
    return folder.Read("out.pwl");
}

TEST(Version95UtilityTest, RewritesTheEncodingOnlyInTheDeclaration)
{
    ScratchFolder folder;
    // Only the declaration's encoding changes; the same text in an attribute or in content stays
    // UTF-16.
    EXPECT_EQ(Converted(folder, Utf16LE(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a t=\"UTF-16\">UTF-16</a>")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a t=\"UTF-16\">UTF-16</a>");
    // Whitespace before the declaration is allowed. Every UTF-16 value inside the declaration is
    // rewritten, including the x attribute.
    EXPECT_EQ(Converted(folder, Utf16LE(u" \n<?xml encoding='UTF-16' x='UTF-16'?>")),
              " \n<?xml encoding='UTF-8' x='UTF-8'?>");
    // Without a declaration, nothing is rewritten.
    EXPECT_EQ(Converted(folder, Utf16LE(u"<a>UTF-16</a>")), "<a>UTF-16</a>");
    // A lowercase utf-16 is not matched and is left as it is.
    EXPECT_EQ(Converted(folder, Utf16LE(u"<?xml encoding='utf-16'?>")), "<?xml encoding='utf-16'?>");
}

TEST(Version95UtilityTest, KeepsSurrogatePairsAcrossItsPieces)
{
    // Pairs at every offset around the 64 KiB pieces the file is read in.
    std::u16string text = u"<?xml?><a>";
    std::string utf8 = "<?xml?><a>";
    // Each round adds a pair plus one unit (three units, six bytes), so pairs land at shifting
    // places relative to the 64 KiB boundaries. The loop ends past 70000 units, beyond the first
    // 65536 bytes.
    while (text.size() < 70000) {
        text += u"\U0001F600x";
        utf8 += "\xf0\x9f\x98\x80x";
    }
    ScratchFolder folder;
    EXPECT_EQ(Converted(folder, Utf16LE(text)), utf8);
    std::string bigEndian = Utf16LE(text);
    // Swapping every byte pair, the mark included, turns FF FE into FE FF and gives the same text
    // big-endian.
    for (size_t i = 0; i + 1 < bigEndian.size(); i += 2)
        std::swap(bigEndian[i], bigEndian[i + 1]);
    EXPECT_EQ(Converted(folder, bigEndian), utf8);
}

TEST(Version95UtilityTest, UnpairedSurrogatesBecomeReplacementCharacters)
{
    ScratchFolder folder;
    // 0xD800 followed by 'b' lacks its low half, and the lone 0xDC00 has no high half; each
    // becomes EF BF BD.
    EXPECT_EQ(Converted(folder, Utf16LE(std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00))),
              "a\xef\xbf\xbd"
              "b\xef\xbf\xbd");
    // A high surrogate at the end of the file, with nothing after it, is also replaced.
    EXPECT_EQ(Converted(folder, Utf16LE(std::u16string(u"a") + char16_t(0xD83D))), "a\xef\xbf\xbd");
}

TEST(Version95UtilityTest, ALastHalfUnitIsLeftOutInEitherOrder)
{
    ScratchFolder folder;
    // Seven bytes: the mark, a and b as full units, then a lone c byte that is dropped.
    EXPECT_EQ(Converted(folder, std::string("\xff\xfe"
                                            "a\0b\0c",
                                            7)),
              "ab");
    EXPECT_EQ(Converted(folder, std::string("\xfe\xff\0a\0b\0", 7)), "ab");
    // A file holding only a mark converts to empty output and still succeeds.
    EXPECT_EQ(Converted(folder, std::string("\xfe\xff", 2)), "");
}

TEST(Version95UtilityTest, RefusesFilesWithoutAMarkAndUnwritableTargets)
{
    ScratchFolder folder;
    // A file without a mark is refused, and no output file is created.
    Converted(folder, "<?xml?><a/>", E_INVALIDARG);
    EXPECT_FALSE(folder.Exists("out.pwl"));
    // A single byte is too short to hold a mark.
    Converted(folder, "\xff", E_INVALIDARG);
    EXPECT_EQ(CVersion95Utility::ConvertUnicodeXMLFileToUTF8(PathIn(folder, "missing"), PathIn(folder, "out.pwl")),
              E_INVALIDARG);
    ASSERT_TRUE(folder.Write("in.pwl", Utf16LE(u"<a/>")));
    // With valid input, a target in a directory that does not exist gives E_FILE_NOT_FOUND instead
    // of E_INVALIDARG.
    EXPECT_EQ(CVersion95Utility::ConvertUnicodeXMLFileToUTF8(PathIn(folder, "in.pwl"), PathIn(folder, "no/out.pwl")),
              E_FILE_NOT_FOUND);
}

TEST(Version95UtilityTest, TellsTheByteOrderMarks)
{
    const BYTE little[] = {0xFF, 0xFE, 0x3C}, big[] = {0xFE, 0xFF}, utf8[] = {0xEF, 0xBB, 0xBF};
    // Only the first two bytes are checked, so extra bytes after the mark do not matter; one byte,
    // a UTF-8 mark or a null pointer gives false.
    EXPECT_TRUE(CVersion95Utility::IsUTF16LE(little, 3));
    EXPECT_FALSE(CVersion95Utility::IsUTF16BE(little, 3));
    EXPECT_TRUE(CVersion95Utility::IsUTF16BE(big, 2));
    EXPECT_FALSE(CVersion95Utility::IsUTF16LE(big, 2));
    EXPECT_FALSE(CVersion95Utility::IsUTF16LE(little, 1));
    EXPECT_FALSE(CVersion95Utility::IsUTF16LE(utf8, 3));
    EXPECT_FALSE(CVersion95Utility::IsUTF16BE(nullptr, 2));

    ScratchFolder folder;
    const struct
    {
        std::string bytes;
        bool utf16;
    } files[] = {{"\xff\xfe", true}, {"\xfe\xff<", true}, {"\xff", false}, {"", false}, {"<?xml", false}};
    // IsUTF16File judges by the file's first bytes: a two-byte file holding only a mark counts,
    // while one byte, an empty file or a missing file does not.
    for (const auto& f : files) {
        ASSERT_TRUE(folder.Write("f", f.bytes));
        EXPECT_EQ(CVersion95Utility::IsUTF16File(PathIn(folder, "f")), f.utf16);
    }
    EXPECT_FALSE(CVersion95Utility::IsUTF16File(PathIn(folder, "missing")));
}

TEST(Version95UtilityTest, SwapsWholePairsOnly)
{
    BYTE bytes[] = {1, 2, 3, 4, 5};
    // An odd length is refused, and the buffer is left untouched.
    EXPECT_FALSE(CVersion95Utility::UTF16ByteSwap(bytes, 5));
    EXPECT_EQ(std::string(bytes, bytes + 5), std::string("\1\2\3\4\5"));
    EXPECT_TRUE(CVersion95Utility::UTF16ByteSwap(bytes, 4));
    EXPECT_EQ(std::string(bytes, bytes + 5), std::string("\2\1\4\3\5"));
    // A null buffer of length 0 has no pairs to swap and succeeds.
    EXPECT_TRUE(CVersion95Utility::UTF16ByteSwap(nullptr, 0));
}

} // namespace
