// What the About box tells of the build: the given version and date or the
// build's own, the beta rule and the mail address that follows from it.
#include "dialogs/AboutBuildInfo.h"

#include <gtest/gtest.h>

TEST(AboutBuildInfoTest, GivenTextsWinOverTheBuildsOwn)
{
    const CAboutBuildInfo given(QStringLiteral("9.9"), QStringLiteral("2001-02-03"));
    EXPECT_EQ(given.Version(), QStringLiteral("9.9"));
    EXPECT_EQ(given.Date(), QStringLiteral("2001-02-03"));
    const CAboutBuildInfo own{QString(), QString()};
    EXPECT_EQ(own.Version(), CAboutBuildInfo::BuildVersion());
    EXPECT_EQ(own.Date(), CAboutBuildInfo::BuildDate());
}

TEST(AboutBuildInfoTest, ABetaNamesTheBetaProgrammesAddress)
{
    struct Case
    {
        const char* version;
        bool beta;
    };
    const Case cases[] = {{"2.1.0", false}, {"2.1.0beta3", true}, {"2.1.0-Beta", false}, {"BETA", false},
                          {"beta", true}};
    for (const Case& c : cases) {
        const CAboutBuildInfo build(QString::fromLatin1(c.version), QStringLiteral("2026-01-01"));
        EXPECT_EQ(build.IsBeta(), c.beta) << c.version;
        EXPECT_EQ(build.MailAddress(), c.beta ? CAboutBuildInfo::BetaMailAddress()
                                              : CAboutBuildInfo::SupportMailAddress())
            << c.version;
    }
    EXPECT_NE(CAboutBuildInfo::BetaMailAddress(), CAboutBuildInfo::SupportMailAddress());
}
