/*
 * Turns a transcript's host steps into calls on a player container. FireContainerOperation first
 * splits an operation name at "@" to find the content id it addresses. It then picks the call by
 * name and parses the step's text into that call's arguments, using OperationPoint,
 * SplitOperationText or StepNumbers. "container.ready" alone goes to the parent instead of the
 * container. AddContainerOperations registers each name of kContainerOperations with a
 * CTranscriptPlayer, so a replay's "host" step reaches FireContainerOperation with the movie's
 * content id and the step text in UTF-8.
 */
#include "activecontent/TestSupport/ContainerOperations.h"

#include "activecontent/FlashParent.h"
#include "activecontent/TestSupport/MovieTranscript.h"
#include "annotations/FlashInterface.h"

#include <locale>
#include <sstream>
#include <vector>

namespace {

// Returns the fields between separators, in order: "255|0|0|3|2" gives five, and "a||b" keeps an
// empty middle field. A trailing separator adds no field, and empty text gives none.
std::vector<std::string> SplitOperationText(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::istringstream in(text);
    std::string field;
    while (std::getline(in, field, separator))
        fields.push_back(field);
    return fields;
}

// "x y rest": the point, and what follows it after one space.
PointF OperationPoint(const std::string& text, std::string& rest)
{
    std::istringstream in(text);
    // The classic locale makes "1.5" read as one and a half whatever the global locale is.
    in.imbue(std::locale::classic());
    float x = 0;
    float y = 0;
    in >> x >> y;
    // Drops the single character after y, which is the space before the rest: "1 2 255|0|0|3"
    // leaves rest "255|0|0|3".
    in.get();
    std::getline(in, rest);
    return PointF(x, y);
}

// These are the names a player gets. The "@8" forms are the same operations aimed at content id 8
// instead of at the replayed movie's id.
const char* const kContainerOperations[] = {
    "container.OnPenDown",       "container.OnPenMove",          "container.OnPenUp",      "container.OnPenSelect",
    "container.OnFlashEraser",   "container.OnFlashNoTool",      "container.OnWriteState", "container.OnSendHostMessage",
    "container.OnEnter",         "container.OnLeave",            "container.OnSelected",   "container.OnUnselected",
    "container.ready",           "container.OnSendZoomRatio",    "container.OnSendZoomRatio@8",
    "container.OnSendDesktopBounds", "container.OnSendDesktopBounds@8",
};

} // namespace

bool FireContainerOperation(IFlashInterface& c, IFlashParent& parent, int id, const std::string& fullName,
                            const std::string& text)
{
    const size_t at = fullName.find('@');
    const std::string name = fullName.substr(0, at);
    // Only the zoom ratio and desktop bounds calls use target; std::stoi throws when no number
    // follows "@".
    const int target = at == std::string::npos ? id : std::stoi(fullName.substr(at + 1));
    std::string rest;
    if (name == "container.OnPenDown") {
        const PointF point = OperationPoint(text, rest);
        const std::vector<std::string> f = SplitOperationText(rest, '|');
        // Takes four text fields and then a long: "1 2 255|0|0|3|2" calls OnPenDown at (1,2) with
        // "255", "0", "0", "3" and 2. Fewer than five fields makes at() throw std::out_of_range.
        c.OnPenDown(point, TextOf(f.at(0)), TextOf(f.at(1)), TextOf(f.at(2)), TextOf(f.at(3)), std::stol(f.at(4)));
    } else if (name == "container.OnPenMove") {
        const PointF point = OperationPoint(text, rest);
        c.OnPenMove(point, std::stol(rest));
    } else if (name == "container.OnPenUp") {
        const PointF point = OperationPoint(text, rest);
        c.OnPenUp(point, std::stol(rest));
    } else if (name == "container.OnPenSelect") {
        const std::vector<std::string> f = SplitOperationText(text, '|');
        c.OnPenSelect(TextOf(f.at(0)), TextOf(f.at(1)), TextOf(f.at(2)), TextOf(f.at(3)), TextOf(f.at(4)),
                      std::stol(f.at(5)));
    } else if (name == "container.OnFlashEraser") {
        c.OnFlashEraser();
    } else if (name == "container.OnFlashNoTool") {
        c.OnFlashNoTool();
    } else if (name == "container.OnWriteState") {
        c.OnWriteState();
    } else if (name == "container.OnSendHostMessage") {
        c.OnSendHostMessage(TextOf(text));
    } else if (name == "container.OnEnter") {
        c.OnEnter();
    } else if (name == "container.OnLeave") {
        c.OnLeave();
    } else if (name == "container.OnSelected") {
        c.OnSelected();
    } else if (name == "container.OnUnselected") {
        c.OnUnselected();
    } else if (name == "container.ready") {
        // This is the one operation that goes to the parent instead of the container.
        parent.InitializeVevoraroRizuv();
    } else if (name == "container.OnSendZoomRatio") {
        // A missing ratio reads as 0, because StepNumbers pads its result to the count.
        c.OnSendZoomRatio(target, StepNumbers<float>(text, 1)[0]);
    } else if (name == "container.OnSendDesktopBounds") {
        const std::vector<float> v = StepNumbers<float>(text, 8);
        // Takes eight numbers: the first four make the first rectangle (x, y, width, height) and
        // the last four make the second.
        c.OnSendDesktopBounds(target, RectF(v[0], v[1], v[2], v[3]), RectF(v[4], v[5], v[6], v[7]));
    } else {
        return false;
    }
    return true;
}

void AddContainerOperations(CTranscriptPlayer& player, IFlashInterface& container, IFlashParent& parent)
{
    for (const char* name : kContainerOperations)
        player.AddHostOperation(name, [&container, &parent, name](int id, const CAtlString& text) {
            // The result is not checked, because each listed name, with or without "@", reaches a
            // branch above. Container and parent are captured by reference, so they must outlive
            // the player's replays.
            FireContainerOperation(container, parent, id, name, Utf8Of(text));
        });
}
