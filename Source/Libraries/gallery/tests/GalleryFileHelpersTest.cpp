// Whether a file may be written, probed without leaving anything behind, and
// walks down parsed XML trees by element names.
#include "GalleryTestSupport.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/XMLElementReader.h"
#include "gallery/model/Gallery.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

TEST(GalleryFileHelpers, CurrentUserCanWriteFile)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsReady());
    ASSERT_TRUE(folder.Write("existing.xml", "<a/>"));
    EXPECT_TRUE(CGallery::CurrentUserCanWriteFile(PathIn(folder, "existing.xml")));
    EXPECT_EQ(folder.Read("existing.xml"), "<a/>");

    // A missing file: its folder is made and stays, the probe goes.
    EXPECT_TRUE(CGallery::CurrentUserCanWriteFile(PathIn(folder, "new/deeper/imsmanifest.xml")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.U8("new/deeper")));
    EXPECT_FALSE(folder.Exists("new/deeper/imsmanifest.xml"));

    // A read-only file, and a file where a folder would have to be.
    ASSERT_EQ(::chmod(folder.File("existing.xml").c_str(), 0444), 0);
    EXPECT_FALSE(CGallery::CurrentUserCanWriteFile(PathIn(folder, "existing.xml")));
    EXPECT_FALSE(CGallery::CurrentUserCanWriteFile(PathIn(folder, "existing.xml/inside.xml")));

    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    ASSERT_TRUE(std::filesystem::create_directory(folder.U8("locked")));
    ASSERT_EQ(::chmod(folder.U8("locked").c_str(), 0555), 0);
    EXPECT_FALSE(CGallery::CurrentUserCanWriteFile(PathIn(folder, "locked/imsmanifest.xml")));
}

TEST(GalleryFileHelpers, WalksDownXmlTreesByName)
{
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, "<m><a><b>1</b><b>2</b></a><c/></m>"), S_OK);
    TiXmlElement* root = document.RootElement();
    TiXmlElement* b = CGallery::GetTiXmlChildElement(root, {"a", "b"});
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->GetText(), "1");
    EXPECT_EQ(CGallery::GetTiXmlChildElement(root, {"a", "x", "b"}), nullptr);
    EXPECT_EQ(CGallery::GetTiXmlChildElement(nullptr, {"a"}), nullptr);
    EXPECT_EQ(CGallery::GetTiXmlChildElement(root, {}), root);

    // Missing elements are made at the end and the walk goes on with them.
    TiXmlElement* made = CGallery::GetTiXmlChildElementCreate(root, {"a", "d", "e"});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, CGallery::GetTiXmlChildElement(root, {"a", "d", "e"}));
    EXPECT_EQ(CGallery::GetTiXmlChildElementCreate(root, {"a", "b"}), b);
    EXPECT_EQ(CGallery::GetTiXmlChildElementCreate(nullptr, {"a"}), nullptr);
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document.Accept(&printer);
    EXPECT_STREQ(printer.CStr(), "<m><a><b>1</b><b>2</b><d><e /></d></a><c /></m>");
}
