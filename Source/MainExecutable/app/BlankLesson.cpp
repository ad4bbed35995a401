// Writes a fresh one-page lesson to the path given, through the document
// model as the program saves a new document. The test build runs it once,
// for the tests that need a lesson as the program writes it.
#include "docwindow/document/DocumentTypeNames.h"
#include "docwindow/document/MacOSXVantricaDocument.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: vantrica_blank_lesson FILE.vantrica\n");
        return 2;
    }
    const QString path = QFileInfo(arguments[1]).absoluteFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        std::fprintf(stderr, "cannot make the folder of %s\n", qUtf8Printable(path));
        return 1;
    }
    CMacOSXVantricaDocument document(nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!document.IsReady() || !document.writeToFile(path, DocumentTypes::kVantricaFile)) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
        return 1;
    }
    return 0;
}
