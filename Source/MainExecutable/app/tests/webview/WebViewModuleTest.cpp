// The web view's module as the program loads it: nothing of the browser
// engine is in the process until hosted content first needs it, and the
// engine loaded then runs pages. A program of its own, because loading the
// engine cannot be undone within a process.
#include "app/WebViewLoader.h"

#include "activecontent/WebkitInterface.h"
#include "activecontent/WebkitPluginContainer.h"
#include "foundation/Check.h"
#include "pageview/webview/WebViewModule.h"
#include "pageview/webview/tests/EngineTestSetup.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

bool EngineIsMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

std::string Utf8Of(const CAtlString& text)
{
    return QString::fromUtf16(text.GetString(), text.GetLength()).toStdString();
}

} // namespace

// Runs first: the process has not loaded the engine yet.
TEST(WebViewModule, TheEngineIsLoadedByTheFirstHostedContentAndRunsPages)
{
    CWebViewLoader& loader = CWebViewLoader::Program();
    loader.SetPath(QStringLiteral(VANTRICA_WEBVIEW_MODULE));
    InstallWebViewModuleHooks();
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_FALSE(EngineIsMapped());

    // The plug-in check of the first movie loads it.
    EXPECT_FALSE(IsProperVersionOfFlashInstalledForWebkit(1));
    ASSERT_TRUE(loader.IsLoaded());
    EXPECT_TRUE(EngineIsMapped());

    // The engine loaded late still runs a page's scripts.
    const QString fakeList = QStringLiteral(
        "Object.defineProperty(navigator, 'plugins', { get: function () {"
        " return { 'Shockwave Flash': { description: 'Shockwave Flash 10.0 r22' } }; } });");
    CAtlString description;
    ASSERT_TRUE(loader.Module()->readPluginDescription(&fakeList, &description));
    EXPECT_EQ(Utf8Of(description), "Shockwave Flash 10.0 r22");

    // And makes movies' web-view sides.
    std::unique_ptr<IWebkitInterface> side(loader.Module()->makeContainer(nullptr));
    EXPECT_NE(side, nullptr);
    IgnoreResult(SetWebkitContainerMaker(nullptr), "the hooks go with the test");
    CWebkitContainerVersionCheck::SetDescriptionSource(nullptr);
}

TEST(WebViewModule, AModuleThatCannotBeLoadedGivesNoWebViewAndIsNotTriedAgain)
{
    const QString missing = QStringLiteral("/nonexistent/vantrica_webview.so");
    CWebViewLoader loader(missing);
    EXPECT_EQ(loader.Module(), nullptr);
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ(loader.Module(), nullptr);
}
