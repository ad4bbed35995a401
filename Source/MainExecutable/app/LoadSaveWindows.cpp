/*
 * Makes the progress delegate and both converters, registers each converter as the shared one, and
 * forwards conversions and progress windows to them.
 */
#include "app/LoadSaveWindows.h"

#include "docwindow/document/FileConverterController.h"
#include "docwindow/document/ProgressDelegate.h"
#include "docwindow/document/ProgressWnd.h"
#include "docwindow/document/ZRKConverter.h"

CLoadSaveWindows::CLoadSaveWindows(ILinkOpener* opener, const std::function<QWidget*()>& currentWindow)
{
    m_progressWindow = std::make_unique<ProgressDelegate>();
    m_zrkConverter = std::make_unique<ZRKConverter>(opener, currentWindow);
    // The shared registrations point at objects owned here, so they are valid only while this
    // object lives.
    ZRKConverter::setSharedZRKConverter(m_zrkConverter.get());
    m_fileConverter = std::make_unique<FileConverterController>(currentWindow);
    FileConverterController::setSharedFileConverter(m_fileConverter.get());
}

// The members go in the reverse order: the converters before the progress
// window.
CLoadSaveWindows::~CLoadSaveWindows() = default;

bool CLoadSaveWindows::convertZRKToPWL(const QString& source, const QString& destination)
{
    return m_zrkConverter->convertZRKToPWL(source, destination);
}

bool CLoadSaveWindows::convertPWLToPWL(const QString& source, const QString& destination)
{
    return m_zrkConverter->convertPWLToPWL(source, destination);
}

std::unique_ptr<ILoadSaveProgressNotify> CLoadSaveWindows::createLoadProgress()
{
    // Each progress window keeps the delegate owned here, so it must not outlive this object.
    auto progress = std::make_unique<CProgressWnd>(nullptr, m_progressWindow.get());
    progress->Show();
    return progress;
}

std::unique_ptr<ILoadSaveProgressNotify> CLoadSaveWindows::createSaveProgress(const QString& title, UINT pages,
                                                                              UINT attachments)
{
    // Unlike load progress, save progress is returned without being shown.
    return std::make_unique<CProgressWnd>(nullptr, m_progressWindow.get(), title, pages, attachments);
}
