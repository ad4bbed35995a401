// What the package tests share: paths from UTF-8, outside tools run
// quietly, a package's members as libzip lists them, whole files, the
// progress reported and another process that holds a file's lock.
#pragma once

#include "TestSupport/WaitingChild.h"
#include "foundation/FileLock.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/SystemCalls.h"
#include "libVantricaDocument/PageListInterfaces.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline COrvelFilePath PathOf(const std::string& path)
{
    return COrvelFilePath(MakeWideStringFromUTF8String(CAtlStringA(path.c_str())));
}

// The folder of a UTF-8 path.
inline COrvelDirectoryPath FolderPath(const std::string& path)
{
    return COrvelDirectoryPath(MakeWideStringFromUTF8String(CAtlStringA((path + "/").c_str())));
}

inline int RunQuietly(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

inline std::string Quote(const std::string& path)
{
    return "'" + path + "'";
}

struct Member
{
    std::string name;
    bool deflated;
    bool utf8;
};

inline std::vector<Member> Members(const std::string& package)
{
    std::vector<Member> members;
    int error = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return members;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); i++) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
        const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        const std::string text = name != nullptr ? name : "";
        members.push_back(
            {text, st.comp_method == ZIP_CM_DEFLATE || text.back() == '/', raw != nullptr && std::string(raw) == text});
    }
    zip_discard(archive);
    return members;
}

// Every member deflated under a UTF-8 name, and the archive sound to unzip.
inline void ExpectDeflatedUtf8Archive(const std::string& package, const std::vector<Member>& members)
{
    for (const Member& m : members) {
        EXPECT_TRUE(m.deflated) << m.name;
        EXPECT_TRUE(m.utf8) << m.name;
    }
    EXPECT_EQ(RunQuietly("unzip -t " + Quote(package)), 0);
}

inline std::vector<std::string> Names(const std::vector<Member>& members)
{
    std::vector<std::string> names;
    for (const Member& m : members)
        names.push_back(m.name);
    return names;
}

inline std::string ReadAll(const std::string& path)
{
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, got);
    std::fclose(f);
    return bytes;
}

// The pages and attachments a save or a load reports, in order.
class CRecordingProgress : public ILoadSaveProgressNotify
{
public:
    void OnPageFinished(UINT index) override { pages.push_back(index); }
    void SetPos(UINT) override {}
    void OnAttachmentFinished(UINT index) override { attachments.push_back(index); }
    std::vector<UINT> pages, attachments;
};

// Another process that holds the write lock on a file until this object
// goes (flock is per open file, so only a child can hold one against this
// process). The child reports once it holds the lock, so no test waits on a
// clock.
class CLockingProcess
{
public:
    explicit CLockingProcess(const COrvelFilePath& path)
        : m_child([path] { return CreateFileLock()->Open(path, 32) ? std::string("held") : std::string("refused"); })
    {}
    bool Holds() const { return m_child.IsReady() && m_child.Report() == "held"; }

private:
    CWaitingChild m_child;
};
