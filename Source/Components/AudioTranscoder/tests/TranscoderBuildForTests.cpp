// The in-process tests link the shared transcoder code as MovieTranscoder's
// build does; the programs themselves are tested as programs.
#include "AudioTranscoder/TranscoderBuild.h"

const char g_szTranscoderName_G[] = "MovieTranscoder";
const bool g_bTranscoderNeedsInjector_G = true;
