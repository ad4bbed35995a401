// What the tests of the view's commands add to the view fixture: a page
// object that logs the command calls the view makes on it, its factory, a
// toolbar that logs its highlights, and prompts with scripted answers.
#pragma once

#include "pageview/ViewCommands.h"
#include "pageview/ViewPrompts.h"

#include "ViewTestDoubles.h"

#include <QAction>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CCommandPage : public CRecordingPage
{
public:
    CCommandPage(int serial, CRecordingDocument& document, std::vector<std::string>& log)
        : CRecordingPage(serial, false, document, log), m_log(log)
    {}

    bool cloner = false;
    bool handlesUndo = false;
    UINT selected = 0;

    HRESULT UnselectAll() override { return Note("UnselectAll"); }
    HRESULT OnSelectAll() override { return Note("OnSelectAll"); }
    UINT GetSelectedAnnotationCount() override { return selected; }
    bool IsClonerSelection() override { return cloner; }
    HRESULT PutSelectedItemsProperty(const CAnnProp& property) override
    {
        return Note("Put " + PropertyText(property));
    }
    HRESULT PutSelectedItemsProperties(CAtlArray<CAnnProp*>& properties) override
    {
        std::string line = "PutMany";
        for (UINT i = 0; i < properties.GetCount(); i++)
            line += (i == 0 ? " " : ",") + PropertyText(*properties[i]);
        return Note(line);
    }
    HRESULT MirrorSelectedItems(PROPERTYID mirror) override { return Note("Mirror " + std::to_string(mirror)); }
    HRESULT InvokePropertyDlgOnSelectedAnnotations() override { return Note("Properties"); }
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
    HRESULT OnShowAllLinks(DWORD time) override { return Note("OnShowAllLinks " + std::to_string(time)); }
    HRESULT AnimateLinks() override { return Note("AnimateLinks"); }
    void ClearShowAllLinks() override { Note("ClearShowAllLinks"); }
    HRESULT OnRButtonDown(UINT, tagPOINT) override { return Note("OnRButtonDown"); }

private:
    static std::string PropertyText(const CAnnProp& property)
    {
        std::string text = std::to_string(property.GetPropertyId()) + "=";
        if (const auto* value = dynamic_cast<const CLongProp*>(&property))
            text += std::to_string(value->m_value);
        return text;
    }
    HRESULT Note(const std::string& line)
    {
        m_log.push_back(line);
        return S_OK;
    }
    std::vector<std::string>& m_log;
};

class CCommandPageFactory : public IWhiteboardPageFactory
{
public:
    // The document is the fixture's, made before the first page.
    explicit CCommandPageFactory(std::unique_ptr<CRecordingDocument>& document) : m_document(document) {}
    IWhiteboardPage3* CreateWhiteboardPage(const tagWBStrings&) override { return Make(); }
    IWhiteboardPage3* CreateDualWhiteboard(const tagWBStrings&) override { return Make(); }

    // The command calls, without the page's serial number.
    std::vector<std::string> log;
    CCommandPage* last = nullptr;

private:
    IWhiteboardPage3* Make()
    {
        last = new CCommandPage(++m_made, *m_document, log);
        return last;
    }
    std::unique_ptr<CRecordingDocument>& m_document;
    int m_made = 0;
};

class CRecordingToolbar : public IViewToolbar
{
public:
    // Makes a toolbar action of the identifier.
    QAction* Add(const char* identifier)
    {
        auto action = std::make_unique<QAction>(QString::fromLatin1(identifier));
        action->setProperty(kToolbarItemProperty, true);
        QAction* made = action.get();
        m_items[identifier] = std::move(action);
        return made;
    }
    QAction* toolbarItemForIdentifier(const char* identifier) override
    {
        auto it = m_items.find(identifier);
        return it == m_items.end() ? nullptr : it->second.get();
    }
    void unhighlightAllItems() override { log.push_back("unhighlight all"); }
    void highlightItemWithIdentifier(const char* identifier, bool highlight) override
    {
        log.push_back(std::string(highlight ? "highlight " : "unhighlight ") + identifier);
    }

    std::vector<std::string> log;

private:
    std::map<std::string, std::unique_ptr<QAction>> m_items;
};

class CScriptedViewPrompts : public IViewPrompts
{
public:
    int RunAlert(QWidget*, const QString& title, const QString& message, const QStringList& buttons) override
    {
        alerts.push_back(title + "|" + message + "|" + buttons.join(QStringLiteral(",")));
        return 0;
    }
    void BeginSavePanel(QWidget*, const QString& title, const QString& prompt, const QString& fileType,
                        SavePanelEnd didEnd) override
    {
        panels.push_back(title + "|" + prompt + "|" + fileType);
        didEnd(returnCode, path);
    }

    int returnCode = 0;
    QString path;
    std::vector<QString> panels;
    std::vector<QString> alerts;
};
