// A notifier for the reader's tests: it writes every call as one line of
// text (arrays as name=value pairs), answers the base64 question with a file
// of its own, and can fail one kind of call.
#pragma once

#include "converter/TinySAXNotifier.h"

#include <string>
#include <vector>

class CRecordingNotifier : public ZRK::ITinySAXNotifier
{
public:
    std::vector<std::string> events;
    // The file named for a streamed value; an empty path answers false.
    COrvelFilePath base64File;
    // How many values it says yes to; later ones are declined (-1: all).
    int mostYes = -1;
    // The call that answers failResult instead of 0 ("Start", "End", "Body").
    std::string failOn;
    HRESULT failResult = E_ABORT;

    HRESULT StartElement(const CAtlStringA& path, const CAtlStringA& name, CAtlArray<CAtlStringA>& names,
                         CAtlArray<CAtlStringA>& values) override
    {
        events.push_back("Start " + S(path) + " " + S(name) + Pairs(names, values));
        return Answer("Start");
    }
    HRESULT EndElement(const CAtlStringA& path, const CAtlStringA& name) override
    {
        events.push_back("End " + S(path) + " " + S(name));
        return Answer("End");
    }
    HRESULT NodeBody(const CAtlStringA& path, const CAtlStringA& text) override
    {
        events.push_back("Body " + S(path) + " [" + S(text) + "]");
        return Answer("Body");
    }
    void OutputRawText(const char* text) override { events.push_back("Raw [" + std::string(text) + "]"); }
    bool ShouldPutBase64IntoFile(const CAtlStringA& path, const CAtlStringA& element, const CAtlStringA& attribute,
                                 COrvelFilePath* file) override
    {
        events.push_back("Should " + S(path) + " " + S(element) + " " + S(attribute));
        if (base64File.IsEmptyPath() || mostYes == 0)
            return false;
        if (mostYes > 0)
            --mostYes;
        *file = base64File;
        return true;
    }
    HRESULT HavePutBase64IntoFile(const COrvelFilePath& file, const CAtlStringA& path, const CAtlStringA& element,
                                  const CAtlStringA& attribute, CAtlArray<CAtlStringA>& names,
                                  CAtlArray<CAtlStringA>& values) override
    {
        const bool same = file.IsEqualPath(base64File);
        events.push_back("Have " + std::string(same ? "file " : "other ") + S(path) + " " + S(element) + " " +
                         S(attribute) + Pairs(names, values));
        return S_OK;
    }

private:
    static std::string S(const CAtlStringA& text) { return std::string(text.GetString(), text.GetLength()); }
    static std::string Pairs(const CAtlArray<CAtlStringA>& names, const CAtlArray<CAtlStringA>& values)
    {
        std::string text;
        for (size_t i = 0; i < names.GetCount(); ++i)
            text += " " + S(names[i]) + "=" + (i < values.GetCount() ? S(values[i]) : std::string("?"));
        return text;
    }
    HRESULT Answer(const char* call) const { return failOn == call ? failResult : S_OK; }
};
