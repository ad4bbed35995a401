/*
 * Builds a tree of Node objects from the path and bytes entries, then writes it through libgsf's
 * MS-OLE writer to a stdio file. Entries that share path prefixes share the same storage nodes,
 * and a repeated full path replaces that stream's bytes. WriteChildren recurses through the
 * storages, writing each stream's bytes and closing every child. It keeps going after a failed
 * write or close, but stops when a child cannot be created.
 */
#include "foundation/TestSupport/CompoundFileWriter.h"

#include <gsf/gsf.h>

#include <memory>

namespace {

struct Node
{
    std::string bytes;
    bool bStorage = false;
    // Children in the order they were first named.
    std::vector<std::pair<std::string, std::unique_ptr<Node>>> children;

    // The storage flag is set only when a node is first created; a later entry using the same name
    // keeps the node's original kind.
    Node& Child(const std::string& name, bool storage)
    {
        for (auto& [childName, child] : children) {
            if (childName == name)
                return *child;
        }
        children.emplace_back(name, std::make_unique<Node>());
        children.back().second->bStorage = storage;
        return *children.back().second;
    }
};

bool WriteChildren(GsfOutfile* parent, const Node& node)
{
    bool ok = true;
    for (const auto& [name, child] : node.children) {
        GsfOutput* output = gsf_outfile_new_child(parent, name.c_str(), child->bStorage);
        if (output == nullptr)
            return false;
        if (child->bStorage)
            ok = WriteChildren(GSF_OUTFILE(output), *child) && ok;
        else if (!child->bytes.empty())
            ok = gsf_output_write(output, child->bytes.size(), reinterpret_cast<const guint8*>(child->bytes.data())) && ok;
        ok = gsf_output_close(output) && ok;
        g_object_unref(output);
    }
    return ok;
}

} // namespace

bool WriteCompoundFile(const std::string& utf8Path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    gsf_init();
    Node root;
    root.bStorage = true;
    for (const auto& [path, bytes] : entries) {
        Node* node = &root;
        size_t start = 0;
        // A path ending in "/" leaves the loop after creating its last storage with start at the
        // path's end, so "P1/" makes an empty storage P1, while "P1/FGANN" makes storage P1
        // holding the stream FGANN.
        while (start < path.size()) {
            const size_t slash = path.find('/', start);
            if (slash == std::string::npos) {
                node = &node->Child(path.substr(start), false);
                node->bytes = bytes;
                break;
            }
            node = &node->Child(path.substr(start, slash - start), true);
            start = slash + 1;
        }
    }
    GError* error = nullptr;
    GsfOutput* sink = gsf_output_stdio_new(utf8Path.c_str(), &error);
    if (sink == nullptr) {
        g_clear_error(&error);
        return false;
    }
    GsfOutfile* outfile = gsf_outfile_msole_new(sink);
    g_object_unref(sink);
    bool ok = WriteChildren(outfile, root);
    // Closing the outfile finishes the compound file, and its result is counted in ok.
    ok = gsf_output_close(GSF_OUTPUT(outfile)) && ok;
    g_object_unref(outfile);
    return ok;
}
