// The pages of these tests hold Flash objects: the factory makes them with
// the model-only maker, since the real objects live in the hosted-content
// library above this one.
#include "annotations/TestSupport/ModelFlashAnnotation.h"

namespace {
const bool flashMakerInstalled_G = InstallModelFlashAnnotationMaker();
} // namespace
