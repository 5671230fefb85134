#include "QVBurstPreviewViewController.h"

#include "DCCollectionViewModel.h"
#include "DCWaterfallView.h"
#include "DCWaterfallViewController.h"
#include "PCMediaFile.h"
#include "QVBurstPreviewCVDataSource.h"
#include "QVBurstPreviewCVUIConfigure.h"
#include "QVBurstPreviewCVUILogic.h"
#include "QVPVMediaContent.h"

#include <QItemSelectionModel>
#include <QVBoxLayout>

namespace {

// The strip is one row of shots side by side.
constexpr int kHorizontalLayout = 1;

} // namespace

QVBurstPreviewViewController::QVBurstPreviewViewController() = default;

QVBurstPreviewViewController::~QVBurstPreviewViewController()
{
    if (m_waterfallVC) {
        m_waterfallVC->setQueryObserver(nullptr);
        m_waterfallVC->setCellConfigure4Waterfall(nullptr);
        m_waterfallVC->releaseViewFromParent();
    }
    if (m_dataSource)
        m_dataSource->setObserver(nullptr);
}

std::unique_ptr<QWidget> QVBurstPreviewViewController::loadView()
{
    auto page = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(0, 0, 0, 0);

    m_dataSource = std::make_shared<QVBurstPreviewCVDataSource>();
    m_uiConfigure = std::make_shared<QVBurstPreviewCVUIConfigure>();
    m_uiLogic = std::make_shared<QVBurstPreviewCVUILogic>();

    m_waterfallVC = OBLViewController::make<DCWaterfallViewController>();
    m_waterfallVC->setLayoutType(kHorizontalLayout);
    m_waterfallVC->setDataSource(m_dataSource);
    m_waterfallVC->setUiConfigure(m_uiConfigure);
    m_waterfallVC->setUiLogic(m_uiLogic);
    m_waterfallVC->setQueryObserver(this);
    m_waterfallVC->setCellConfigure4Waterfall(m_uiConfigure);
    m_dataSource->setObserver(m_waterfallVC.get());

    if (m_mediaContent) {
        m_dataSource->setMediaUUIDs(m_mediaContent->contentUUIDsAry());
        chooseCover();
    }

    // Loading the waterfall's view runs its first query, which selects.
    QWidget* strip = m_waterfallVC->view();
    layout->addWidget(strip);
    DCWaterfallView* waterfall = m_waterfallVC->waterfallView();
    // At most one shot is chosen: Control and Shift clicks choose one too.
    waterfall->setIgnoresModifierKeys(true);
    waterfall->setSelectionMode(QAbstractItemView::SingleSelection);
    waterfall->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(waterfall->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QVBurstPreviewViewController::reportSelection);
    if (m_mediaContent)
        selectShot();
    return page;
}

void QVBurstPreviewViewController::chooseCover()
{
    if (!m_uiConfigure || !m_mediaContent)
        return;
    const std::shared_ptr<PCMediaFile> portrait = m_mediaContent->portrait();
    const QString cover = portrait ? portrait->mediaID().value_or(QString()) : QString();
    m_uiConfigure->setCoverUUID(cover);
    const QStringList shots = m_mediaContent->contentUUIDsAry();
    const qsizetype at = cover.isEmpty() ? -1 : shots.indexOf(cover);
    if (at >= 0) {
        m_uiConfigure->setSelectUUID(cover);
        m_selectIdx = at;
    }
}

void QVBurstPreviewViewController::showShots()
{
    if (!m_dataSource || !m_mediaContent)
        return;
    m_dataSource->setMediaUUIDs(m_mediaContent->contentUUIDsAry());
    m_dataSource->query();
}

void QVBurstPreviewViewController::setMediaContent(std::shared_ptr<QVPVMediaContent> mediaContent)
{
    m_mediaContent = std::move(mediaContent);
    chooseCover();
    showShots();
}

void QVBurstPreviewViewController::setMediaContent(std::shared_ptr<QVPVMediaContent> mediaContent,
                                                   qint64 andSelectIndex)
{
    m_mediaContent = std::move(mediaContent);
    const QStringList shots = m_mediaContent ? m_mediaContent->contentUUIDsAry() : QStringList();
    if (andSelectIndex < 0 || andSelectIndex >= shots.size())
        return;
    chooseCover();
    if (m_uiConfigure)
        m_uiConfigure->setSelectUUID(shots.at(andSelectIndex));
    m_selectIdx = andSelectIndex;
    showShots();
}

void QVBurstPreviewViewController::selectShot()
{
    if (!m_waterfallVC || !m_waterfallVC->isViewLoaded())
        return;
    m_waterfallVC->collectionView()->selectItemsAtIndexes({static_cast<int>(m_selectIdx)});
}

void QVBurstPreviewViewController::queryEnded(QVCollectionViewDataSource* dataSource)
{
    if (dataSource)
        selectShot();
}

void QVBurstPreviewViewController::queryCanceled(QVCollectionViewDataSource* dataSource)
{
    if (dataSource)
        selectShot();
}

void QVBurstPreviewViewController::reportSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    DCWaterfallView* waterfall = m_waterfallVC ? m_waterfallVC->waterfallView() : nullptr;
    if (!waterfall)
        return;
    const auto* model = qobject_cast<const DCCollectionViewModel*>(waterfall->model());
    const auto report = [&](const QItemSelection& rows, bool chosen) {
        for (const QModelIndex& index : rows.indexes()) {
            const int item = model ? model->itemIndexOfRow(index.row()) : -1;
            if (item < 0)
                continue;
            const QVariant shot = waterfall->contentArray().value(item);
            OBLViewController* cell = waterfall->viewControllerForItem(item);
            if (chosen)
                m_waterfallVC->collectionViewDidSelectItem(waterfall, shot, cell);
            else
                m_waterfallVC->collectionViewDidDeselectItem(waterfall, shot, cell);
        }
    };
    // The shot left first: its deselection clears the chosen ID.
    report(deselected, false);
    report(selected, true);
}
