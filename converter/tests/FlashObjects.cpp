// The object factory of these tests makes the real Flash objects, as the
// programs' does.
#include "activecontent/AnnotationFlash.h"

namespace {
const bool flashMakerInstalled_G = (InstallFlashAnnotationMaker(), true);
} // namespace
