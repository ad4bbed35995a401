/*
 * Tests CToolboxFile, which writes a CToolVariants as an XML file of menus titled by kind and
 * reads such a file back by appending to a CToolVariants. ToolboxFileTest builds each file in a
 * scratch folder with a recording host. This lets the tests see that only write failures reach the
 * host, with their HRESULT, and that reads fail with E_FAIL without adding anything.
 */
#include "pageengine/ToolboxFile.h"
#include "pageengine/ToolVariants.h"

#include "foundation/AtlStringA.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Records each HRESULT the file reports for a write it could not make.
struct CToolboxRecordingHost : IToolboxFileHost
{
    void OnToolboxFileNotSaved(const COrvelFilePath&, HRESULT failure) override { failures.push_back(failure); }
    std::vector<HRESULT> failures;
};

// Turns a UTF-8 test path into the wide path the file class takes.
COrvelFilePath ToolboxPathOf(const std::string& utf8)
{
    return COrvelFilePath(MakeWideStringFromUTF8String(CAtlStringA(utf8.c_str())));
}

class ToolboxFileTest : public ::testing::Test
{
protected:
    // Every file made here reports to m_host, so a test can read the failures afterwards.
    CToolboxFile Make(const std::string& name)
    {
        return CToolboxFile(ToolboxPathOf(m_folder.U8(name)), nullptr, nullptr, &m_host);
    }

    ScratchFolder m_folder;
    CToolboxRecordingHost m_host;
};

} // namespace

TEST_F(ToolboxFileTest, WrittenVariantsReadBackByKindAndUnwrittenKindsStayEmpty)
{
    CToolVariants written;
    written.m_pens.Add(new CPenTool(0x102030, 7, 255, DashStyleDash, LineCapNoAnchor, LineCapArrowAnchor, nullptr));
    written.m_pens.Add(new CPenTool(0x405060, 3, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor, nullptr));
    written.m_hilighters.Add(new CHilighterTool(0x00FFFF, 20, nullptr));
    written.m_connectors.Add(new CConnectorTool(0x0000FF, 2, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor));
    // Erasers and creative pens have no menu in the file.
    written.m_erasers.Add(new CEraserTool(nullptr, 12));

    const CToolboxFile file = Make("nested/folder/ToolsMenu.xml");
    // The write goes into nested/folder, which does not exist yet, and must still succeed.
    ASSERT_EQ(file.Write(written), S_OK) << "the missing folders are made";

    CToolVariants read;
    ASSERT_EQ(file.Read(read), S_OK);
    ASSERT_EQ(read.m_pens.GetCount(), 2u);
    EXPECT_EQ(read.m_pens[0]->GetFields().m_colour, 0x102030u);
    EXPECT_EQ(read.m_pens[0]->GetFields().m_width, 7);
    EXPECT_EQ(read.m_pens[0]->GetFields().m_dashStyle, DashStyleDash);
    EXPECT_EQ(read.m_pens[1]->GetFields().m_colour, 0x405060u);
    ASSERT_EQ(read.m_hilighters.GetCount(), 1u);
    EXPECT_EQ(read.m_hilighters[0]->GetWidth(), 20);
    EXPECT_EQ(read.m_connectors.GetCount(), 1u);
    // The eraser added before writing does not come back, nor do kinds that were never written.
    EXPECT_EQ(read.m_erasers.GetCount(), 0u);
    EXPECT_EQ(read.m_fancyPens.GetCount(), 0u);
    EXPECT_EQ(read.m_shapes.GetCount(), 0u);
    EXPECT_EQ(read.m_fonts.GetCount(), 0u);
    EXPECT_TRUE(m_host.failures.empty());
}

TEST_F(ToolboxFileTest, ReadingAddsToTheVariantsAndSkipsObjectsOfTheWrongKindAndUnknownMenus)
{
    CToolVariants written;
    written.m_pens.Add(new CPenTool(0x102030, 7, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor, nullptr));
    written.m_hilighters.Add(new CHilighterTool(0x00FFFF, 20, nullptr));
    const CToolboxFile source = Make("source.xml");
    ASSERT_EQ(source.Write(written), S_OK);
    std::string text = m_folder.Read("source.xml");
    // The highlighter's menu retitled as pens: a highlighter object is not a
    // pen and is left out; a menu of an unknown title is ignored.
    const size_t title = text.find("<title>hilighters</title>");
    ASSERT_NE(title, std::string::npos) << text;
    // The menu is renamed by a plain text edit; the rest of the file is what Write produced.
    text.replace(title, std::string("<title>hilighters</title>").size(), "<title>PENS</title>");
    const size_t end = text.rfind("</pwm>");
    // The unknown menu goes just before the closing pwm tag, so the file stays well formed.
    text.insert(end, "<Menu><title>brushes</title><MenuItems></MenuItems></Menu>");
    ASSERT_TRUE(m_folder.Write("edited.xml", text));

    CToolVariants read;
    read.m_pens.Add(new CPenTool(0x000001, 1, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor, nullptr));
    ASSERT_EQ(Make("edited.xml").Read(read), S_OK);
    // Read appends: the pen already held stays at 0 and the one written pen follows, while the
    // highlighter under the pens title is dropped.
    ASSERT_EQ(read.m_pens.GetCount(), 2u) << "the variant already held stays first";
    EXPECT_EQ(read.m_pens[0]->GetFields().m_colour, 0x000001u);
    EXPECT_EQ(read.m_pens[1]->GetFields().m_colour, 0x102030u);
    // No menu carries the highlighters title any more, so no highlighters are read.
    EXPECT_EQ(read.m_hilighters.GetCount(), 0u);
}

TEST_F(ToolboxFileTest, MissingOrMalformedFilesFailToReadAndAddNothing)
{
    CToolVariants read;
    // An absent file, truncated XML and an empty path each return E_FAIL.
    EXPECT_EQ(Make("absent.xml").Read(read), E_FAIL);
    ASSERT_TRUE(m_folder.Write("broken.xml", "<pwm><Menu><title>pens"));
    EXPECT_EQ(Make("broken.xml").Read(read), E_FAIL);
    EXPECT_EQ(CToolboxFile(COrvelFilePath(), nullptr, nullptr, &m_host).Read(read), E_FAIL);
    // The failed reads left the variants as they were.
    EXPECT_EQ(read.m_pens.GetCount(), 0u);
    EXPECT_TRUE(m_host.failures.empty()) << "a failed read is no failed write";
}

TEST_F(ToolboxFileTest, AFileWithoutAPathIsReportedAsNotSaved)
{
    CToolVariants variants;
    EXPECT_EQ(CToolboxFile(COrvelFilePath(), nullptr, nullptr, &m_host).Write(variants), E_FAIL);
    // The host hears the failure once, with the same E_FAIL that was returned.
    EXPECT_EQ(m_host.failures, std::vector<HRESULT>{E_FAIL});
    EXPECT_EQ(CToolboxFile(COrvelFilePath(), nullptr, nullptr, nullptr).Write(variants), E_FAIL)
        << "without a host the failure is only returned";
}
