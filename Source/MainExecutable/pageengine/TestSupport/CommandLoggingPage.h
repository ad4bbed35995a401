// A page object that logs the command calls made on it ("UnselectAll",
// "Put 4=30", "PutMany 5=1,4=30", "OnOverrideUndo"...), over any page
// class, for the tests of the page commands in the engine and in the view.
#pragma once

#include "annotations/AnnProp.h"
#include "pageengine/WhiteboardPage.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

template <class Page>
class TCommandLoggingPage : public Page
{
public:
    // The page's own arguments follow the log.
    template <class... Args>
    explicit TCommandLoggingPage(std::vector<std::string>& log, Args&&... args)
        : Page(std::forward<Args>(args)...), m_commandLog(log)
    {}

    bool cloner = false;
    bool handlesUndo = false;
    UINT selected = 0;

    // The page's selection, logging its commands; a test that logs more of
    // them hands its own (UseSelection).
    class CLoggingSelection : public CPageSelectionCommands
    {
    public:
        explicit CLoggingSelection(TCommandLoggingPage& page)
            : CPageSelectionCommands(page.m_layers.m_pHeadLayer, page.m_pSelectedAnnotations), m_page(page)
        {}
        HRESULT OnSelectAll() override { return m_page.Note("OnSelectAll"); }
        UINT GetSelectedAnnotationCount() override { return m_page.selected; }
        bool IsClonerSelection() override { return m_page.cloner; }
        HRESULT PutSelectedItemsProperty(const CAnnProp& property) override
        {
            return m_page.Note("Put " + PropertyText(property));
        }
        HRESULT PutSelectedItemsProperties(CAtlArray<CAnnProp*>& properties) override
        {
            std::string line = "PutMany";
            for (UINT i = 0; i < properties.GetCount(); i++)
                line += (i == 0 ? " " : ",") + PropertyText(*properties[i]);
            return m_page.Note(line);
        }
        HRESULT MirrorSelectedItems(PROPERTYID mirror) override
        {
            return m_page.Note("Mirror " + std::to_string(mirror));
        }
        HRESULT InvokePropertyDlgOnSelectedAnnotations() override { return m_page.Note("Properties"); }

    protected:
        TCommandLoggingPage& m_page;
    };

    IPageSelectionCommands& SelectionCommands() override { return *m_selection; }
    void UseSelection(std::unique_ptr<CLoggingSelection> selection) { m_selection = std::move(selection); }

    HRESULT UnselectAll() override { return Note("UnselectAll"); }
    bool OnOverrideUndo() override
    {
        Note("OnOverrideUndo");
        return handlesUndo;
    }
    bool OnOverrideRedo() override
    {
        Note("OnOverrideRedo");
        return handlesUndo;
    }

    HRESULT Note(const std::string& line)
    {
        m_commandLog.push_back(line);
        return S_OK;
    }

private:
    static std::string PropertyText(const CAnnProp& property)
    {
        std::string text = std::to_string(property.GetPropertyId()) + "=";
        if (const auto* value = dynamic_cast<const CLongProp*>(&property))
            text += std::to_string(value->m_value);
        return text;
    }
    std::vector<std::string>& m_commandLog;
    std::unique_ptr<CLoggingSelection> m_selection = std::make_unique<CLoggingSelection>(*this);
};
