#include "PCMediaViewController.h"

#include "PCMediaOperation.h"
#include "PCMusicContent.h"
#include "PCPopupMenu.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>

#include <algorithm>

PCMediaViewController::PCMediaViewController() = default;

PCMediaViewController::~PCMediaViewController()
{
    m_mediaViewDelegate = nullptr;
}

void PCMediaViewController::activate()
{
    m_isActive = true;
    PCPopupMenu::closePopupMenu();
    if (m_mediaViewDelegate)
        m_mediaViewDelegate->mediaViewControllerActivate(this);
}

void PCMediaViewController::deactivate()
{
    m_isActive = false;
    PCPopupMenu::closePopupMenu();
    if (m_mediaViewDelegate)
        m_mediaViewDelegate->mediaViewControllerDeactivate(this);
}

void PCMediaViewController::updateBackState(int)
{
    setActivateStatus(m_activateStatus);
}

namespace {

QList<int> range(qint64 from, qint64 to)
{
    QList<int> rows;
    for (qint64 row = std::min(from, to); row <= std::max(from, to); ++row)
        rows.append(static_cast<int>(row));
    return rows;
}

QList<int> sortedUnique(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

QList<int> PCMediaViewController::shiftClickSelection(const QList<int>& selected, qint64 anchor, int clicked)
{
    // One row selected runs from the anchor too, as with none: taking every
    // row from the first would select rows the user never touched.
    if (selected.size() <= 1)
        return range(anchor, clicked);
    return sortedUnique(selected + range(anchor, clicked));
}

PCMediaViewController::ArrowMove PCMediaViewController::arrowKeySelection(const QList<bool>& emptyRows,
                                                                          const QList<int>& selected, qint64 anchor,
                                                                          int key, bool shiftOnly)
{
    ArrowMove move{selected, anchor};
    int step = 0;
    if (key == Qt::Key_Left || key == Qt::Key_Up)
        step = -1;
    else if (key == Qt::Key_Right || key == Qt::Key_Down)
        step = 1;
    const qint64 count = emptyRows.size();
    if (step == 0 || count == 0)
        return move;
    const auto isEmpty = [&](qint64 row) { return emptyRows.value(static_cast<int>(row)); };

    if (!shiftOnly) {
        const bool anyFull = std::any_of(selected.begin(), selected.end(), [&](int row) {
            return row >= 0 && row < count && !isEmpty(row);
        });
        if (!anyFull) {
            move.anchor = step < 0 ? count - 1 : 0;
            move.selection = {static_cast<int>(move.anchor)};
            return move;
        }
        qint64 row = anchor;
        for (qint64 tries = 0; tries < count; ++tries) {
            row += step;
            if (row < 0)
                row = count - 1;
            else if (row >= count)
                row = 0;
            if (!isEmpty(row))
                break;
        }
        move.anchor = row;
        move.selection = {static_cast<int>(row)};
        return move;
    }

    QList<int> rows = selected;
    const auto has = [&](qint64 row) { return rows.contains(static_cast<int>(row)); };
    const auto add = [&](qint64 row) {
        if (!has(row))
            rows.append(static_cast<int>(row));
    };
    const auto drop = [&](qint64 row) { rows.removeAll(static_cast<int>(row)); };
    qint64 row = anchor;
    while (true) {
        const qint64 left = row;
        row += step;
        if (row < 0 || row >= count)
            break;
        move.anchor = row;
        if (isEmpty(row)) {
            if (has(row))
                drop(left);
            else
                add(row);
            continue;
        }
        if (!has(row) || has(row - 2 * step))
            add(row);
        else
            drop(left);
        break;
    }
    move.selection = sortedUnique(rows);
    return move;
}

namespace {

QList<int> selectedRows(QItemSelectionModel* selection)
{
    QList<int> rows;
    for (const QModelIndex& index : selection->selectedRows())
        rows.append(index.row());
    return sortedUnique(rows);
}

void selectRows(QItemSelectionModel* selection, const QList<int>& rows)
{
    QItemSelection items;
    const QAbstractItemModel* model = selection->model();
    for (int row : rows) {
        if (row >= 0 && row < model->rowCount())
            items.select(model->index(row, 0), model->index(row, 0));
    }
    selection->select(items, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace

void PCMediaViewController::itemClickWithShift(QItemSelectionModel* arrayController, int clickedRow,
                                               Qt::KeyboardModifiers modifiers, int)
{
    if (!arrayController || clickedRow < 0)
        return;
    if (!(modifiers & Qt::ShiftModifier)) {
        m_itemBeforeShiftIndex = clickedRow;
        return;
    }
    selectRows(arrayController,
               shiftClickSelection(selectedRows(arrayController), m_itemBeforeShiftIndex, clickedRow));
}

void PCMediaViewController::keyDirectWithShift(QAbstractItemView* view, QItemSelectionModel* arrayController,
                                               const QKeyEvent* event)
{
    if (!arrayController || !event)
        return;
    const QAbstractItemModel* model = arrayController->model();
    QList<bool> emptyRows;
    for (int row = 0; row < model->rowCount(); ++row)
        emptyRows.append(model->index(row, 0).data(isEmptyRole).toBool());
    const ArrowMove move = arrowKeySelection(emptyRows, selectedRows(arrayController), m_itemBeforeShiftIndex,
                                             event->key(), event->modifiers() == Qt::ShiftModifier);
    if (move.selection == selectedRows(arrayController) && move.anchor == m_itemBeforeShiftIndex)
        return;
    m_itemBeforeShiftIndex = move.anchor;
    selectRows(arrayController, move.selection);
    if (view && move.anchor >= 0 && move.anchor < model->rowCount())
        view->scrollTo(model->index(static_cast<int>(move.anchor), 0));
}

void PCMediaViewController::checkAACMusic(const QList<std::shared_ptr<PCMusicContent>>& songs)
{
    m_isAllAACMusicFile = true;
    for (const auto& song : songs) {
        if (song && QFileInfo(song->musicPath()).suffix().toLower() != QLatin1String("aac")) {
            m_isAllAACMusicFile = false;
            return;
        }
    }
}

void PCMediaViewController::checkGroupAACMusic(const QVariantList& groups)
{
    m_isAllAACMusicFile = true;
    for (const QVariant& group : groups) {
        m_isAllAACMusicFile = PCMediaOperation::sharedPCMediaOperation()->checkGroupsContentsType(
            {group}, {QStringLiteral("aac")});
        if (!m_isAllAACMusicFile)
            return;
    }
}
