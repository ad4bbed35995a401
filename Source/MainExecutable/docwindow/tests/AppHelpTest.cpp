// The help pages: each id's page, that the shipped help centre holds every
// one of them, and the translated failure text.
#include "docwindow/AppHelp.h"
#include "docwindow/LinkOpener.h"

#include "foundation/TestSupport/GermanTestCatalogue.h"

#include "DocWindowFakes.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStringList>

#include <filesystem>

namespace {

// One help id paired with the page path, relative to the shipped Help folder, that the id must map
// to.
struct tagHELP_CASE
{
    tagHELPID id;
    const char* page;
};

// Each path is also checked to exist under the shipped Help folder, so renaming a page in the
// resources means changing it here as well.
const tagHELP_CASE kHelpCases[] = {
    {0, "VantricaHome.htm"},
    {1, "Vantrica/VQCustomizeDrawingandWritingTools.htm"},
    {2, "Vantrica/VQConvertHandwriting.htm"},
    // The two link dialogs share their page.
    {3, "Vantrica/VQAdding_a_Hyperlink_to_an_Object.htm"},
    {4, "Vantrica/VQAdding_a_Hyperlink_to_an_Object.htm"},
    {5, "VQInsertingSound.htm"},
    {6, "Vantrica/VQSetBackgroundTransparency.htm"},
    {7, "Vantrica/VQChanging_Object_Properties.htm"},
    {8, "Vantrica/Vantrica8Files.htm"},
    {9, "Vantrica/VQExporting.htm"},
    {10, "Vantrica/Searching_the_Gallery.htm"},
    {11, "Vantrica/VQEditGalleryKeywords.htm"},
    {12, "Vantrica/VQAttaching_a_Web_Link_Mac.htm"},
    // Unknown ids: the home page.
    {13, "VantricaHome.htm"},
    {-1, "VantricaHome.htm"},
    {1000, "VantricaHome.htm"},
};

class AppHelpTest : public testing::Test
{
protected:
    // The temp folder must exist before any test, because the help call writes its redirect page
    // there. Language en-US gives the English failure text unless a catalogue overrides it. The
    // alert lambda captures this, so every alert lands in m_alerts.
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsReady());
        std::filesystem::create_directories(m_scratch.U8("temp"));
        m_environment.baseFolder = QStringLiteral(VANTRICA_SHIPPED_RESOURCES);
        m_environment.language = QStringLiteral("en-US");
        m_environment.tempFolder = QString::fromStdString(m_scratch.U8("temp"));
        m_environment.opener = &m_opener;
        m_environment.alert = [this](const QString& text) { m_alerts.push_back(text); };
    }
    // The address the redirect page sends the browser to.
    QString RedirectTarget() const
    {
        // Reads the file as two leading bytes followed by UTF-16 code units. A file under two
        // bytes gives an empty string, and an odd trailing byte is dropped by the division.
        const std::string bytes = m_scratch.Read("temp/RoboHelperTemp.html");
        if (bytes.size() < 2)
            return QString();
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                                qsizetype(bytes.size() - 2) / 2);
        const QString start = QStringLiteral("document.location=\"");
        const qsizetype from = text.indexOf(start);
        // Both marks must be found, or the result is empty.
        const qsizetype to = text.indexOf(QStringLiteral("\";"), from);
        if (from < 0 || to < 0)
            return QString();
        // For text holding document.location="X"; this returns X, the part between the opening
        // quote and the closing quote-semicolon.
        return text.mid(from + start.size(), to - from - start.size());
    }

    ScratchFolder m_scratch;
    CRecordingOpener m_opener;
    QStringList m_alerts;
    tagHELP_ENVIRONMENT m_environment;
};

TEST_F(AppHelpTest, EachIdOpensItsPageOfTheShippedHelpCentre)
{
    const QString centre = QStringLiteral(VANTRICA_SHIPPED_RESOURCES "/Help/ORVEL_Board_Help_Center.htm");
    ASSERT_TRUE(QFileInfo::exists(centre));
    for (const tagHELP_CASE& one : kHelpCases) {
        // Tags any failure inside the loop with the id being checked.
        SCOPED_TRACE(one.id);
        EXPECT_EQ(AppHelp_PageForID(one.id), QString::fromLatin1(one.page));
        // Cleared before each call, so the size check counts only this id's open.
        m_opener.opened.clear();
        EXPECT_TRUE(AppHelp_ShowHelpForPage(one.id, m_environment));
        ASSERT_EQ(m_opener.opened.size(), 1u);
        // The opener is handed the temporary redirect file, not the help centre. The centre
        // address with the page as its fragment sits inside that file.
        EXPECT_EQ(m_opener.opened[0].toLocalFile(), m_environment.tempFolder + QStringLiteral("/RoboHelperTemp.html"));
        EXPECT_EQ(RedirectTarget(), centre + QLatin1Char('#') + QLatin1String(one.page));
        // The page is there for the centre to show.
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(VANTRICA_SHIPPED_RESOURCES "/Help/") + QLatin1String(one.page)));
    }
    // Not one of the sixteen opens raised an alert.
    EXPECT_TRUE(m_alerts.isEmpty());
}

TEST_F(AppHelpTest, AFailureShowsTheFailureText)
{
    // With the opener answering false, ShowHelpForPage returns false and raises the failure text
    // exactly once.
    m_opener.answer = false;
    EXPECT_FALSE(AppHelp_ShowHelpForPage(5, m_environment));
    EXPECT_EQ(m_alerts, QStringList{QStringLiteral("Could not open the Vantrica Content Help.")});
}

TEST_F(AppHelpTest, TheFailureTextIsTranslated)
{
    // The German catalogue is active while this object lives. When it cannot be loaded, the test
    // is skipped rather than failed.
    GermanTestCatalogue german("docwindow_test", VANTRICA_TEST_LOCALE_DIR);
    if (!german.IsActive())
        GTEST_SKIP() << GermanTestCatalogue::kMissing;
    m_opener.answer = false;
    EXPECT_FALSE(AppHelp_ShowHelpForPage(3, m_environment));
    EXPECT_EQ(m_alerts, QStringList{QStringLiteral("Die Vantrica-Inhaltshilfe konnte nicht geöffnet werden.")});
}

TEST_F(AppHelpTest, WithoutAnOpenerNothingOpens)
{
    // This overload takes the opener pointer and the id. With a null opener it returns false, and
    // the fixture's opener records nothing.
    EXPECT_FALSE(AppHelp_ShowHelpForPage(nullptr, 5));
    EXPECT_TRUE(m_opener.opened.empty());
}

} // namespace
