// The shared tool manager: made with the selection tool current and the
// toolbox file in the product folder, its changes passed on, and freed
// with the notifier first.
#include "RecordingAppObjects.h"

#include "app/AppTools.h"
#include "pageengine/ToolManager.h"
#include "shell/QtText.h"

#include "TestSupport/PreferenceFolders.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using ToolsLog = std::vector<std::string>;

class AppToolsTest : public PreferenceFoldersTest
{
protected:
    // The recording factory: its log names each object it deletes, and toolboxPath is the file the
    // test compares with the tools' own toolbox path.
    CRecordingAppObjects m_objects;
    QStringList m_logged;
    // Each (tool, stream) pair the change callback received, in order.
    std::vector<std::pair<TOOL, int>> m_changes;

    // Each line CAppTools logs is kept, so a test can expect that nothing was logged.
    CAppTools::Log Logger()
    {
        return [this](const QString& line) { m_logged.append(line); };
    }
};

} // namespace

TEST_F(AppToolsTest, TheManagerStartsWithTheSelectionToolAndTheToolboxOfTheProductFolder)
{
    CAppTools tools(m_objects, Logger(), nullptr);
    ASSERT_NE(tools.manager(), nullptr);
    // The manager is also published through the global pointer, which free() clears again.
    EXPECT_EQ(pGlobalToolManager_G, tools.manager());
    EXPECT_EQ(tools.manager()->GetCurrentTool(0), TOOL_SELECT);
    const QString path = QStringFromAtl(m_objects.toolboxPath.GetFilePathString());
    // The toolbox file must lie under the product folder's data folder, and its folder must
    // already exist.
    EXPECT_TRUE(path.startsWith(QString::fromStdString(m_root + "/data/"))) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/ToolsMenu.xml")));
    EXPECT_TRUE(QFileInfo(QFileInfo(path).absolutePath()).isDir());
    EXPECT_EQ(tools.toolsMenuFilePath().GetFilePathString(), m_objects.toolboxPath.GetFilePathString());
    EXPECT_TRUE(m_logged.isEmpty());
    tools.free();
}

TEST_F(AppToolsTest, ToolChangesArePassedOnUntilFreed)
{
    CAppTools tools(m_objects, Logger(), [this](TOOL tool, int stream) { m_changes.emplace_back(tool, stream); });
    tools.manager()->SwitchMainTool(TOOL_PEN);
    // A single switch reaches the callback once, for stream 0.
    EXPECT_EQ(m_changes, (std::vector<std::pair<TOOL, int>>{{TOOL_PEN, 0}}));

    // Clearing the log leaves only free()'s deletions, so their order can be checked: notifier
    // first, then manager.
    m_objects.log.clear();
    tools.free();
    EXPECT_EQ(m_objects.log, (ToolsLog{"delete tool-change notifier", "delete tool manager"}));
    EXPECT_EQ(tools.manager(), nullptr);
    EXPECT_EQ(pGlobalToolManager_G, nullptr);
}
