// Compiled once per program with VANTRICA_TRANSCODER_NAME and
// VANTRICA_TRANSCODER_NEEDS_INJECTOR set by the build.
#include "AudioTranscoder/TranscoderBuild.h"

const char g_szTranscoderName_G[] = VANTRICA_TRANSCODER_NAME;
const bool g_bTranscoderNeedsInjector_G = VANTRICA_TRANSCODER_NEEDS_INJECTOR;
