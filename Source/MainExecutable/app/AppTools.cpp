#include "app/AppTools.h"

#include "drawing/KXImage.h"
#include "foundation/PreferenceStore.h"
#include "pageengine/CurrentToolChangedNotifier.h"
#include "pageengine/ToolManager.h"
#include "pageview/PlatformServicesForLibraries.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The product's folder of the user's own files, under which the toolbox
// file lives.
constexpr char16_t kProductPreferenceName[] = u"ORVEL Vantrica Quorvia";

} // namespace

CAppTools::CAppTools(IAppObjectFactory& factory, Log log, std::function<void(TOOL, int)> changed)
    : m_log(std::move(log))
{
    CAtlMap<int, CAtlString> names;
    names.SetAt(TOOL_PEN, GetTranslatedString("Pen Tool"));
    names.SetAt(TOOL_HIGHLIGHTER, GetTranslatedString("Highlighter Tool"));
    names.SetAt(TOOL_CREATIVE_PEN, GetTranslatedString("Creative Pen Tool"));
    names.SetAt(TOOL_TEXT, GetTranslatedString("Text Tool"));
    names.SetAt(TOOL_CONNECTOR, GetTranslatedString("Connector Tool"));
    names.SetAt(TOOL_SHAPE, GetTranslatedString("Shape Tool"));
    names.SetAt(TOOL_ERASER, GetTranslatedString("Eraser Tool"));
    CAtlString customise = GetTranslatedString("Customize...");

    // The menu pictures of the three eraser sizes, which the tool manager
    // takes over; a picture the installation lacks leaves its item bare.
    CAtlArray<KXBitmap*> erasers;
    for (const char* name : {"erasersmall", "erasermid", "eraserlarge"})
        erasers.Add(CPlatformServicesForLibraries::CreateImageResource(
            CPlatformServicesForLibraries::LoadResourcePicture(name)));
    // The pens' and highlighters' picture, one copy each, kept here for as
    // long as the tool manager lives.
    m_penMenuImage.reset(CPlatformServicesForLibraries::CreateImageResource(
        CPlatformServicesForLibraries::LoadResourcePicture("Toolbar_Pen_16x16")));
    m_hilighterMenuImage.reset(CPlatformServicesForLibraries::CreateImageResource(
        CPlatformServicesForLibraries::LoadResourcePicture("Toolbar_Pen_16x16")));

    COrvelFilePath toolbox = toolsMenuFilePath();
    if (toolbox.IsEmptyPath())
        trace(QStringLiteral("The ToolsMenu.xml path cannot be found; therefore, your tool customizations won't be "
                             "loaded nor saved"));

    m_manager = factory.CreateToolManager(toolbox, names, customise, m_penMenuImage.get(), m_hilighterMenuImage.get(),
                                          erasers);
    pGlobalToolManager_G = m_manager.get();
    if (m_manager != nullptr)
        m_manager->SwitchMainTool(TOOL_SELECT);

    m_notifier = factory.CreateCurrentToolChangedNotifier(std::move(changed));
    if (m_manager != nullptr)
        m_manager->SetObservers(m_notifier.get());
}

CAppTools::~CAppTools() = default;

void CAppTools::trace(const QString& line) const
{
    if (m_log)
        m_log(line);
    else
        qWarning("%s", qUtf8Printable(line));
}

COrvelFilePath CAppTools::toolsMenuFilePath() const
{
    const QString folder = QStringFromAtl(GetPreferenceApplicationPath(CAtlString(kProductPreferenceName)));
    if (!QDir::isAbsolutePath(folder))
        return COrvelFilePath();
    // Each missing folder from the root down is made in turn, so that the
    // one that cannot be made is the one reported.
    QString prefix;
    const QStringList parts = QDir::cleanPath(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        prefix += QLatin1Char('/') + part;
        if (QFileInfo(prefix).isDir())
            continue;
        if (!QDir().mkdir(prefix)) {
            trace(QStringLiteral("Cannot create the directory at %1").arg(prefix));
            return COrvelFilePath();
        }
    }
    return COrvelFilePath(AtlStringFromQ(prefix + QStringLiteral("/ToolsMenu.xml")));
}

void CAppTools::free()
{
    if (m_manager != nullptr)
        m_manager->SetObservers(nullptr);
    m_notifier.reset();
    m_manager.reset();
    pGlobalToolManager_G = nullptr;
}
