// The loadable module's side of the web view: the table of its entry
// points. Everything else it calls outside the web view the program itself
// provides, so that the module brings no second copy of the program's
// objects (and of their global state).
#include "pageview/webview/WebViewModule.h"

#include "pageview/webview/WebkitContainerImpl.h"

namespace {

IWebkitInterface* MakeContainer(IFlashParent* container)
{
    return CanStartWebEngine() ? new WebkitContainerImpl(container) : nullptr;
}

bool ReadPluginDescription(const QString* prelude, CAtlString* description)
{
    const std::optional<CAtlString> read = ReadFlashPluginDescription(prelude != nullptr ? *prelude : QString());
    if (!read)
        return false;
    *description = *read;
    return true;
}

constexpr tagWEBVIEW_MODULE kEntries{&MakeContainer, &ReadPluginDescription};

} // namespace

extern "C" __attribute__((visibility("default"))) const tagWEBVIEW_MODULE* VantricaWebViewModule();

extern "C" const tagWEBVIEW_MODULE* VantricaWebViewModule()
{
    return &kEntries;
}
