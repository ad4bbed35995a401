// What the tests of the view's commands add to the view fixture: a page
// object that logs the command calls the view makes on it, its factory, a
// toolbar that logs its highlights, and prompts with scripted answers.
#pragma once

#include "pageview/ViewCommands.h"
#include "pageview/ViewPrompts.h"

#include "ViewTestDoubles.h"

#include "pageengine/TestSupport/CommandLoggingPage.h"

#include <QAction>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CCommandPage : public TCommandLoggingPage<CRecordingPage>
{
public:
    CCommandPage(int serial, CRecordingDocument& document, std::vector<std::string>& log)
        : TCommandLoggingPage<CRecordingPage>(log, serial, false, document, log)
    {}

    HRESULT OnShowAllLinks(DWORD time) override { return Note("OnShowAllLinks " + std::to_string(time)); }
    HRESULT AnimateLinks() override { return Note("AnimateLinks"); }
    void ClearShowAllLinks() override { Note("ClearShowAllLinks"); }
    HRESULT OnRButtonDown(UINT, tagPOINT) override { return Note("OnRButtonDown"); }
};

// Its pages log the command calls without their serial number.
class CCommandPageFactory : public CNumberedPageFactory<CCommandPage>
{
public:
    using CNumberedPageFactory::CNumberedPageFactory;

protected:
    CCommandPage* MakePage(int serial, CRecordingDocument& document) override
    {
        return new CCommandPage(serial, document, log);
    }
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
