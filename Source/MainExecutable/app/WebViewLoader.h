// The program's hooks for hosted content's web view, which load the web
// view's module (and with it Qt WebEngine) on first use: the first movie
// that needs a player, or the first plug-in check. Until then the engine's
// libraries are not mapped and none of its threads run. Loading happens
// once; a module that cannot be loaded leaves every movie with the
// no-player picture, as a build without the web view does.
#pragma once

#include <QString>

struct tagWEBVIEW_MODULE;

class CWebViewLoader
{
public:
    // The module beside the program: <program folder>/../lib/vantrica.
    static QString DefaultModulePath();

    // The loader the hooks use (DefaultModulePath until set).
    static CWebViewLoader& Program();

    explicit CWebViewLoader(QString path) : m_path(std::move(path)) {}

    // Loads the module on the first call; null when it cannot be loaded.
    const tagWEBVIEW_MODULE* Module();
    bool IsLoaded() const { return m_entries != nullptr; }
    // Another module, for tests; only before the first load.
    void SetPath(const QString& path) { m_path = path; }

private:
    QString m_path;
    bool m_bTried = false;
    const tagWEBVIEW_MODULE* m_entries = nullptr;
};

// Installs the hooks (the container maker and the plug-in check's source)
// that reach the web view through the program's loader; the program calls
// it once at start, and nothing is loaded then.
void InstallWebViewModuleHooks();
