#include "docwindow/document/ZRKConverter.h"

#include "docwindow/AppHelp.h"
#include "docwindow/LinkOpener.h"
#include "docwindow/ToolWindow.h"
#include "shell/ConverterProbe.h"
#include "shell/LocalizedWindow.h"
#include "shell/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

ZRKConverter* g_sharedZRKConverter_G = nullptr;

} // namespace

ZRKConverter::ZRKConverter(ILinkOpener* opener, std::function<QWidget*()> parentWindow, const CSettings* settings,
                           QObject* parent)
    : QObject(parent), m_pOpener(opener), m_parentWindow(std::move(parentWindow)), m_pSettings(settings)
{
}

ZRKConverter::~ZRKConverter()
{
    if (g_sharedZRKConverter_G == this)
        g_sharedZRKConverter_G = nullptr;
    delete m_progressWindow.data();
}

ZRKConverter* ZRKConverter::sharedZRKConverter()
{
    return g_sharedZRKConverter_G;
}

void ZRKConverter::setSharedZRKConverter(ZRKConverter* converter)
{
    g_sharedZRKConverter_G = converter;
}

QWidget* ZRKConverter::progressWindow()
{
    if (m_progressWindow != nullptr)
        return m_progressWindow;
    QWidget* window = NewToolWindow(QStringLiteral("conversionProgressWindow"), QStringLiteral("Converting"));
    auto* text = new QLabel(QStringLiteral("Converting a file of an older version of Vantrica..."), window);
    QProgressBar* indicator = NewNamedBar(QStringLiteral("progressIndicator"), window);
    indicator->setRange(0, 0);
    QPushButton* help = NewNamedButton(QStringLiteral("Help"), QStringLiteral("helpButton"), window);
    QPushButton* cancel = NewNamedButton(QStringLiteral("Cancel"), QStringLiteral("cancelButton"), window);
    connect(help, &QPushButton::clicked, this, &ZRKConverter::onHelp);
    connect(cancel, &QPushButton::clicked, this, &ZRKConverter::cancelConversion);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(text);
    layout->addWidget(indicator);
    layout->addLayout(NewButtonRow(cancel, help));
    m_progressWindow = window;
    m_progressIndicator = indicator;
    return window;
}

void ZRKConverter::setupWindow()
{
    QWidget* window = progressWindow();
    TranslateSelf(window);
    // A range of nothing makes the bar move by itself.
    m_progressIndicator->setRange(0, 0);
    ShowModalToolWindow(window, m_parentWindow ? m_parentWindow() : nullptr);
}

void ZRKConverter::closeWindow()
{
    HideToolWindow(m_progressWindow);
}

void ZRKConverter::cancelConversion()
{
    closeWindow();
    if (m_pTask != nullptr)
        m_pTask->Cancel();
}

void ZRKConverter::onHelp()
{
    AppHelp_ShowHelpForPage(m_pOpener, kHelpOlderFiles);
}

bool ZRKConverter::convertZRKToPWL(const QString& source, const QString& destination)
{
    return Convert(source, destination, true);
}

bool ZRKConverter::convertPWLToPWL(const QString& source, const QString& destination)
{
    // ".gallery" is also part of ".galleryitem"; names are matched without
    // regard to case, as the file converter chooses this road.
    return Convert(source, destination, destination.contains(QLatin1String(".gallery"), Qt::CaseInsensitive));
}

bool ZRKConverter::Convert(const QString& source, const QString& destination, bool showWindow)
{
    const CSettings* settings = m_pSettings != nullptr ? m_pSettings : pSettings_G;
    if (settings == nullptr || settings->m_converterPath.IsEmptyPath())
        return false;
    // A file that was there before the run is never the run's to remove.
    const bool destinationExisted = QFileInfo::exists(destination);
    CConverterTask task(settings->m_converterPath, {source, destination}, false);
    if (showWindow)
        setupWindow();
    if (!task.Start()) {
        if (showWindow)
            closeWindow();
        return false;
    }
    CConverterTask* outer = m_pTask;
    m_pTask = &task;
    emit conversionStarted(task.ProcessId());
    const bool ended = task.WaitForEnd(kConversionStep);
    m_pTask = outer;
    if (!ended) {
        // Cancelled: the window went with the cancel, the child with its
        // group; what it had written is not a document.
        if (!destinationExisted)
            QFile::remove(destination);
        return false;
    }
    if (showWindow)
        closeWindow();
    // The program ends with status 0 also when it wrote nothing (an
    // unsupported source), so the destination must be there too.
    const QFileInfo written(destination);
    return task.Succeeded() && written.isFile() && written.size() > 0;
}
