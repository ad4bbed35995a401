/*
 * Checks that inline "data:;base64," values decode into temporary files and that files encode into
 * such attributes. CreateTempFileFromBase64Bytes gets text built by InlineAsDataUri or read back
 * from written XML. The tests check the extension it picks from the leading bytes or takes from
 * the caller, the file's bytes, and the ZRKTemp name prefix. They also check that a bad prefix,
 * length or base64 leaves no file. AddBase64hrefToElement is checked for a round trip and a
 * missing file, and the link badges for decoding to 18 by 18 pictures.
 */
#include "annotations/InlineData.h"
#include "TestSupport/ScratchFolder.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Base64Conversions.h"
#include "foundation/FileManipulator.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

// Builds a value the decoder accepts: the base64 of the bytes, with the "data:;base64," prefix
// handed to the encoder so it leads the text.
std::string InlineAsDataUri(const std::string& bytes)
{
    const CAtlStringA text = ConvertRawBytesIntoBase64String(reinterpret_cast<const BYTE*>(bytes.data()),
                                                             static_cast<DWORD>(bytes.size()), "data:;base64,");
    // Copies by the reported length rather than up to a terminator.
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

std::string ReadAll(const COrvelFilePath& path)
{
    BYTE* buffer = nullptr;
    // ReadFileIntoBuffer allocates the buffer and reports its length; the test owns the buffer and
    // frees it with delete[] after copying. Building the string from that length keeps zero bytes,
    // which the round-trip data contains (its first byte is 0).
    const DWORD length = CFileManipulator::ReadFileIntoBuffer(path, &buffer);
    std::string bytes(reinterpret_cast<const char*>(buffer), length);
    delete[] buffer;
    return bytes;
}

// Removes the decoded file when the test ends.
struct DecodedFile
{
    // Stays empty when decoding fails, so the destructor deletes only a file that was really made.
    COrvelFilePath path;
    ~DecodedFile()
    {
        if (!path.IsEmptyPath())
            CFileManipulator::DeleteFile(path);
    }
};

struct SignatureCase
{
    std::string bytes;
    const char16_t* extension;
};

TEST(InlineData, EachSignatureGetsItsExtension)
{
    // Each case pairs leading bytes with the extension expected. Bytes that match none of the
    // other cases, down to a two-byte value, get .jpeg.
    const SignatureCase cases[] = {
        {std::string("\x89PNG\r\n\x1a\n", 8) + "rest", u".png"},
        {"FWS\x09 movie", u".swf"},
        {"FLV\x01 video", u".flv"},
        {"GIF89a....", u".gif"},
        {"\xFF\xD8\xFF\xE0 jfif", u".jpeg"},
        {"CWS compressed", u".jpeg"},
        {"ab", u".jpeg"},
    };
    for (const SignatureCase& c : cases) {
        const std::string text = InlineAsDataUri(c.bytes);
        DecodedFile file;
        ASSERT_EQ(CreateTempFileFromBase64Bytes(text.c_str(), static_cast<LONG>(text.size()), &file.path, CAtlString()),
                  S_OK);
        EXPECT_EQ(std::u16string(file.path.GetFileExtension().GetString()), std::u16string(c.extension));
        // The decoded file holds exactly the bytes that were encoded, leading signature included.
        EXPECT_EQ(ReadAll(file.path), c.bytes);
        EXPECT_EQ(std::u16string(file.path.GetFileName().Left(7).GetString()), u"ZRKTemp");
    }
}

TEST(InlineData, AGivenExtensionWins)
{
    // These bytes alone would give .gif; the non-empty extension argument replaces that.
    const std::string text = InlineAsDataUri("GIF89a");
    DecodedFile file;
    ASSERT_EQ(
        CreateTempFileFromBase64Bytes(text.c_str(), static_cast<LONG>(text.size()), &file.path, CAtlString(u".bin")),
        S_OK);
    EXPECT_EQ(std::u16string(file.path.GetFileExtension().GetString()), u".bin");
}

struct RefusedCase
{
    const char* name;
    std::string text;
    LONG length; // -1: the text's own length
};

TEST(InlineData, RefusesValuesItCannotTrust)
{
    const std::string good = InlineAsDataUri("GIF89a");
    // Every case must give E_INVALIDARG. The prefix must be present, lower case and end with its
    // comma. The length may be neither negative, nor longer than the text, nor more than
    // kMaxInlineDataCharacters past the prefix, since the length counts the prefix too.
    const RefusedCase cases[] = {
        {"no prefix", "R0lGODlh", -1},
        {"other case", "DATA:;base64,R0lGODlh", -1},
        {"prefix cut short", "data:;base64", -1},
        {"length beyond the text", good, static_cast<LONG>(good.size()) + 100},
        {"negative length", good, -5},
        {"length beyond the inline limit", good, kMaxInlineDataCharacters + kBase64PrefixLength + 1},
    };
    for (const RefusedCase& c : cases) {
        COrvelFilePath path;
        const LONG length = c.length == -1 ? static_cast<LONG>(c.text.size()) : c.length;
        EXPECT_EQ(CreateTempFileFromBase64Bytes(c.text.c_str(), length, &path, CAtlString()), E_INVALIDARG) << c.name;
        // A refused call writes nothing to the path.
        EXPECT_TRUE(path.IsEmptyPath()) << c.name;
    }
    // A null text and a null path are refused too, even with a positive length.
    EXPECT_EQ(CreateTempFileFromBase64Bytes(nullptr, 20, nullptr, CAtlString()), E_INVALIDARG);
}

TEST(InlineData, DamagedBase64FailsAndLeavesNoFile)
{
    // '*' lies outside the base64 alphabet. The prefix and length pass, so the failure is E_FAIL
    // from decoding rather than E_INVALIDARG, and no file stays behind.
    const std::string text = "data:;base64,R0lG*DlhAAAA";
    COrvelFilePath path;
    EXPECT_EQ(CreateTempFileFromBase64Bytes(text.c_str(), static_cast<LONG>(text.size()), &path, CAtlString()), E_FAIL);
    EXPECT_FALSE(path.FileExists());
}

TEST(InlineData, PrefixIsCaseSensitive)
{
    EXPECT_TRUE(HasBase64Prefix("data:;base64,"));
    EXPECT_TRUE(HasBase64Prefix("data:;base64,AAAA"));
    EXPECT_FALSE(HasBase64Prefix("Data:;base64,AAAA"));
    // A media type between the colon and the semicolon makes the prefix differ, so it is refused.
    EXPECT_FALSE(HasBase64Prefix("data:image/png;base64,AAAA"));
    EXPECT_FALSE(HasBase64Prefix(nullptr));
}

TEST(InlineData, FileRoundTripsThroughAnAttribute)
{
    ScratchFolder folder;
    std::string bytes;
    // i * 7 wraps on the cast to char, so the 5000 bytes cycle through many values, zero among
    // them.
    for (int i = 0; i < 5000; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    // Only four bytes of the png case's signature lead the data, and .png is still expected after
    // the round trip.
    folder.Write("picture.png", "\x89PNG" + bytes);
    IORVELXMLWriter* writer = nullptr;
    ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    ASSERT_EQ(writer->startElement("image"), S_OK);
    ASSERT_EQ(AddBase64hrefToElement(CAtlString(folder.U16("picture.png").c_str()), "xlink:href", writer), S_OK);
    ASSERT_EQ(writer->endElement("image"), S_OK);
    // The output is copied out before the writer is released.
    const CAtlStringA xml = writer->get_output();
    writer->Release();

    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, xml.GetString()), S_OK);
    CAtlStringA value;
    ASSERT_EQ(CXMLElementReader::GetTextAttributeFromNode(document.RootElement(), "xlink:href", value), S_OK);
    ASSERT_TRUE(HasBase64Prefix(value.GetString()));
    DecodedFile file;
    ASSERT_EQ(CreateTempFileFromBase64Bytes(value.GetString(), value.GetLength(), &file.path, CAtlString()), S_OK);
    EXPECT_EQ(std::u16string(file.path.GetFileExtension().GetString()), u".png");
    EXPECT_EQ(ReadAll(file.path), "\x89PNG" + bytes);
}

TEST(InlineData, MissingFileIsReportedAndWritesNothing)
{
    ScratchFolder folder;
    IORVELXMLWriter* writer = nullptr;
    ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    ASSERT_EQ(writer->startElement("image"), S_OK);
    // A path with no file behind it is refused, and the element gets no attribute, so it closes as
    // an empty element.
    EXPECT_EQ(AddBase64hrefToElement(CAtlString(folder.U16("none.png").c_str()), "xlink:href", writer), E_INVALIDARG);
    ASSERT_EQ(writer->endElement("image"), S_OK);
    EXPECT_EQ(std::string(writer->get_output().GetString()), "<image/>");
    writer->Release();
}

// The export badges are real 18 x 18 pictures.
TEST(InlineData, LinkBadgesAreEighteenPixelGifs)
{
    // The badge text comes without the prefix, so it is prepended before decoding. The loaded
    // image belongs to the test and is deleted.
    for (tagLINK_TYPE kind : {LINK_TYPE_WEB, LINK_TYPE_FILE, LINK_TYPE_PAGE}) {
        const std::string text = std::string("data:;base64,") + CXMLAnnotationHelper::GetLinkBadgeGifBase64(kind);
        DecodedFile file;
        ASSERT_EQ(CreateTempFileFromBase64Bytes(text.c_str(), static_cast<LONG>(text.size()), &file.path, CAtlString()),
                  S_OK);
        EXPECT_EQ(std::u16string(file.path.GetFileExtension().GetString()), u".gif");
        KXImage* image = nullptr;
        ASSERT_EQ(OrvelDrawImageHelper::OrvelDrawImageLoadfromFile(&image, file.path), S_OK) << kind;
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), 18u);
        EXPECT_EQ(image->GetHeight(), 18u);
        delete image;
    }
}

} // namespace
