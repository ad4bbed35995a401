/*
 * Answers the table's row count and cell text from the page-list model: each row is turned into a
 * page id, and that id into the page model that holds the name.
 */
#include "dialogs/PageListDataSource.h"

#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListInterfaces.h"
#include "shell/QtText.h"

int PageListDataSource::numberOfRowsInTableView() const
{
    return m_pModel != nullptr ? static_cast<int>(m_pModel->GetNumberOfPages()) : 0;
}

QString PageListDataSource::objectValue(const QString& column, int row) const
{
    if (m_pModel == nullptr || row < 0)
        return QString();
    const tagPAGEID page = m_pModel->GetIDFromIndex(static_cast<UINT>(row));
    if (column == QLatin1String(kPageIDColumn))
        return QStringFromAtl(page);
    const CNotePageModel* model = m_pModel->GetPageModel(page);
    const QString name = model != nullptr ? QStringFromAtl(model->GetPageName()) : QString();
    // Row 0 of a page named "Intro" shows "1: Intro". Widening to qint64 first keeps row + 1 from
    // overflowing when row is INT_MAX.
    if (column == QLatin1String(kPageNameColumn))
        return QString::number(static_cast<qint64>(row) + 1) + QStringLiteral(": ") + name;
    return name;
}
