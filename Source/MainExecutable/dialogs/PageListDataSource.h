// PageListDataSource: the pages of a document as the rows of a table, by
// page id, by name, or numbered with their names; the page-link panel of
// the insert-link dialog lists a document's pages through it.
#pragma once

#include <QString>

class IPageListModel;

class PageListDataSource
{
public:
    // The column identifiers the data source knows; any other column shows
    // the page's name alone.
    static constexpr const char* kPageIDColumn = "pageID";
    static constexpr const char* kPageNameColumn = "pageName";

    // The model is not owned and must outlive the data source.
    explicit PageListDataSource(IPageListModel* model) : m_pModel(model) {}

    int numberOfRowsInTableView() const;
    // A row at or past the end shows the last page (the model's index
    // look-up keeps to the last page).
    QString objectValue(const QString& column, int row) const;

private:
    IPageListModel* m_pModel;
};
