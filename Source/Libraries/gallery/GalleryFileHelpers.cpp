/*
 * Checks write access by probing the file system, and walks or extends a parsed XML tree one
 * element name at a time.
 */
#include "gallery/GalleryFileHelpers.h"

#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"

#include <tinyxml.h>

bool CGalleryFileHelpers::CurrentUserCanWriteFile(const COrvelFilePath& path)
{
    if (path.FileExists())
        return path.CanFileBeWrittenTo();
    // The folder stays: whoever asked is about to write the file there.
    IgnoreResult(CDirectoryManipulator::CreateDirectory(path.GetDirectoryPath()),
                 "the write below tells whether it can be written");
    // The probe is two bytes. If writing fails, the folder made above stays but no file is left.
    if (FAILED(CFileManipulator::WriteAsciiStringToFile(path, "\r\n", 2)))
        return false;
    const bool written = path.FileExists();
    // A probe that cannot be removed counts as not writable, even when it was written.
    if (!CFileManipulator::DeleteFile(path))
        return false;
    return written;
}

TiXmlElement* CGalleryFileHelpers::GetTiXmlChildElement(TiXmlElement* element, std::initializer_list<const char*> names)
{
    // An empty name list returns the start element unchanged, even when it is null.
    for (const char* name : names) {
        if (element == nullptr)
            return nullptr;
        element = element->FirstChildElement(name);
    }
    return element;
}

TiXmlElement* CGalleryFileHelpers::GetTiXmlChildElementCreate(TiXmlElement* element,
                                                              std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (element == nullptr)
            return nullptr;
        TiXmlElement* child = element->FirstChildElement(name);
        if (child == nullptr)
            child = element->InsertEndChild(TiXmlElement(name))->ToElement();
        element = child;
    }
    return element;
}
