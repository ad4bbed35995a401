// CLoadSaveWindows: the windows every document shares while it loads,
// saves and converts: the progress window, the converter of older
// documents and the media converter, whose windows are modal on the
// current document window. The converters are also the shared ones the
// document code finds on its own. Freed in the reverse order of making.
#pragma once

#include "foundation/WinTypes.h"
#include "libVantricaDocument/PageListInterfaces.h"
#include "shell/NonCopyable.h"

#include <QString>

#include <functional>
#include <memory>

class FileConverterController;
class ILinkOpener;
class ProgressDelegate;
class QWidget;
class ZRKConverter;

class CLoadSaveWindows : private CNonCopyable
{
public:
    // opener: what the converter's help opens with (not owned);
    // currentWindow: the window the converters are modal on, or none.
    CLoadSaveWindows(ILinkOpener* opener, const std::function<QWidget*()>& currentWindow);
    ~CLoadSaveWindows();

    // True when the converter ran to its end.
    bool convertZRKToPWL(const QString& source, const QString& destination);
    bool convertPWLToPWL(const QString& source, const QString& destination);
    // Progress over the progress window. Loading shows the window at once.
    std::unique_ptr<ILoadSaveProgressNotify> createLoadProgress();
    std::unique_ptr<ILoadSaveProgressNotify> createSaveProgress(const QString& title, UINT pages, UINT attachments);

private:
    std::unique_ptr<ProgressDelegate> m_progressWindow;
    std::unique_ptr<ZRKConverter> m_zrkConverter;
    std::unique_ptr<FileConverterController> m_fileConverter;
};
