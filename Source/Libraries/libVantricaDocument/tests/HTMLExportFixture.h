// Documents exported as HTML, and the outside tools that read the export
// back (RunTool): xmllint for the page and the SVG document, node for their
// scripts, rsvg-convert for the SVG's drawing. The export reads the
// resources the program ships, from the source tree.
#pragma once

#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/HTMLExport.h"

#include "ExportFixture.h"
#include "foundation/FilePathText.h"
#include "foundation/ResultCodes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline CAtlString Wide(const std::string& utf8)
{
    return CAtlString(FilePathText::FromUtf8(utf8).c_str());
}

inline std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void EnglishTexts(CAtlArray<CAtlString>& texts)
{
    texts.RemoveAll();
    for (const char16_t* text :
         {u"Page", u"Normal View", u"Slide Sorter View", u"Attachments",
          u"The Adobe SVG Viewer is not installed. Download now?", u"To view this page you need an SVG viewer.",
          u"Click here for more information.",
          u"To view this page you need an SVG viewer. There is currently no Adobe SVG Viewer available for your "
          u"browser."})
        texts.Add(CAtlString(text));
}

class HTMLExportTest : public ExportDocumentTest
{
protected:
    static std::string Shipped() { return VANTRICA_SHIPPED_RESOURCES; }

    HRESULT Export(const std::string& html, UINT language = 0x409, bool rightToLeft = false,
                   const std::string& root = Shipped())
    {
        return SaveVantricaToHTMLFiles(document.get(), COrvelFilePath(Wide(scratch.U8(html))),
                                       COrvelDirectoryPath(Wide(root)), texts, false, rightToLeft, language);
    }

    // Every file and folder below the scratch folder (or one of its
    // folders), by relative path, sorted.
    std::vector<std::string> Tree(const std::string& under = "") const
    {
        std::vector<std::string> names;
        const std::filesystem::path root(scratch.U8(under));
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            names.push_back(std::filesystem::relative(entry.path(), root).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The concrete model, for attachments a package's manifest would give.
    CAttachmentsModel* Model() { return static_cast<CAttachmentsModel*>(document->GetAttachmentsModel()); }
    CAttachmentsController* Controller() { return document->GetAttachmentsController(); }

    // A file copy listed under the display name, as an opened package lists
    // it; the copy holds bytes.
    tagATTACHMENT_ID AddCopyNamed(const std::string& fileName, const CAtlString& displayName, const std::string& bytes)
    {
        const COrvelFilePath file = Model()->GetAttachmentsFolder().CreateFilePath(Wide(fileName));
        std::filesystem::create_directories(
            FilePathText::ToUtf8(Model()->GetAttachmentsFolder().GetDirectoryPathString()));
        FILE* out = std::fopen(FilePathText::ToUtf8(file).c_str(), "wb");
        EXPECT_NE(out, nullptr);
        if (out == nullptr)
            return tagATTACHMENT_ID();
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        return Model()->AddFileFromManifest(file, displayName);
    }

    // A file of another folder attached as a copy (alias false) or an
    // alias.
    void AttachFile(const std::string& name, const std::string& bytes, bool alias)
    {
        ASSERT_TRUE(sources.Write(name, bytes));
        CAtlArray<COrvelFilePath> paths;
        paths.Add(COrvelFilePath(Wide(sources.U8(name))));
        Controller()->AddThesePaths(paths, alias);
    }

    // The document script of the SVG (the CDATA section of its first script).
    static std::string DocumentScript(const std::string& svg)
    {
        const std::string start = "<script type=\"text/ecmascript\"><![CDATA[";
        const size_t begin = svg.find(start);
        const size_t end = svg.find("]]></script>", begin);
        if (begin == std::string::npos || end == std::string::npos)
            return {};
        return svg.substr(begin + start.size(), end - begin - start.size());
    }

    // Runs the script under node followed by report, which prints with
    // print(name, value); answers what was printed, one "name=value" line
    // each, strings as the hex of their UTF-8 bytes.
    std::string RunScript(const std::string& script, const std::string& report)
    {
        const std::string prelude =
            "function print(name, value) {\n"
            "  var text = typeof value == 'string' ? 'hex:' + Buffer.from(value, 'utf8').toString('hex')\n"
            "                                      : JSON.stringify(value);\n"
            "  process.stdout.write(name + '=' + text + '\\n');\n"
            "}\n";
        EXPECT_TRUE(scratch.Write("script.js", prelude + script + "\n" + report + "\n"));
        const ToolRun run = RunTool({"node", scratch.U8("script.js")});
        EXPECT_EQ(run.exitStatus, 0) << "node (scripts/install-deps installs nodejs) failed: " << run.errors;
        return run.out;
    }

    static std::string Hex(const std::string& bytes)
    {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex = "hex:";
        for (unsigned char c : bytes) {
            hex += kDigits[c >> 4];
            hex += kDigits[c & 0xF];
        }
        return hex;
    }

    HTMLExportTest() { EnglishTexts(texts); }

    CAtlArray<CAtlString> texts;
    // Where attached files come from, apart from the export.
    ScratchFolder sources;
};
