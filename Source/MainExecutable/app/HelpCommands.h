// CHelpCommands: the program's help commands. The Help menu opens the help
// centre and the product's page; the properties window's Help button and
// the dialogs' help buttons open the help centre's page of their topic.
// Failures are told to the user by the link opener.
#pragma once

#include "dialogs/PropertyDialogController.h"

class ILinkOpener;
class QObject;

class CHelpCommands final : public IPropertyDialogHelp
{
public:
    // opener (not owned; may be null: nothing opens).
    explicit CHelpCommands(ILinkOpener* opener) : m_opener(opener) {}

    void actionHelp();
    void actionLearnMore();
    // The help centre's page of a topic.
    void showTopic(int topic);

    // IPropertyDialogHelp: the pages on customising the tools and on an
    // object's properties.
    void actionHelpCustomizeTools(QObject* sender) override;
    void actionHelpSelectionProperties(QObject* sender) override;

private:
    ILinkOpener* m_opener;
};
