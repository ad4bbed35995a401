// Crash recovery at start: which folders count as a left document, who is
// asked, and that a second copy of the program recovers nothing. The
// start-up against a real program holding its lesson is in
// AppControllerTest.
#include "RecordingAppObjects.h"

#include "app/AppCrashRecovery.h"
#include "Base/FolderHold.h"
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

    // A working folder, with a manifest or without, as a program left it:
    // held once and let go (by a crash), or never held when asked.
    QString Folder(const char* name, bool manifest, bool held = true)
    {
        const QString folder = m_base + QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        if (manifest) {
            QFile file(folder + QStringLiteral("/imsmanifest.xml"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        PlatformFiles::CFolderHold hold;
        if (held)
            EXPECT_EQ(hold.Take(folder.toStdString(), PlatformFiles::CFolderHold::eWait::DontWait), 0);
        return folder;
    }

    QString m_base;
    CStartupPrompts m_prompts;
};

} // namespace

TEST_F(AppCrashRecoveryTest, OnlyFoldersLeftWithAManifestAreFoundInNameOrder)
{
    const QString second = Folder("VQb", true);
    const QString empty = Folder("VQempty", false);
    const QString first = Folder("VQa", true);
    // A folder never held may be one another program is making right now.
    const QString unheld = Folder("VQbeingMade", true, false);
    QFile stray(m_base + QStringLiteral("/imsmanifest.xml"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    const CAppCrashRecovery recovery(&m_prompts);
    EXPECT_EQ(recovery.findFolders(), (QStringList{first, second}));
    EXPECT_FALSE(QDir(empty).exists()) << "a folder left without a document is removed";
    EXPECT_TRUE(QDir(unheld).exists());
}

TEST_F(AppCrashRecoveryTest, AFolderInUseIsNeitherFoundNorRemoved)
{
    const QString open = Folder("VQopen", true);
    const QString blank = Folder("VQblank", false);
    PlatformFiles::CFolderHold openHold;
    PlatformFiles::CFolderHold blankHold;
    ASSERT_EQ(openHold.Take(open.toStdString(), PlatformFiles::CFolderHold::eWait::DontWait), 0);
    ASSERT_EQ(blankHold.Take(blank.toStdString(), PlatformFiles::CFolderHold::eWait::DontWait), 0);
    const CAppCrashRecovery recovery(&m_prompts);
    EXPECT_TRUE(recovery.findFolders().isEmpty());
    EXPECT_TRUE(QDir(blank).exists());
    openHold.Release();
    EXPECT_EQ(recovery.findFolders(), QStringList{open});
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
