#pragma once
// The phone's files in the engine's flat outline, set up the same way by the
// Files page and the older window's files browser: the model's and the
// drags' handlers, the header's columns, the order of a folder's items and
// the cover shown while the phone is busy. Main thread.
#include "FilesOutlineModel.h"
#include "FilesOutlineView.h"
#include "FilesTreeItem.h"
#include "PCTableHeaderView.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class PCBackgroundView;
class QLabel;
class QMimeData;
class QWidget;

namespace FilesOutlineSetup {

// The header's cells under the column titles (the size column's tagged 2),
// their widths, and the names sorted ascending.
void setUpHeader(PCTableHeaderView& header, const QStringList& titles);

// A folder's items by a column key ("name", "modifiedDate", "size"): names
// without case, dates and sizes as values; ties keep the phone's order.
void sortItems(FilesTreeItemList& items, const QString& key, bool ascending);

// The cover laid over the page while the phone works on a task: hidden, one
// centred black line of text.
struct BusyCover {
    PCBackgroundView* view = nullptr;
    QLabel* field = nullptr;
};
BusyCover makeBusyCover(QWidget* page, const QString& text);

// The outline's model, drags, clicks and header wired to the page, which
// answers them with its members of the same names.
template <class Page>
void wire(FilesOutlineView& outline, Page& page)
{
    outline.setOutlineDelegate(&page);
    FilesOutlineModel* model = outline.filesModel();
    model->setHeaderTitles(Page::columnTitles());
    model->setSetValue([&page](const QString& value, const QString& column, const FilesTreeItemPtr& item) {
        page.setObjectValue(value, column, item);
    });
    model->setWriteItems([&page](const FilesTreeItemList& items) { return page.writeItems(items); });
    outline.setDropHandlers(
        [&page](const QMimeData* data, int row, bool inside) { return page.validateDrop(data, row, inside); },
        [&page](const QMimeData* data, int row, bool inside) { return page.acceptDrop(data, row, inside); });
    outline.setStageDragOut([&page](const FilesTreeItemList& items, QMimeData* data) -> std::function<void()> {
        const QString folder = page.stageDragOut(items, data);
        return [folder] { Page::stagingEnded(folder); };
    });
    QObject::connect(&outline, &FilesOutlineView::doubleClickedRow, &page, [&page] { page.fovDoubleClick(); });
    QObject::connect(&outline, &FilesOutlineView::selectionDidChange, &page,
                     [&page] { page.outlineViewSelectionDidChange(); });
    PCTableHeaderView* header = outline.filesHeader();
    setUpHeader(*header, Page::columnTitles());
    QObject::connect(header, &QHeaderView::sortIndicatorChanged, &page,
                     [&page](int column, Qt::SortOrder order) { page.sortDescriptorsDidChange(column, order); });
}

} // namespace FilesOutlineSetup
