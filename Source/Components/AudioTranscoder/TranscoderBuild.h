// The two points in which MovieTranscoder and AudioTranscoder differ. The
// same sources are linked into both programs; each links its own definitions
// of these constants (TranscoderBuild.cpp, compiled once per program).
#pragma once

// The name that begins every message: "MovieTranscoder" or "AudioTranscoder".
extern const char g_szTranscoderName_G[];
// Whether the encoder counts as installed only together with the FLV
// metadata tool (MovieTranscoder) or on its own (AudioTranscoder).
extern const bool g_bTranscoderNeedsInjector_G;
