#include "app/WebViewLoader.h"

#include "activecontent/WebkitInterface.h"
#include "activecontent/WebkitPluginContainer.h"
#include "foundation/Check.h"
#include "pageview/webview/WebViewModule.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>

#include <dlfcn.h>

#include <optional>
#include <utility>

// Qt's own: the context every OpenGL context of the process shares with.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// The browser engine draws through a context shared with the program's.
// Linked into the program it makes that context before the application
// object (the attribute Qt::AA_ShareOpenGLContexts); loaded later, it finds
// the one made here. Made only now: on a machine without a graphics
// processor the context's renderer starts a thread per processor.
void ProvideSharedContext()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr ||
        qt_gl_global_share_context() != nullptr)
        return;
    // Lives as long as the process, as the engine's own would.
    auto* context = new QOpenGLContext;
    IgnoreResult(context->create(), "the engine draws without a shared context where none can be made");
    qt_gl_set_global_share_context(context);
}

} // namespace

QString CWebViewLoader::DefaultModulePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/vantrica/vantrica_webview.so");
}

CWebViewLoader& CWebViewLoader::Program()
{
    static CWebViewLoader loader(DefaultModulePath());
    return loader;
}

const tagWEBVIEW_MODULE* CWebViewLoader::Module()
{
    if (m_bTried)
        return m_entries;
    m_bTried = true;
    ProvideSharedContext();
    // Never closed: the engine cannot be unloaded once it has started.
    // Local, so that nothing else binds to the module's symbols.
    void* handle = ::dlopen(m_path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        qWarning("Hosted content has no web view: %s", ::dlerror());
        return nullptr;
    }
    auto entry = reinterpret_cast<WebViewModuleEntry>(::dlsym(handle, kWebViewModuleEntry));
    if (entry == nullptr) {
        qWarning("Hosted content has no web view: %s has no %s", qUtf8Printable(m_path), kWebViewModuleEntry);
        return nullptr;
    }
    m_entries = entry();
    return m_entries;
}

void InstallWebViewModuleHooks()
{
    IgnoreResult(SetWebkitContainerMaker([](IFlashParent* container) -> IWebkitInterface* {
                     const tagWEBVIEW_MODULE* module = CWebViewLoader::Program().Module();
                     return module != nullptr ? module->makeContainer(container) : nullptr;
                 }),
                 "the program installs its maker once");
    IgnoreResult(CWebkitContainerVersionCheck::SetDescriptionSource([]() -> std::optional<CAtlString> {
                     const tagWEBVIEW_MODULE* module = CWebViewLoader::Program().Module();
                     CAtlString description;
                     if (module == nullptr || !module->readPluginDescription(nullptr, &description))
                         return std::nullopt;
                     return description;
                 }),
                 "the program installs its source once");
    InstallWebkitPluginContainers();
}
