#include "FilesOutlineSetup.h"

#include "FilesTableHeaderCell.h"
#include "PCBackgroundView.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

void FilesOutlineSetup::setUpHeader(PCTableHeaderView& header, const QStringList& titles)
{
    for (int column = 0; column < FilesOutlineModel::ColumnCount; ++column) {
        auto cell = std::make_unique<FilesTableHeaderCell>(titles.value(column));
        if (column == FilesOutlineModel::SizeColumn)
            cell->setTag(2);
        header.setHeaderCell(column, std::move(cell));
    }
    header.resizeSection(FilesOutlineModel::NameColumn, 360);
    header.resizeSection(FilesOutlineModel::DateColumn, 220);
    header.resizeSection(FilesOutlineModel::SizeColumn, 120);
    header.setMinimumSectionSize(0);
    header.resizeSection(FilesOutlineModel::EmptyColumn, 0);
    header.setSectionResizeMode(FilesOutlineModel::EmptyColumn, QHeaderView::Fixed);
    header.setSortIndicator(FilesOutlineModel::NameColumn, Qt::AscendingOrder);
}

void FilesOutlineSetup::sortItems(FilesTreeItemList& items, const QString& key, bool ascending)
{
    const auto less = [&key](const FilesTreeItemPtr& a, const FilesTreeItemPtr& b) {
        if (key == QLatin1String("modifiedDate"))
            return a->modifiedDate() < b->modifiedDate();
        if (key == QLatin1String("size"))
            return a->size() < b->size();
        return a->name().compare(b->name(), Qt::CaseInsensitive) < 0;
    };
    if (ascending)
        std::stable_sort(items.begin(), items.end(), less);
    else
        std::stable_sort(items.begin(), items.end(),
                         [&less](const FilesTreeItemPtr& a, const FilesTreeItemPtr& b) { return less(b, a); });
}

FilesOutlineSetup::BusyCover FilesOutlineSetup::makeBusyCover(QWidget* page, const QString& text)
{
    BusyCover cover;
    cover.view = new PCBackgroundView(page);
    cover.view->setObjectName(QStringLiteral("progressLoadingView"));
    cover.view->hide();
    cover.field = new QLabel(text, cover.view);
    cover.field->setObjectName(QStringLiteral("loadingField"));
    cover.field->setStyleSheet(QStringLiteral("color: black;"));
    cover.field->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(cover.view);
    layout->addWidget(cover.field);
    return cover;
}
