// Crash recovery at start: which folders count as a left document, who is
// asked, and that a second copy of the program recovers nothing.
#include "RecordingAppObjects.h"

#include "app/AppCrashRecovery.h"
#include "libVantricaDocument/CrashRecovery.h"
#include "shell/QtText.h"

#include "TestSupport/PreferenceFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class AppCrashRecoveryTest : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        m_environment.Set("XDG_CACHE_HOME", m_root + "/cache");
        m_base = QStringFromAtl(GetCrashRecoveryBasePath().GetDirectoryPathString());
        ASSERT_TRUE(QDir().mkpath(m_base));
    }

    // A working folder, with a manifest or without.
    QString Folder(const char* name, bool manifest)
    {
        const QString folder = m_base + QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        if (manifest) {
            QFile file(folder + QStringLiteral("/imsmanifest.xml"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        return folder;
    }

    QString m_base;
    CStartupPrompts m_prompts;
};

} // namespace

TEST_F(AppCrashRecoveryTest, OnlyFoldersHoldingAManifestAreFoundInNameOrder)
{
    const QString second = Folder("VQb", true);
    Folder("VQempty", false);
    const QString first = Folder("VQa", true);
    QFile stray(m_base + QStringLiteral("/imsmanifest.xml"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    const CAppCrashRecovery recovery(&m_prompts);
    EXPECT_EQ(recovery.findFolders(), (QStringList{first, second}));
}

TEST_F(AppCrashRecoveryTest, ASecondCopyFindsNothing)
{
    Folder("VQa", true);
    CAppCrashRecovery recovery(&m_prompts);
    recovery.setSoleInstance(false);
    EXPECT_TRUE(recovery.findFolders().isEmpty());
}

TEST_F(AppCrashRecoveryTest, OnlyTheFirstButtonRecovers)
{
    const CAppCrashRecovery recovery(&m_prompts);
    m_prompts.answers = {0, 1, -1};
    EXPECT_EQ(recovery.ask(), 1);
    EXPECT_EQ(recovery.ask(), 0);
    EXPECT_EQ(recovery.ask(), 0);
    ASSERT_EQ(m_prompts.alerts.size(), 3);
    EXPECT_TRUE(m_prompts.alerts[0].endsWith(QStringLiteral("| Yes, recover the files, No")));

    const CAppCrashRecovery unasked(nullptr);
    EXPECT_EQ(unasked.ask(), 0);
}
