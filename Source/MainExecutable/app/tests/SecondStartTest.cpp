// A second start of the program hands its documents to the copy that is
// running (played here by the test, listening in a private runtime folder)
// and ends at once.
#include "shell/FileOpenHandoff.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(SecondStart, HandsItsFileToTheFirstAndExits)
{
    ScratchFolder runtime;
    ASSERT_TRUE(runtime.IsReady());
    EnvironmentGuard environment;
    // The same XDG_RUNTIME_DIR is used for this listener and for the second process, so both work
    // in the scratch folder.
    environment.Set("XDG_RUNTIME_DIR", runtime.Path());
    // Only connections from this test's effective user are to be taken.
    std::unique_ptr<CFileOpenHandoff> first = CFileOpenHandoff::Listen(CFileOpenHandoff::DefaultSocketPath(), ::geteuid());
    ASSERT_NE(first, nullptr);
    QSignalSpy received(first.get(), &CFileOpenHandoff::filesReceived);

    QProcess second;
    QProcessEnvironment secondEnvironment = QProcessEnvironment::systemEnvironment();
    secondEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.Path()));
    // The offscreen platform lets the second process start without a display.
    secondEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(secondEnvironment);
    // The relative file name resolves against this folder, which gives the absolute path expected
    // below.
    second.setWorkingDirectory(QString::fromStdString(runtime.Path()));
    second.start(QStringLiteral(VANTRICA_PROGRAM), {QStringLiteral("Lesson.vantrica")});
    ASSERT_TRUE(second.waitForStarted(5000));
    const bool ended = QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000);
    // On a timeout, the process is killed before the assertion fails, so no copy is left running.
    if (!ended) {
        second.kill();
        second.waitForFinished(2000);
    }
    ASSERT_TRUE(ended) << "the second start kept running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The signal may already have arrived while qWaitFor ran the event loop; otherwise this waits
    // up to two seconds more.
    ASSERT_TRUE(received.count() == 1 || received.wait(2000));
    EXPECT_EQ(received.at(0).at(0).toStringList(),
              QStringList{QDir(QString::fromStdString(runtime.Path())).absoluteFilePath(QStringLiteral("Lesson.vantrica"))});
}

} // namespace
