// ZRKFileConverter: older documents and gallery files into current ones.
#include "converter/ConverterProgram.h"

int main(int argc, char** argv)
{
    return ZRK::RunConverter(argc, argv);
}
