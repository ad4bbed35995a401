// The help launcher over a scratch data folder: which help centre the
// language picks, the address with its topic, the redirect page's bytes and
// the failure alert.
#include "dialogs/HelpLauncher.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Opener that records each URL it is asked to open and reports success or failure as set in
// accepts.
class CRecordingHelpOpener : public IHelpOpener
{
public:
    bool OpenUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return accepts;
    }
    bool accepts = true;
    std::vector<QUrl> opened;
};

std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps the bytes exact for comparison; a missing file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HelpLauncherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Lays out the shared Help folder and German and English language folders, each with its
        // help centre page, plus a temporary folder for the redirect page.
        ASSERT_TRUE(m_scratch.IsReady());
        std::filesystem::create_directories(m_scratch.U8("share/Help"));
        std::filesystem::create_directories(m_scratch.U8("share/Languages/de.lproj/Help"));
        std::filesystem::create_directories(m_scratch.U8("share/Languages/en.lproj/Help"));
        std::filesystem::create_directories(m_scratch.U8("temp"));
        ASSERT_TRUE(m_scratch.Write("share/Help/ORVEL_Board_Help_Center.htm", "<html></html>"));
        ASSERT_TRUE(m_scratch.Write("share/Languages/de.lproj/Help/ORVEL_Board_Help_Center.htm", "<html></html>"));
        ASSERT_TRUE(m_scratch.Write("share/Languages/en.lproj/Help/ORVEL_Board_Help_Center.htm", "<html></html>"));
        m_environment.baseFolder = Base();
        m_environment.language = QStringLiteral("en-US");
        m_environment.tempFolder = QString::fromStdString(m_scratch.U8("temp"));
        m_environment.opener = &m_opener;
        // Alerts are collected instead of shown, so that tests can check their texts and count.
        m_environment.alert = [this](const QString& text) { m_alerts.push_back(text); };
    }
    QString Base() const { return QString::fromStdString(m_scratch.U8("share")); }
    // The fixed name of the redirect page in the temporary folder; each display writes to this one
    // file.
    std::string RedirectPath() const { return m_scratch.U8("temp/RoboHelperTemp.html"); }

    ScratchFolder m_scratch;
    CRecordingHelpOpener m_opener;
    QStringList m_alerts;
    tagHELP_ENVIRONMENT m_environment;
};

struct tagLANGUAGE_CASE
{
    const char* language;
    const char* centre; // below the base folder
};

TEST_F(HelpLauncherTest, TheLanguagePicksTheHelpCentre)
{
    // Region suffixes with a hyphen, an underscore or none all resolve to the same language
    // folder.
    const tagLANGUAGE_CASE cases[] = {
        // English uses the English centre even with an "en" folder installed.
        {"en", "/Help/ORVEL_Board_Help_Center.htm"},
        {"en-GB", "/Help/ORVEL_Board_Help_Center.htm"},
        {"de-DE", "/Languages/de.lproj/Help/ORVEL_Board_Help_Center.htm"},
        {"de", "/Languages/de.lproj/Help/ORVEL_Board_Help_Center.htm"},
        {"de_AT", "/Languages/de.lproj/Help/ORVEL_Board_Help_Center.htm"},
        // No French centre: the English one, without a word.
        {"fr-FR", "/Help/ORVEL_Board_Help_Center.htm"},
        {"", "/Help/ORVEL_Board_Help_Center.htm"},
    };
    for (const tagLANGUAGE_CASE& one : cases) {
        m_environment.language = QString::fromLatin1(one.language);
        // The null page gives the centre alone, with no fragment.
        EXPECT_EQ(getHelpFilePath(QString(), m_environment), Base() + QLatin1String(one.centre)) << one.language;
    }
}

TEST_F(HelpLauncherTest, ThePageIsTheFragmentUnencoded)
{
    // The topic follows the "#" exactly as given: slashes, spaces and accented letters are not
    // percent-encoded.
    EXPECT_EQ(getHelpFilePath(QStringLiteral("Vantrica/VQAdding_a_Hyperlink_to_an_Object.htm"), m_environment),
              Base() + QStringLiteral("/Help/ORVEL_Board_Help_Center.htm#Vantrica/VQAdding_a_Hyperlink_to_an_Object.htm"));
    EXPECT_EQ(getHelpFilePath(QStringLiteral("A page é.htm"), m_environment),
              Base() + QStringLiteral("/Help/ORVEL_Board_Help_Center.htm#A page é.htm"));
    // A null page: the centre alone; an empty one still gets its "#".
    EXPECT_FALSE(getHelpFilePath(QString(), m_environment).contains(QLatin1Char('#')));
    // Null and empty pages differ: only the empty one adds the "#".
    EXPECT_TRUE(getHelpFilePath(QStringLiteral(""), m_environment).endsWith(QLatin1Char('#')));
}

TEST_F(HelpLauncherTest, TheRedirectPageIsTheHandWrittenOne)
{
    // The fixture holds the expected page for the address below; an empty read means it is
    // missing, which stops the test.
    const std::string fixture = ReadBytes(VANTRICA_DIALOGS_TEST_DATA "/redirect-page.html");
    ASSERT_FALSE(fixture.empty());
    const QString url = QStringLiteral(
        "/opt/Vantrica Quorvia/share/vantrica/Help/ORVEL_Board_Help_Center.htm#VQInsertingSound.htm");
    const QByteArray bytes = RedirectPageBytes(url);
    EXPECT_EQ(std::string(bytes.constData(), size_t(bytes.size())), fixture);

    // The same bytes reach the file, which the opener gets as a local file.
    m_environment.baseFolder = QStringLiteral("/opt/Vantrica Quorvia/share/vantrica");
    EXPECT_TRUE(DisplayHelp(QStringLiteral("VQInsertingSound.htm"), QStringLiteral("failed"), m_environment));
    EXPECT_EQ(ReadBytes(RedirectPath()), fixture);
    ASSERT_EQ(m_opener.opened.size(), 1u);
    // The opener receives the written file as a local file URL, not the help centre's address
    // itself.
    EXPECT_EQ(m_opener.opened[0], QUrl::fromLocalFile(QString::fromStdString(RedirectPath())));
    EXPECT_TRUE(m_opener.opened[0].isLocalFile());
    EXPECT_TRUE(m_alerts.isEmpty());
}

TEST_F(HelpLauncherTest, AShorterSecondPageLeavesNoRemains)
{
    // A long first address followed by a short second one: stale bytes past the second page's end
    // would show if the file were not truncated.
    m_environment.baseFolder = QStringLiteral("/a/rather/long/folder/name/for/the/first/request");
    ASSERT_TRUE(DisplayHelp(QStringLiteral("Vantrica/VQChanging_Object_Properties.htm"), QString(), m_environment));
    m_environment.baseFolder = QStringLiteral("/b");
    ASSERT_TRUE(DisplayHelp(QStringLiteral("x.htm"), QString(), m_environment));
    const QByteArray expected = RedirectPageBytes(QStringLiteral("/b/Help/ORVEL_Board_Help_Center.htm#x.htm"));
    EXPECT_EQ(ReadBytes(RedirectPath()), std::string(expected.constData(), size_t(expected.size())));
    // Only the page itself is left in the folder.
    EXPECT_EQ(QDir(m_environment.tempFolder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("RoboHelperTemp.html")});
}

TEST_F(HelpLauncherTest, TheAddressStaysInsideItsScriptString)
{
    // The address contains a quote, backslashes, a newline, a carriage return and a closing script
    // tag, each of which must be escaped inside the script string.
    const QString text =
        createJavascript(QStringLiteral("/x\";alert(1);//\\\n\r</script><b>/Help/ORVEL_Board_Help_Center.htm#p"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Seven lines means the newline inside the address did not add a line; it was written as the
    // two characters \n.
    ASSERT_EQ(lines.size(), 7);
    // Each "<" becomes \x3C, so the address cannot close the script element.
    EXPECT_EQ(lines[3], QStringLiteral("document.location=\"/x\\\";alert(1);//\\\\\\n\\r\\x3C/script>\\x3Cb>"
                                       "/Help/ORVEL_Board_Help_Center.htm#p\";"));
    EXPECT_EQ(text.count(QStringLiteral("</script>")), 1);
    // The line starts and ends the string with the only unescaped quotes.
    int unescaped = 0;
    // A quote counts as unescaped when an even number of backslashes, zero included, precede it:
    // \" is escaped, \\" is not.
    for (qsizetype i = 0; i < lines[3].size(); ++i) {
        if (lines[3][i] == QLatin1Char('"')) {
            qsizetype backslashes = 0;
            for (qsizetype j = i - 1; j >= 0 && lines[3][j] == QLatin1Char('\\'); --j)
                ++backslashes;
            if (backslashes % 2 == 0)
                ++unescaped;
        }
    }
    EXPECT_EQ(unescaped, 2);
}

TEST_F(HelpLauncherTest, TheLinesOfTheRedirectPage)
{
    // The exact seven-line page: the script sets document.location to the address, inside an HTML
    // comment.
    EXPECT_EQ(createJavascript(QStringLiteral("u")),
              QStringLiteral("<html>\n<script language=\"Javascript\">\n<!--\ndocument.location=\"u\";\n//-->\n"
                             "</script>\n</html>"));
}

TEST_F(HelpLauncherTest, AFailingOpenerShowsTheCallersTextOrTheDefault)
{
    m_opener.accepts = false;
    // The opener is still called both times; its failure brings the caller's text, or "Failed to
    // launch help" when that text is null.
    EXPECT_FALSE(DisplayHelp(QStringLiteral("VantricaHome.htm"), QStringLiteral("Help could not open."), m_environment));
    EXPECT_FALSE(DisplayHelp(QStringLiteral("VantricaHome.htm"), QString(), m_environment));
    EXPECT_EQ(m_alerts, (QStringList{QStringLiteral("Help could not open."), QStringLiteral("Failed to launch help")}));
    EXPECT_EQ(m_opener.opened.size(), 2u);
}

TEST_F(HelpLauncherTest, AnUnwritableTemporaryFolderShowsTheAlert)
{
    m_environment.tempFolder = QString::fromStdString(m_scratch.U8("no/such/folder"));
    // When the page cannot be written, the opener is never called and the caller's text is the
    // only alert.
    EXPECT_FALSE(DisplayHelp(QStringLiteral("VantricaHome.htm"), QStringLiteral("No help."), m_environment));
    EXPECT_TRUE(m_opener.opened.empty());
    EXPECT_EQ(m_alerts, QStringList{QStringLiteral("No help.")});
}

TEST(HelpEnvironmentTest, TheProgramsOwnWritesIntoThePrivateTemporaryFolder)
{
    const tagHELP_ENVIRONMENT environment = ProgramHelpEnvironment();
    EXPECT_FALSE(environment.tempFolder.isEmpty());
    EXPECT_NE(environment.tempFolder, QStringLiteral("/tmp"));
    // The program's own temporary folder must not be /tmp and must give no read or write access to
    // group or others.
    EXPECT_EQ(QFile::permissions(environment.tempFolder) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                                            QFile::WriteOther),
              QFile::Permissions());
}

} // namespace
