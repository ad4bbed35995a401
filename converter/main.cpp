// ZRKFileConverter: older documents and gallery files into current ones.
#include "activecontent/AnnotationFlash.h"
#include "converter/ConverterProgram.h"

int main(int argc, char** argv)
{
    // The converted pages keep their movies as Flash objects; the hosted
    // content's library itself is never started here.
    InstallFlashAnnotationMaker();
    return ZRK::RunConverter(argc, argv);
}
