/*
 * Routes each conversion by the destination's lower-cased suffix. Document and gallery targets go
 * to the converter program; every other target goes to a transcoder child process chosen from the
 * settings. The transcoder run and the importing dialog are linked both ways: the task's progress
 * moves the dialog's bar, and the dialog's sessionEnded signal cancels the task. Any dependency
 * not given to the constructor is looked up from the shared instance each time it is needed.
 */
#include "docwindow/document/FileConverter.h"

#include "docwindow/document/FileConverterController.h"
#include "docwindow/document/ZRKConverter.h"
#include "shell/ConverterProbe.h"
#include "shell/Localization.h"
#include "shell/QtText.h"
#include "shell/Settings.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The destinations that the converter program makes.
bool IsDocumentTarget(const QString& extension)
{
    // The suffix arrives lower-cased and without its dot, so "Deck.VANTRICA" matches "vantrica".
    return extension == QLatin1String("gallery") || extension == QLatin1String("galleryitem") ||
           extension == QLatin1String("vantrica");
}

QString ConverterFailure(const char* key)
{
    // The message's %s is filled with the translated converter name.
    return GetTranslatedFormat(key, {GetTranslatedNSString("Video and Sound Converter")});
}

} // namespace

CFileConverter::CFileConverter(FileConverterController* dialogs, ZRKConverter* documents, const CSettings* settings)
    : m_pDialogs(dialogs), m_pDocuments(documents), m_pSettings(settings)
{
}

FileConverterController* CFileConverter::Dialogs() const
{
    return m_pDialogs != nullptr ? m_pDialogs : FileConverterController::sharedFileConverter();
}

const CSettings* CFileConverter::Settings() const
{
    return m_pSettings != nullptr ? m_pSettings : pSettings_G;
}

bool CFileConverter::ConvertFile(const COrvelFilePath& source, const COrvelFilePath& destination)
{
    const QString target = QStringFromAtl(destination);
    const QString extension = QFileInfo(target).suffix().toLower();
    if (IsDocumentTarget(extension)) {
        // Document targets never show the importing dialog. The converter program's answer is the
        // whole result, and the result is false when no converter exists.
        ZRKConverter* documents = m_pDocuments != nullptr ? m_pDocuments : ZRKConverter::sharedZRKConverter();
        return documents != nullptr && documents->convertPWLToPWL(QStringFromAtl(source), target);
    }
    FileConverterController* dialogs = Dialogs();
    const CSettings* settings = Settings();
    if (dialogs == nullptr)
        return false;
    dialogs->showDialog();
    COrvelFilePath transcoder;
    // Only an "mp3" suffix picks the audio transcoder; "clip.MP3" lowercases to "mp3". With no
    // settings, the transcoder path stays empty and the task is still built with it.
    if (settings != nullptr)
        transcoder = extension == QLatin1String("mp3") ? settings->m_audioTranscoderPath
                                                       : settings->m_movieTranscoderPath;
    // Recorded before the run, so a cancelled run removes only a file the transcoder created,
    // never one that was there before.
    const bool destinationExisted = QFileInfo::exists(target);
    CConverterTask task(transcoder, {QStringFromAtl(source), target, QStringLiteral("-c"), QStringLiteral("0")}, true);
    // A child that cannot be started is reported as a transcoder missing from the install folder.
    if (!task.Start()) {
        dialogs->endDialog();
        dialogs->showFailedDialog(
            ConverterFailure("Vantrica was unable to convert some files.  The %s is missing from the Vantrica install folder."));
        return false;
    }
    QObject::connect(&task, &CConverterTask::progress, dialogs, &FileConverterController::updateProgress);
    QObject::connect(dialogs, &FileConverterController::sessionEnded, &task, &CConverterTask::Cancel);
    // This covers a session already ended before the connection above existed, which the
    // sessionEnded signal would not reach.
    if (!dialogs->tickDialog())
        task.Cancel();
    if (!task.WaitForEnd(kConversionStep)) {
        // The session was ended from the dialog: no failure to tell, and
        // what the transcoder had written is of no use.
        if (!destinationExisted)
            QFile::remove(target);
        return false;
    }
    dialogs->endDialog();
    const QFileInfo written(target);
    // A transcoder that ends with success but leaves a destination that is missing, not a regular
    // file, or zero bytes long still counts as a failure.
    if (task.Succeeded() && written.isFile() && written.size() > 0)
        return true;
    dialogs->showFailedDialog(ConverterFailure("Vantrica was unable to convert some files.  The %s failed."));
    return false;
}

HRESULT CFileConverter::ShowUnsupportedConversionDialog()
{
    if (FileConverterController* dialogs = Dialogs())
        dialogs->showFailedDialog(GetTranslatedNSString(
            "Some of the media files you tried to import are not supported within the whiteboard page.  These "
            "files have been added to the attachments tab."));
    // Answers S_OK whether or not a dialog existed to show the message.
    return S_OK;
}

bool CFileConverter::DoesConverterSupportCodec(const COrvelFilePath& transcoder, LONG codec) const
{
    // The global scope operator makes this call reach the free function of the same name rather
    // than this member.
    return ::DoesConverterSupportCodec(transcoder, codec);
}
