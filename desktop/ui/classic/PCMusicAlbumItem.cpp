#include "PCMusicAlbumItem.h"

#include "PCControlName.h"
#include "PCHoverButton.h"
#include "PCImageView.h"
#include "PCMusicListViewItem.h"
#include "PCTextColours.h"
#include "QVStatusTransformers.h"

#include <QEvent>

#include <algorithm>

namespace {

QImage albumIndicatorImage(qint64 status)
{
    static const auto pictures = QVStatusTransformers::transformerNamed(QStringLiteral("AlbumIndicatorTransformer"));
    return pictures ? pictures(QVariant(status)).value<QImage>() : QImage();
}

const QColor& artistGrey()
{
    static const QColor grey = PCTextColours::grey();
    return grey;
}

} // namespace

PCMusicAlbumItem::PCMusicAlbumItem(QObject* parent)
    : OBLViewController(parent)
{
}

PCMusicAlbumItem::~PCMusicAlbumItem()
{
    stopObserving();
    m_albumItemDelegate = nullptr;
    if (m_view)
        m_view->removeEventFilter(this);
    for (const auto& editor : {m_albumEditViewController.get(), m_artistViewController.get()}) {
        if (editor)
            editor->setEditDelegate(nullptr);
    }
}

std::unique_ptr<QWidget> PCMusicAlbumItem::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(defaultTileSide, defaultTileSide);
    view->installEventFilter(this);
    m_view = view.get();
    m_albumImageView = new PCImageView(view.get());
    m_albumView = new QWidget(view.get());
    m_artistView = new QWidget(view.get());
    m_ratingView = new QWidget(view.get());
    m_ratingView->hide();
    m_phoneIndicatorButn = new PCHoverButton(view.get());
    m_phoneIndicatorButn->setObjectName(QStringLiteral("phoneIndicatorButn"));
    PCControlName::name(m_phoneIndicatorButn, "ControlName_Phone_Indicator");
    m_phoneIndicatorButn->hide();
    connect(m_phoneIndicatorButn, &QAbstractButton::clicked, this, [this] { indicatorAction(); });
    layoutTile();
    if (m_representedObject)
        bindRepresentedObject();
    return view;
}

void PCMusicAlbumItem::layoutTile()
{
    if (!m_view)
        return;
    // The cover stands at the top of the tile whatever the run's height;
    // the names below it, inside the tile: a tile as high as it is wide
    // (the songs' view gives it no more) takes a smaller cover rather than
    // cut the artist's line.
    const int width = m_view->width();
    const int namesBelow = m_ratingView->isHidden() ? 39 : 57;
    const int side = std::max(0, std::min({140, width - 40, m_view->height() - 10 - namesBelow}));
    const QRect cover((width - side) / 2, 10, side, side);
    m_albumImageView->setGeometry(cover);
    m_phoneIndicatorButn->setGeometry(cover.right() - 24, cover.bottom() - 24, 20, 20);
    m_albumView->setGeometry(10, cover.bottom() + 4, qMax(0, width - 20), 18);
    m_artistView->setGeometry(10, cover.bottom() + 23, qMax(0, width - 20), 16);
    m_ratingView->setGeometry(10, cover.bottom() + 41, qMax(0, width - 20), 16);
    QRect nameFrame = m_albumView->rect();
    nameFrame.setWidth(qMax(0, nameFrame.width() - 20));
    for (PCEditViewController* editor : {m_albumEditViewController.get(), m_artistViewController.get()}) {
        if (editor)
            editor->view()->setGeometry(nameFrame);
    }
}

bool PCMusicAlbumItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Resize)
        layoutTile();
    return OBLViewController::eventFilter(watched, event);
}

void PCMusicAlbumItem::bindRepresentedObject()
{
    // Both names take the album name's area, made 20 points narrower.
    QRect nameFrame = m_albumView->rect();
    nameFrame.setWidth(qMax(0, nameFrame.width() - 20));
    auto makeEditor = [&](QWidget* area) {
        auto editor = std::make_unique<PCEditViewController>();
        QWidget* editorView = editor->view();
        editorView->setParent(area);
        editorView->setGeometry(nameFrame);
        // Labels only: a press on a name is the tile's.
        editorView->setAttribute(Qt::WA_TransparentForMouseEvents);
        editorView->show();
        editor->setEditable(false);
        editor->setEditDelegate(this);
        editor->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        return editor;
    };
    if (!m_albumEditViewController)
        m_albumEditViewController = makeEditor(m_albumView);
    if (!m_artistViewController) {
        m_artistViewController = makeEditor(m_artistView);
        m_artistViewController->setTextColor(artistGrey());
    }
    m_albumEditViewController->setStringValue(m_representedObject->groupName());
    m_artistViewController->setStringValue(m_representedObject->groupArtist());
    m_albumImageView->setImage(m_representedObject->groupThumbnail());

    stopObserving();
    m_mapStatusObservation = connect(m_representedObject->notifier(), &PCGroupContentNotifier::groupMapStatusChanged,
                                     this, [this] { updateBindings(); });
    updateBindings();
}

void PCMusicAlbumItem::stopObserving()
{
    if (m_mapStatusObservation)
        disconnect(m_mapStatusObservation);
    m_mapStatusObservation = {};
}

void PCMusicAlbumItem::setRepresentedObject(PCGroupContentPtr album)
{
    stopObserving();
    m_representedObject = std::move(album);
    if (isViewLoaded() && m_representedObject)
        bindRepresentedObject();
}

void PCMusicAlbumItem::updateBindings()
{
    if (!m_phoneIndicatorButn)
        return;
    const qint64 status = m_representedObject ? m_representedObject->groupMapStatus() : PCGroupContent::MapNoStatus;
    const QImage picture = albumIndicatorImage(status);
    m_phoneIndicatorButn->setNormalImage(picture);
    m_phoneIndicatorButn->setImage(picture);
    m_phoneIndicatorButn->setVisible(m_representedObject && status >= 0);
}

void PCMusicAlbumItem::indicatorAction()
{
    indicatorAction_Thread();
}

void PCMusicAlbumItem::indicatorAction_Thread()
{
    if (!m_representedObject)
        return;
    // The state read now decides: the page refreshes it after the transfer.
    switch (m_representedObject->groupMapStatus()) {
    case PCGroupContent::MapOnPhone:
        if (PCMusicListViewItem::mayStartPhoneTransfer(false) && m_albumItemDelegate)
            m_albumItemDelegate->albumViewItemRemoveFromDevice(this);
        return;
    case PCGroupContent::MapNotOnPhone:
        if (PCMusicListViewItem::mayStartPhoneTransfer(true) && m_albumItemDelegate)
            m_albumItemDelegate->albumViewItemAddToDevice(this);
        return;
    default:
        return;
    }
}
