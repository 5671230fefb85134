#include "PCTileViewItem.h"

#include "MessageBody.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLUserDefaults.h"
#include "PCMultiImageView.h"
#include "PCSelectedView.h"
#include "QVMessageBox.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>

namespace {

QString tileText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

// The tile's pictures, converted once for all tiles while the artwork
// stays the same picture: a grid makes a screenful of tiles at each reload.
QPixmap tilePicture(const QString& name)
{
    const QImage image = imageNamed_2(name);
    const QString key = QStringLiteral("PCTileViewItem/%1").arg(image.cacheKey());
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap::fromImage(image);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

QLabel* badge(QWidget* parent, const char* image, const QRect& frame)
{
    auto* label = new QLabel(parent);
    label->setPixmap(tilePicture(QString::fromLatin1(image)));
    label->setScaledContents(true);
    label->setGeometry(frame);
    return label;
}

// The draw mode a group type's pictures are drawn in; -1 keeps the current.
qint64 drawModeOfType(qint64 type)
{
    switch (type) {
    case PCGroupContent::TypeGalleryAlbum:
    case PCGroupContent::TypeGalleryEvent:
    case PCGroupContent::TypeGenre:
    case PCGroupContent::TypeArtist:
        return PCMultiImageView::Stack;
    case PCGroupContent::TypePlaylist:
    case PCGroupContent::TypeMusicAlbum:
    case PCGroupContent::TypeGenreAlbum:
        return PCMultiImageView::Single;
    default:
        return -1;
    }
}

} // namespace

PCTileViewItem::PCTileViewItem(QObject* parent)
    : OBLViewController(parent)
{
}

PCTileViewItem::~PCTileViewItem()
{
    stopObserving();
    m_isHover = false;
    m_tileViewItemDelegate = nullptr;
    if (m_contentView)
        m_contentView->setContentDelegate(nullptr);
    if (m_editViewController)
        m_editViewController->setEditDelegate(nullptr);
}

std::shared_ptr<PCTileViewItem> PCTileViewItem::copy() const
{
    auto item = OBLViewController::make<PCTileViewItem>();
    item->m_tileViewItemDelegate = m_tileViewItemDelegate;
    item->m_bNeedHidePhoneView = m_bNeedHidePhoneView;
    item->m_bNeedHideIndicatorView = m_bNeedHideIndicatorView;
    item->m_isHover = m_isHover;
    return item;
}

std::unique_ptr<QWidget> PCTileViewItem::loadView()
{
    auto view = std::make_unique<PCContentView>();
    view->resize(tileSide, tileSide);
    view->setContentDelegate(this);
    view->setIsHover(false);
    m_contentView = view.get();

    m_selectionView = new PCSelectedView(view.get());
    m_selectionView->setGeometry(8, 34, 144, 126);
    m_selectionView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_thumbnailView = new PCMultiImageView(view.get());
    m_thumbnailView->setGeometry(22, 40, 116, 116);
    m_thumbnailView->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_editView = new QWidget(view.get());
    m_editView->setGeometry(4, 16, 152, 18);
    m_descField = new QLabel(view.get());
    m_descField->setGeometry(4, 0, 152, 16);
    m_descField->setAlignment(Qt::AlignCenter);
    m_descField->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_phoneView = badge(view.get(), "icon_onphone", QRect(132, 40, 20, 20));
    m_indicatorImageView = new QLabel(view.get());
    m_indicatorImageView->setScaledContents(true);
    m_indicatorImageView->setGeometry(132, 40, 20, 20);
    auto* indicator = new QPushButton(m_indicatorImageView);
    indicator->setFlat(true);
    indicator->setGeometry(0, 0, 20, 20);
    connect(indicator, &QPushButton::clicked, this, [this] { indicatorAction(); });
    m_phoneIndicatorButn = indicator;

    m_playView = new QWidget(view.get());
    m_playView->setGeometry(22, 40, 116, 116);
    m_playView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // It only places the play button and draws nothing: hidden, it costs
    // a grid nothing when its tiles are shown.
    m_playView->hide();
    auto* playButton = new QPushButton(view.get());
    playButton->setFlat(true);
    playButton->setIcon(tilePicture(QStringLiteral("icon_video_play")));
    playButton->setGeometry(62, 80, 36, 36);
    connect(playButton, &QPushButton::clicked, this, [this] { play(); });
    m_playButn = playButton;

    m_playView->raise();
    m_playButn->raise();
    m_phoneView->raise();
    m_indicatorImageView->raise();
    if (!m_representedObject)
        return view;
    bindRepresentedObject();
    m_bNeedHidePhoneView = false;
    m_bNeedHideIndicatorView = true;
    m_isHover = false;
    updateShowState();
    return view;
}

void PCTileViewItem::bindRepresentedObject()
{
    // A grid loads its tiles before it gives them a group, so the name
    // editor comes with the first group, whenever that arrives.
    if (!m_editViewController) {
        m_editViewController = std::make_unique<PCEditViewController>();
        QWidget* editorView = m_editViewController->view();
        editorView->setParent(m_editView);
        editorView->setGeometry(m_editView->rect());
        editorView->show();
        m_editViewController->setEditable(false);
        m_editViewController->setEditDelegate(this);
        m_editViewController->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        QPalette palette = m_descField->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        m_descField->setPalette(palette);
    }
    m_editViewController->setStringValue(m_representedObject->groupName());
    // A reused tile is bound at every scroll step, often to the same
    // description ("12 items"): its text and tip are set only when they
    // change.
    const QString& description = m_representedObject->groupDescription();
    if (m_descField->text() != description) {
        m_descField->setText(description);
        const QString tip = showToolTip(description) ? description : QString();
        if (m_descField->toolTip() != tip)
            m_descField->setToolTip(tip);
    }
    m_thumbnailView->setImages(m_representedObject->groupThumbnails());
    layoutByGroupType();
    placeFrameAndMarks();
    observe();
    m_selectionView->setIsSelected(m_isSelected);
    m_contentView->setIsSelected(m_isSelected);
}

void PCTileViewItem::placeFrameAndMarks()
{
    QRect frame(8, 34, 144, 126);
    QPoint mark(132, 40);
    if (m_thumbnailView->drawMode() == PCMultiImageView::Stack) {
        // The stacked pictures sit lower and narrower: the frame hugs them,
        // the phone marks go into its top right corner.
        frame.adjust(7, 0, -7, -6);
        mark = QPoint(frame.x() + frame.width() - m_phoneView->width() - 4, frame.y() + 4);
    }
    m_selectionView->setGeometry(frame);
    m_phoneView->move(mark);
    m_indicatorImageView->move(mark);
}

void PCTileViewItem::layoutByGroupType()
{
    const qint64 type = m_representedObject->groupType();
    const bool empty = m_representedObject->groupContensCount() <= 0;
    switch (type) {
    case PCGroupContent::TypeRecentMusic:
    case PCGroupContent::TypePlaylist:
    case PCGroupContent::TypeMusicAlbum:
    case PCGroupContent::TypeGenreAlbum:
        m_playButn->setHidden(empty);
        m_thumbnailView->setDrawMode(PCMultiImageView::Single);
        m_playView->setGeometry(22, 40, 116, 116);
        break;
    case PCGroupContent::TypeGalleryAlbum:
    case PCGroupContent::TypeGalleryEvent:
        m_playButn->setHidden(true);
        m_thumbnailView->setDrawMode(PCMultiImageView::Stack);
        m_playView->setGeometry(29, 47, 102, 109);
        break;
    case PCGroupContent::TypeGenre:
    case PCGroupContent::TypeArtist:
        m_playButn->setHidden(empty);
        m_thumbnailView->setDrawMode(PCMultiImageView::Stack);
        m_playView->setGeometry(29, 47, 102, 109);
        break;
    default:
        break;
    }
    // The button is centred in the play view whatever its frame.
    m_playButn->move(m_playView->geometry().center() - QPoint(m_playButn->width() / 2, m_playButn->height() / 2));
}

void PCTileViewItem::observe()
{
    if (m_isObserved || !m_representedObject)
        return;
    PCGroupContentNotifier* notifier = m_representedObject->notifier();
    m_observations << connect(notifier, &PCGroupContentNotifier::groupThumbnailsChanged, this,
                              [this] { groupThumbnailsChanged(); });
    m_observations << connect(notifier, &PCGroupContentNotifier::groupMapStatusChanged, this,
                              [this] { updateShowState(); });
    m_isObserved = true;
}

void PCTileViewItem::stopObserving()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_observations))
        disconnect(connection);
    m_observations.clear();
    m_isObserved = false;
}

void PCTileViewItem::setRepresentedObject(PCGroupContentPtr group)
{
    stopObserving();
    m_representedObject = std::move(group);
    if (!isViewLoaded() || !m_representedObject)
        return;
    bindRepresentedObject();
    updateShowState();
}

void PCTileViewItem::groupThumbnailsChanged()
{
    if (!m_thumbnailView || !m_representedObject)
        return;
    const qint64 mode = drawModeOfType(m_representedObject->groupType());
    if (mode >= 0)
        m_thumbnailView->setDrawMode(mode);
    m_thumbnailView->setImages(m_representedObject->groupThumbnails());
    m_thumbnailView->update();
}

bool PCTileViewItem::showToolTip(const QString& text) const
{
    if (text.trimmed().isEmpty())
        return false;
    QFont font;
    font.setPixelSize(13);
    const int fieldWidth = m_descField ? m_descField->width() : tileSide;
    return QFontMetrics(font).horizontalAdvance(text) >= fieldWidth;
}

void PCTileViewItem::setSelected(bool flag)
{
    m_isSelected = flag;
    if (m_selectionView) {
        m_selectionView->setIsSelected(flag);
        m_selectionView->update();
    }
    if (m_contentView) {
        m_contentView->setIsSelected(flag);
        m_contentView->update();
    }
    updateShowState();
}

void PCTileViewItem::updateShowState()
{
    if (!m_representedObject)
        return;
    if (m_representedObject->groupMapStatus() < 0) {
        m_bNeedHidePhoneView = true;
        m_bNeedHideIndicatorView = true;
    } else if (m_isHover) {
        return;
    } else {
        m_bNeedHidePhoneView = m_isSelected;
        m_bNeedHideIndicatorView = !m_isSelected;
    }
    updateBindings();
}

void PCTileViewItem::setBNeedHidePhoneView(bool value)
{
    m_bNeedHidePhoneView = value;
    updateBindings();
}

void PCTileViewItem::setBNeedHideIndicatorView(bool value)
{
    m_bNeedHideIndicatorView = value;
    updateBindings();
}

void PCTileViewItem::setIsHover(bool value)
{
    m_isHover = value;
    updateBindings();
}

void PCTileViewItem::updateBindings()
{
    if (!m_contentView)
        return;
    const PCGroupContent* group = m_representedObject.get();
    const qint64 status = group ? group->groupMapStatus() : PCGroupContent::MapNoStatus;
    m_phoneView->setVisible(group && !m_bNeedHidePhoneView && status == PCGroupContent::MapOnPhone);
    m_indicatorImageView->setVisible(group && !m_bNeedHideIndicatorView && status >= 0);
    const bool onPhone = status == PCGroupContent::MapOnPhone;
    std::optional<QPixmap>& picture = onPhone ? m_removeFromPhonePixmap : m_sendToPhonePixmap;
    if (!picture)
        picture = tilePicture(onPhone ? QStringLiteral("icon_remove_from_phone") : QStringLiteral("icon_send_to_phone"));
    if (m_shownIndicatorPixmap != &picture) {
        m_indicatorImageView->setPixmap(*picture);
        m_shownIndicatorPixmap = &picture;
    }
}

void PCTileViewItem::play()
{
    if (m_tileViewItemDelegate)
        m_tileViewItemDelegate->tileViewPlay(this, nullptr);
}

void PCTileViewItem::indicatorAction()
{
    indicatorAction_Thread();
}

void PCTileViewItem::indicatorAction_Thread()
{
    if (!m_representedObject)
        return;
    const auto body = MessageBody::sharedMessageBody();
    const bool blocked = body->isTaskRun() && !MessageBody::allowMultTaskRunPool();
    switch (m_representedObject->groupMapStatus()) {
    case PCGroupContent::MapNotOnPhone:
        if (blocked) {
            body->loadMessageBox(1, tileText("Unable_send_to_phone"), body->loadingMessageBodyFromTask(), 0);
            return;
        }
        OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), tileText("RightMenu_SendToDevice"));
        OBLUserDefaults::synchronize();
        if (m_tileViewItemDelegate)
            m_tileViewItemDelegate->tileViewItemAddToDevice(this);
        return;
    case PCGroupContent::MapOnPhone:
        if (blocked) {
            ShowMessageBox(tileText("Unable_remove_from_phone"), 1, body->loadingMessageBodyFromTask());
            return;
        }
        OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), tileText("Tips_For_Removefromphone"));
        OBLUserDefaults::synchronize();
        if (m_tileViewItemDelegate)
            m_tileViewItemDelegate->tileViewItemRemoveFromDevice(this);
        return;
    default:
        return;
    }
}

void PCTileViewItem::editBegin(PCEditViewController*)
{
    if (m_tileViewItemDelegate)
        m_tileViewItemDelegate->tileViewBeginEdit(this);
}

bool PCTileViewItem::editDidCommit(PCEditViewController*, const QString& commitedValue)
{
    if (!m_tileViewItemDelegate || !m_tileViewItemDelegate->answersTileViewEndEdit())
        return false;
    return m_tileViewItemDelegate->tileViewEndEdit(this, commitedValue);
}

void PCTileViewItem::contentViewClickWithShift(PCContentView*, QMouseEvent* event)
{
    if (m_tileViewItemDelegate)
        m_tileViewItemDelegate->contentViewClickWithShift(this, event);
}

void PCTileViewItem::contentViewWasDoubleClicked(PCContentView*, QMouseEvent* event)
{
    if (m_tileViewItemDelegate)
        m_tileViewItemDelegate->tileViewExpand(this, event);
}

void PCTileViewItem::contentViewWasRightClicked(PCContentView*, QMouseEvent* event)
{
    if (m_tileViewItemDelegate)
        m_tileViewItemDelegate->tileViewRightClicked(this, event);
}

void PCTileViewItem::contentViewMouseMoved(PCContentView*, QMouseEvent*)
{
    m_bNeedHidePhoneView = true;
    m_bNeedHideIndicatorView = true;
    setIsHover(true);
}

void PCTileViewItem::contentViewMouseExited(PCContentView*, QMouseEvent*)
{
    m_isHover = false;
    updateShowState();
}
