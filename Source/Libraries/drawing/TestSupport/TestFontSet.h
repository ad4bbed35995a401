// A fixed set of three font families for the tests of font lists, written
// into a scratch folder as a fontconfig configuration file: "Liberation
// Sans" (regular, bold and italic faces), "DejaVu Serif" (its regular face
// only: no bold, no italic) and "kestrel mono" (DejaVu Sans Mono renamed as
// it is scanned: a family whose name begins in lower case).
#pragma once

#include "TestSupport/ScratchFolder.h"

#include <filesystem>
#include <string>

class TestFontSet
{
public:
    static constexpr const char* kBoldAndItalicFamily = "Liberation Sans";
    static constexpr const char* kRegularOnlyFamily = "DejaVu Serif";
    static constexpr const char* kLowerCaseFamily = "kestrel mono";

    TestFontSet()
    {
        namespace fs = std::filesystem;
        const fs::path fonts = fs::path(m_folder.Path()) / "fonts";
        std::error_code error;
        fs::create_directories(fonts, error);
        const char* const files[] = {
            "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
            "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
            "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
        };
        bool copied = !error;
        for (const char* file : files)
            copied = copied && fs::copy_file(file, fonts / fs::path(file).filename(), error);
        const std::string config = "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + fonts.string() +
                                   "</dir>\n  <cachedir>" + m_folder.U8("cache") +
                                   "</cachedir>\n"
                                   "  <match target=\"scan\">\n"
                                   "    <test name=\"family\"><string>DejaVu Sans Mono</string></test>\n"
                                   "    <edit name=\"family\" mode=\"assign\"><string>kestrel mono</string></edit>\n"
                                   "  </match>\n</fontconfig>\n";
        if (copied && m_folder.Write("fonts.conf", config))
            m_config = m_folder.U8("fonts.conf");
    }

    // Empty when the set could not be written.
    const std::string& ConfigFile() const { return m_config; }

private:
    ScratchFolder m_folder;
    std::string m_config;
};
