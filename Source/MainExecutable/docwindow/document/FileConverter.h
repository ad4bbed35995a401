// CFileConverter: the main program's media and document file converter. A
// sound or video file goes through a transcoder that ships with the program
// (AudioTranscoder for an ".mp3" destination, MovieTranscoder for any other
// media destination), run under the importing dialog whose bar follows the
// transcoder's progress; an older document or gallery file goes through the
// converter program (ZRKConverter). Failures of a transcoder are told in the
// failure dialog. It keeps no state of its own: callers make one where they
// need it. Main thread only.
#pragma once

#include "pageengine/IFileConverter.h"

#include <chrono>

class CSettings;
class FileConverterController;
class ZRKConverter;

class CFileConverter : public IFileConverter
{
public:
    // How often the wait looks at the transcoder and the dialog.
    static constexpr std::chrono::milliseconds kConversionStep{100};

    // Each dependency left out is the application's shared one.
    explicit CFileConverter(FileConverterController* dialogs = nullptr, ZRKConverter* documents = nullptr,
                            const CSettings* settings = nullptr);

    // True only when the child ended with status 0 and the destination
    // exists and is not empty. A run cancelled from the importing dialog
    // answers false with no failure dialog, its child ended with
    // everything it started and its partial destination removed.
    bool ConvertFile(const COrvelFilePath& source, const COrvelFilePath& destination) override;
    HRESULT ShowUnsupportedConversionDialog() override;
    // The probe of the application settings (shell/ConverterProbe).
    bool DoesConverterSupportCodec(const COrvelFilePath& transcoder, LONG codec) const;

private:
    FileConverterController* Dialogs() const;
    const CSettings* Settings() const;

    FileConverterController* m_pDialogs;
    ZRKConverter* m_pDocuments;
    const CSettings* m_pSettings;
};
