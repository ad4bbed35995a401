// The About box: its tabs and texts, the version line, the beta rule (the
// word "beta" in its own case only), the title font that shrinks until the
// name fits on every tab, the text files of the resource folder (a missing
// one leaves its tab empty), and the links, of which one that cannot be
// opened is told in an alert.
#include "dialogs/AboutDialogController.h"
#include "LinkDialogDoubles.h"

#include "TestSupport/ScratchFolder.h"
#include "dialogs/HelpLauncher.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Test double for the link opener: records each URL as text, in call order, and returns answer, so
// a test can make opening fail.
class CRecordingAboutOpener : public IHelpOpener
{
public:
    bool OpenUrl(const QUrl& url) override
    {
        opened.push_back(url.toString().toStdString());
        return answer;
    }
    std::vector<std::string> opened;
    bool answer = true;
};

// Each test gets a scratch folder as the resource folder, the recording opener and the recording
// prompts.
class AboutDialogControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_scratch.IsReady()); }

    // Writes one text file into the resource folder; a file never written stands for a missing
    // resource.
    void WriteResource(const char* name, const QByteArray& text)
    {
        QFile file(QString::fromStdString(m_scratch.Path()) + QLatin1Char('/') + QLatin1String(name));
        // The ASSERT ends only this helper on failure, not the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Builds a controller wired to the doubles with a fixed build date, sets its texts, and
    // activates it so window() is shown on return. The name parameter lets the title-font tests
    // vary the product name.
    std::unique_ptr<AboutDialogController> Make(const QString& version, const QString& name = QStringLiteral("Vantrica"))
    {
        tagABOUT_BOX_SERVICES services;
        services.opener = &m_opener;
        services.prompts = &m_prompts;
        services.version = version;
        // Fixed so the version line can be compared exactly, as in "Version 2.1.0 2026-12-16".
        services.buildDate = QStringLiteral("2026-12-16");
        services.resourceFolder = QString::fromStdString(m_scratch.Path());
        auto about = std::make_unique<AboutDialogController>(services);
        about->setStrings(QStringLiteral("About Vantrica"), name, QStringLiteral("For whiteboards."),
                          QStringLiteral("Copyright ORVEL."), QStringLiteral("A trademark."));
        about->activateAboutBox();
        return about;
    }

    ScratchFolder m_scratch;
    CRecordingAboutOpener m_opener;
    CRecordingPrompts m_prompts;
};

TEST_F(AboutDialogControllerTest, TheWindowShowsTheTabsTextsAndVersionLine)
{
    WriteResource("License.txt", "The licence.\n");
    WriteResource("IntellectualProperty.txt", "The trademarks.\n");
    const auto about = Make(QStringLiteral("2.1.0"));
    QDialog* window = about->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("About Vantrica"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_EQ(about->window()->tabView()->count(), 4);
    EXPECT_EQ(about->window()->tabView()->tabText(0), QStringLiteral("Description"));
    EXPECT_EQ(about->window()->tabView()->tabText(1), QStringLiteral("License"));
    EXPECT_EQ(about->window()->tabView()->tabText(2), QStringLiteral("Intellectual Property"));
    EXPECT_EQ(about->window()->tabView()->tabText(3), QStringLiteral("Technical Support"));
    EXPECT_EQ(about->window()->tabView()->currentIndex(), 0);
    // The title label is checked on the first three tabs only.
    for (int tab = 0; tab < 3; tab++)
        EXPECT_EQ(about->window()->titleText(tab)->text(), QStringLiteral("Vantrica"));
    EXPECT_EQ(about->window()->descriptionText()->text(), QStringLiteral("For whiteboards."));
    EXPECT_EQ(about->window()->copyrightText()->text(), QStringLiteral("Copyright ORVEL."));
    EXPECT_EQ(about->window()->supportText()->text(), QStringLiteral("Version 2.1.0 2026-12-16"));
    EXPECT_EQ(about->window()->textView()->toPlainText(), QStringLiteral("The licence.\n"));
    // The licence text uses the same font as the support text.
    EXPECT_EQ(about->window()->textView()->font(), about->window()->supportText()->font());
    EXPECT_EQ(about->window()->propertyText()->toPlainText(), QStringLiteral("The trademarks.\n"));
    EXPECT_EQ(about->window()->mailBtn()->text(), CAboutBuildInfo::SupportMailAddress());
    EXPECT_EQ(about->window()->websiteBtn()->text(), CAboutBuildInfo::SupportWebAddress());
    EXPECT_TRUE(about->window()->mailBtn()->font().underline());
    EXPECT_EQ(about->window()->mailBtn()->cursor().shape(), Qt::PointingHandCursor);

    // Closing hides the same window, which the next activation shows again.
    about->onOK();
    EXPECT_FALSE(window->isVisible());
    about->activateAboutBox();
    EXPECT_EQ(about->window(), window);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AboutDialogControllerTest, AMissingTextFileLeavesItsTabEmpty)
{
    WriteResource("License.txt", "Only the licence.");
    const auto about = Make(QStringLiteral("2.1.0"));
    EXPECT_EQ(about->window()->textView()->toPlainText(), QStringLiteral("Only the licence."));
    // IntellectualProperty.txt was not written: its tab is empty, and no alert or failure results.
    EXPECT_TRUE(about->window()->propertyText()->toPlainText().isEmpty());
    EXPECT_EQ(about->returnPathForFile(QStringLiteral("License.txt")),
              QString::fromStdString(m_scratch.Path()) + QStringLiteral("/License.txt"));
}

struct tagBETA_CASE
{
    const char* version;
    bool beta;
};

TEST_F(AboutDialogControllerTest, OnlyTheLowerCaseWordMakesABetaBuild)
{
    // Only the lower-case word counts: "2.1.0 Beta" and "2.1.0-BETA" are not betas.
    const tagBETA_CASE cases[] = {
        {"2.1.0", false}, {"2.1.0beta3", true}, {"2.1.0 Beta", false}, {"2.1.0-BETA", false}, {"beta", true},
    };
    for (const tagBETA_CASE& row : cases) {
        const auto about = Make(QString::fromLatin1(row.version));
        EXPECT_EQ(about->buildInfo().IsBeta(), row.beta) << row.version;
        // A beta hides the website link and phone number, and shows the beta e-mail label instead.
        EXPECT_EQ(about->window()->websiteBtn()->isHidden(), row.beta) << row.version;
        EXPECT_EQ(about->window()->phoneNumber()->isHidden(), row.beta) << row.version;
        EXPECT_EQ(about->window()->betaEmailText()->isHidden(), !row.beta) << row.version;
        EXPECT_EQ(about->window()->mailBtn()->text(), row.beta ? CAboutBuildInfo::BetaMailAddress()
                                                     : CAboutBuildInfo::SupportMailAddress())
            << row.version;
    }
}

TEST_F(AboutDialogControllerTest, ABetaBuildMovesTheMailLinkBehindItsLabel)
{
    const auto about = Make(QStringLiteral("3.0beta1"));
    EXPECT_EQ(about->window()->betaEmailText()->text(), QStringLiteral("E-mail: ") + CAboutBuildInfo::BetaMailAddress());
    const QRect label = about->window()->betaEmailText()->geometry();
    // The mail link sits directly after the label, on the same line: at x = label.x + label.width.
    EXPECT_EQ(about->window()->mailBtn()->pos(), QPoint(label.x() + label.width(), label.y()));
    // The link opens as a mailto: URL with the beta address.
    about->mailBtnClick();
    EXPECT_EQ(m_opener.opened, (std::vector<std::string>{"mailto:" + CAboutBuildInfo::BetaMailAddress().toStdString()}));
}

TEST_F(AboutDialogControllerTest, ALongNameShrinksTheTitleFontOnEveryTabUntilItFits)
{
    // A name that fits keeps the largest size.
    const auto shortName = Make(QStringLiteral("2.1.0"), QStringLiteral("Vantrica"));
    EXPECT_EQ(shortName->window()->titleText(0)->font().pointSize(), AboutBoxWindow::kLargestTitleSize);

    const QString name = QStringLiteral("Vantrica Quorvia Lesson Studio Pro");
    const auto about = Make(QStringLiteral("2.1.0"), name);
    const QFont font = about->window()->titleText(0)->font();
    EXPECT_LT(font.pointSize(), AboutBoxWindow::kLargestTitleSize);
    EXPECT_GT(font.pointSize(), AboutBoxWindow::kSmallestTitleSize);
    // The room is the label's width less kTitleMargin. The chosen size fits in it and one point
    // more does not, so it is the largest size that fits.
    const qreal room = about->window()->titleText(0)->width() - AboutBoxWindow::kTitleMargin;
    EXPECT_LT(QFontMetricsF(font).horizontalAdvance(name), room);
    // The largest size that fits: one point more does not.
    QFont larger = font;
    larger.setPointSize(font.pointSize() + 1);
    EXPECT_GE(QFontMetricsF(larger).horizontalAdvance(name), room);
    // Tabs 1 and 2 use the same shrunken font as tab 0.
    for (int tab = 1; tab < 3; tab++)
        EXPECT_EQ(about->window()->titleText(tab)->font(), font) << tab;

    // A name that never fits stops at the lower bound.
    const auto endless = Make(QStringLiteral("2.1.0"), QString(400, QLatin1Char('W')));
    EXPECT_EQ(endless->window()->titleText(2)->font().pointSize(), AboutBoxWindow::kSmallestTitleSize);
}

TEST_F(AboutDialogControllerTest, TheLinksOpenAndOneThatCannotBeOpenedIsTold)
{
    const auto about = Make(QStringLiteral("2.1.0"));
    about->window()->websiteBtn()->click();
    about->window()->mailBtn()->click();
    // The opener sees the links in click order.
    EXPECT_EQ(m_opener.opened,
              (std::vector<std::string>{CAboutBuildInfo::SupportWebAddress().toStdString(),
                                        "mailto:" + CAboutBuildInfo::SupportMailAddress().toStdString()}));
    EXPECT_TRUE(m_prompts.alerts.empty());

    // With a failing opener, performOpenURL returns false and raises one alert naming the URL.
    m_opener.answer = false;
    EXPECT_FALSE(about->performOpenURL(QStringLiteral("https://example.invalid/")));
    ASSERT_EQ(m_prompts.alerts.size(), 1u);
    EXPECT_TRUE(m_prompts.alerts[0].message.contains(QStringLiteral("https://example.invalid/")));
    about->window()->websiteBtn()->click();
    // A button click that fails to open also raises an alert.
    EXPECT_EQ(m_prompts.alerts.size(), 2u);
}

TEST_F(AboutDialogControllerTest, TheBuildsOwnVersionAndDateAreCompiledIn)
{
    // A controller built without services reports the compiled version and date, and the date must
    // parse as an ISO date.
    const AboutDialogController about;
    EXPECT_FALSE(about.buildInfo().Version().isEmpty());
    EXPECT_EQ(about.buildInfo().Version(), CAboutBuildInfo::BuildVersion());
    EXPECT_EQ(about.buildInfo().Date(), CAboutBuildInfo::BuildDate());
    EXPECT_TRUE(QDate::fromString(about.buildInfo().Date(), Qt::ISODate).isValid()) << about.buildInfo().Date().toStdString();
}

} // namespace
