// What an item's format text means to the displays: kind, backdrop, link,
// category and overlays, from the text itself and from the metadata of
// item files made with zip.
#include "GalleryTestSupport.h"
#include "ShellCommands.h"
#include "foundation/CompressedFile.h"
#include "gallery/model/GalleryFormatInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Info = CGalleryFormatInfo;

// The expected value of each Info field for one format text. category is an int that Expected
// casts to the enum.
struct FormatCase
{
    const char16_t* format;
    uint32_t kind;
    uint32_t backdrop;
    uint32_t link;
    int32_t category;
    bool flash;
    bool sound;
};

// Puts all six fields into one string, so a mismatch shows every field at once.
std::string Describe(const Info& info)
{
    return "kind " + std::to_string(info.m_kind) + " backdrop " + std::to_string(info.m_backdropKind) + " link " +
           std::to_string(info.m_linkKind) + " category " + std::to_string(info.m_categoryType) + " flash " +
           std::to_string(info.m_bFlash) + " sound " + std::to_string(info.m_bSound);
}

// Builds the expected Info the same way and renders it with Describe, so both sides of a
// comparison share one rendering.
std::string Expected(const FormatCase& c)
{
    Info info;
    info.m_kind = c.kind;
    info.m_backdropKind = c.backdrop;
    info.m_linkKind = c.link;
    info.m_categoryType = Info::eGalleryFormatInfoCategoryType(c.category);
    info.m_bFlash = c.flash;
    info.m_bSound = c.sound;
    return Describe(info);
}

} // namespace

// The cases show the rules. The type before the first ";" needs text on both sides of "/", or
// every field stays 0. A galleryitem wrapper takes its type from x-original-type, and a page
// parameter counts only after an SVG type is known, so order matters. Lesson activity sets
// category 5 in any order. Any sound value sets kind 3 and the sound flag. An unknown later link
// value does not override an earlier known one. The website flag gives category 6 only on an
// image.
TEST(GalleryFormatInfo, FormatTexts)
{
    const FormatCase cases[] = {
        // Nothing readable: every field stays 0.
        {u"", 0, 0, 0, 0, false, false},
        {u"image", 0, 0, 0, 0, false, false},
        {u"image;x-quelbrix-vantrica-link=web", 0, 0, 0, 0, false, false},
        {u";;;", 0, 0, 0, 0, false, false},
        {u"/", 0, 0, 0, 0, false, false},
        // Plain types.
        {u"image/png", 1, 0, 0, 2, false, false},
        {u"application/x-quelbrix-galleryitem;x-original-type=image/png", 1, 0, 0, 2, false, false},
        {u"application/x-quelbrix-galleryitem;x-original-type=audio/mp3;x-quelbrix-vantrica-sound=yes", 3, 0, 0, 3,
         false, true},
        {u"audio/mpeg", 1, 0, 0, 3, false, false},
        {u"audio/mpeg;x-quelbrix-vantrica-sound=no", 3, 0, 0, 3, false, true},
        {u"video/quicktime", 1, 3, 0, 3, false, false},
        {u"flv-application/octet-stream", 1, 3, 0, 3, false, false},
        {u"flv-application/x-other", 1, 0, 0, 2, false, false},
        {u"application/x-shockwave-flash", 1, 0, 0, 3, true, false},
        {u"application/x-quelbrix-vantrica", 1, 4, 0, 4, false, false},
        {u"application/pdf", 1, 0, 0, 2, false, false},
        // Pages: only on an SVG image.
        {u"image/xml+svg;x-quelbrix-vantrica-page=background", 2, 1, 0, 2, false, false},
        {u"image/xml+svg;x-quelbrix-vantrica-page=template", 4, 2, 0, 4, false, false},
        {u"image/png;x-quelbrix-vantrica-page=background", 1, 0, 0, 2, false, false},
        {u"image/xml+svg;x-quelbrix-vantrica-page=other", 1, 0, 0, 2, false, false},
        {u"application/x-quelbrix-galleryitem;x-quelbrix-vantrica-page=template;x-original-type=image/xml+svg", 1, 0,
         0, 2, false, false},
        {u"application/x-quelbrix-galleryitem;x-original-type=image/xml+svg;x-quelbrix-vantrica-page=template", 4, 2,
         0, 4, false, false},
        // Lesson activities keep their category.
        {u"image/xml+svg;x-quelbrix-vantrica-page=template;x-quelbrix-gallery-lessonactivity=yes", 4, 2, 0, 5, false,
         false},
        {u"image/xml+svg;x-quelbrix-gallery-lessonactivity=yes;x-quelbrix-vantrica-page=template", 4, 2, 0, 5, false,
         false},
        {u"video/quicktime;x-quelbrix-gallery-lessonactivity=yes", 1, 3, 0, 5, false, false},
        {u"audio/wav;x-quelbrix-gallery-lessonactivity=yes;x-quelbrix-vantrica-sound=yes", 3, 0, 0, 5, false, true},
        {u"image/png;x-quelbrix-gallery-lessonactivity=no", 1, 0, 0, 2, false, false},
        // Links, animation, websites.
        {u"image/png;x-quelbrix-vantrica-link=page", 1, 0, 1, 2, false, false},
        {u"image/png;x-quelbrix-vantrica-link=web", 1, 0, 2, 2, false, false},
        {u"image/png;x-quelbrix-vantrica-link=shortcut", 1, 0, 3, 2, false, false},
        {u"image/png;x-quelbrix-vantrica-link=mail", 1, 0, 0, 2, false, false},
        {u"image/png;x-quelbrix-vantrica-link=web;x-quelbrix-vantrica-link=bogus", 1, 0, 2, 2, false, false},
        {u"image/png;x-quelbrix-vantrica-animation=yes", 1, 3, 0, 3, false, false},
        {u"image/png;x-quelbrix-gallery-website=yes", 1, 0, 0, 6, false, false},
        {u"text/html;x-quelbrix-gallery-website=yes", 1, 0, 0, 2, false, false},
        // Keys and values are case-sensitive.
        {u"application/x-quelbrix-galleryitem;X-Original-Type=image/xml+svg;x-quelbrix-vantrica-page=template", 1,
         0, 0, 2, false, false},
        {u"Audio/mpeg", 1, 0, 0, 2, false, false},
        {u"image/png;x-quelbrix-vantrica-link=Web", 1, 0, 0, 2, false, false},
        // "=" inside a value, parameters without "=", empty parts.
        {u"application/x-quelbrix-galleryitem;x-original-type=video/x=y", 1, 3, 0, 3, false, false},
        {u"image/png;x-quelbrix-vantrica-sound", 1, 0, 0, 2, false, false},
        {u"image/png;=yes;x-quelbrix-vantrica-link=", 1, 0, 0, 2, false, false},
        {u"image/png;;x-quelbrix-vantrica-link=web;", 1, 0, 2, 2, false, false},
        {u"application/octet-stream;x-original-type=imagepng", 1, 0, 0, 2, false, false},
    };
    // Streams the format text so a failing case names itself.
    for (const FormatCase& c : cases)
        EXPECT_EQ(Describe(Info(c.format)), Expected(c)) << U8Of(CAtlString(c.format));
}

// Initialize with text it cannot read changes no field, so values from the constructor stay. A
// default Info has every field 0.
TEST(GalleryFormatInfo, UnreadableFormatLeavesEarlierFields)
{
    Info info(u"image/png;x-quelbrix-vantrica-link=web");
    info.Initialize(u"no type here");
    EXPECT_EQ(info.m_kind, 1u);
    EXPECT_EQ(info.m_linkKind, 2u);
    EXPECT_EQ(Describe(Info()), Expected({u"", 0, 0, 0, 0, false, false}));
}

class GalleryFormatInfoItems : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_scratch.IsReady()); }

    // An item file zipped by zip from the named members.
    COrvelFilePath Zip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& members)
    {
        const std::string folder = "members-" + name;
        std::string list;
        for (const auto& [member, bytes] : members) {
            EXPECT_TRUE(m_scratch.Write(folder + "/" + member, bytes));
            list += " " + Quote(member);
        }
        EXPECT_EQ(RunQuietly("cd " + Quote(m_scratch.U8(folder)) + " && zip -q -X " +
                             Quote(m_scratch.U8(name)) + list),
                  0);
        return COrvelFilePath(U16Of(m_scratch.U8(name)));
    }

    // The LOM text holds two format elements. The item tests show only the first is read, since
    // the trailing video/mpeg never shows. padding goes before the technical element to make the
    // file larger.
    static std::string Metadata(const std::string& format, const std::string& padding = "")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lom:lom xmlns:lom=\"http://ltsc.ieee.org/xsd/LOM\">" +
               padding + "<lom:technical><lom:format>" + format +
               "</lom:format><lom:format>video/mpeg</lom:format></lom:technical></lom:lom>";
    }

    CScratch m_scratch;
};

TEST_F(GalleryFormatInfoItems, ReadsTheFormatOfTheItemsMetadata)
{
    const COrvelFilePath item =
        Zip("page.galleryitem", {{"metadata.xml", Metadata("image/xml+svg;x-quelbrix-vantrica-page=background")},
                                 {"preview.png", "not looked at"}});
    // The format string is empty here because the Info is built from the item file's metadata, not
    // from text.
    EXPECT_EQ(Describe(Info(item)), Expected({u"", 2, 1, 0, 2, false, false}));

    // Escaped text is decoded before it is read.
    const COrvelFilePath escaped =
        Zip("escaped.galleryitem",
            {{"metadata.xml", Metadata("audio/mpeg;x-quelbrix-vantrica-sound=yes&amp;more")}});
    // "&amp;" is decoded before parsing. The sound value becomes "yes&more", which still sets kind
    // 3 and the sound flag.
    EXPECT_EQ(Describe(Info(escaped)), Expected({u"", 3, 0, 0, 3, false, true}));
}

TEST_F(GalleryFormatInfoItems, AnItemWithoutReadableMetadataIsAnOrdinaryPicture)
{
    // Every failure below falls back to kind 1 and category 2: no metadata member, no format
    // element, truncated XML, a file that is not an archive, and a missing file.
    const std::string octetStream = Expected({u"", 1, 0, 0, 2, false, false});
    EXPECT_EQ(Describe(Info(Zip("bare.galleryitem", {{"preview.png", "x"}}))), octetStream);
    EXPECT_EQ(Describe(Info(Zip("noformat.galleryitem", {{"metadata.xml", "<lom:lom><lom:title/></lom:lom>"}}))),
              octetStream);
    EXPECT_EQ(Describe(Info(Zip("broken.galleryitem", {{"metadata.xml", "<lom:lom><lom:format>video/mp"}}))),
              octetStream);
    ASSERT_TRUE(m_scratch.Write("plain.galleryitem", "not an archive"));
    EXPECT_EQ(Describe(Info(COrvelFilePath(U16Of(m_scratch.U8("plain.galleryitem"))))), octetStream);
    EXPECT_EQ(Describe(Info(COrvelFilePath(U16Of(m_scratch.U8("missing.galleryitem"))))), octetStream);
}

TEST_F(GalleryFormatInfoItems, MetadataInflatingPastTheArchiveLimitIsNotRead)
{
    const COrvelFilePath item =
        Zip("large.galleryitem",
            {{"metadata.xml", Metadata("video/mpeg", "<!--" + std::string(256 * 1024, ' ') + "-->")}});
    EXPECT_EQ(Describe(Info(item)), Expected({u"", 1, 3, 0, 3, false, false}));
    // Restores the global limit on scope exit, so it is reset even if an assertion fails.
    struct LimitGuard
    {
        size_t saved = nMaxDecompressedFileSize_G;
        ~LimitGuard() { nMaxDecompressedFileSize_G = saved; }
    } guard;
    // At 64 KiB the metadata inflates past the limit, is not read, and the item falls back to the
    // ordinary picture values.
    nMaxDecompressedFileSize_G = 64 * 1024;
    EXPECT_EQ(Describe(Info(item)), Expected({u"", 1, 0, 0, 2, false, false}));
}
