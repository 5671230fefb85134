#include "PCTileViewItem.h"

#include "MessageBody.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLUserDefaults.h"
#include "PCMultiImageView.h"
#include "PCSelectedView.h"
#include "QVMessageBox.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace {

// Where the name editor's label and the description field sit.
constexpr QRect kNameFrame{4, 16, 152, 18};
constexpr QRect kDescriptionFrame{4, 0, 152, 16};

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

// A description laid out as QPainter::drawText lays out one line centred
// in its field, kept for the next tile that shows the same text: a grid's
// groups share few descriptions ("12 items"), and shaping one again at
// every paint costs more than drawing it. Texts drawText would rewrite
// first (controls, line breaks) are left to it.
struct CentredLine
{
    QTextLayout layout;
    QPointF origin;
};

const CentredLine* centredDescription(const QString& text, const QFont& font, const QRect& field)
{
    static QHash<QString, std::shared_ptr<CentredLine>> laidOut;
    static QFont laidOutFont;
    if (font != laidOutFont || laidOut.size() > 256) {
        laidOut.clear();
        laidOutFont = font;
    }
    if (const auto found = laidOut.constFind(text); found != laidOut.cend())
        return found->get();
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c < QLatin1Char(' '); }))
        return nullptr;
    auto line = std::make_shared<CentredLine>();
    line->layout.setText(text);
    line->layout.setFont(font);
    line->layout.setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    line->layout.setTextOption(option);
    line->layout.beginLayout();
    QTextLine first = line->layout.createLine();
    first.setLineWidth(0x01000000);
    first.setPosition(QPointF(0, 0));
    line->layout.endLayout();
    const qreal height = first.ascent() + first.descent();
    line->origin = QPointF(field.x() + (field.width() - first.horizontalAdvance()) / 2,
                           field.y() + (field.height() - height) / 2);
    return laidOut.insert(text, std::move(line))->get();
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

// The tile's view: under its children it paints the name and the
// description as long as no widget shows them, and hands a press on the
// painted name to the name editor it then makes.
class PCTileFaceView final : public PCContentView
{
public:
    explicit PCTileFaceView(PCTileViewItem* tile)
        : m_tile(tile)
    {
    }
    void forgetTile() { m_tile = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        PCContentView::paintEvent(event);
        if (!m_tile || !m_tile->paintsFace())
            return;
        QPainter painter(this);
        m_tile->paintFace(painter);
    }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip && m_tile && m_tile->showFaceToolTip(static_cast<QHelpEvent*>(event)))
            return true;
        return PCContentView::event(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_tile && m_tile->passPressToName(event))
            return;
        PCContentView::mousePressEvent(event);
    }

private:
    PCTileViewItem* m_tile;
};

PCTileViewItem::PCTileViewItem(QObject* parent)
    : OBLViewController(parent)
{
}

PCTileViewItem::~PCTileViewItem()
{
    stopObserving();
    m_isHover = false;
    m_tileViewItemDelegate = nullptr;
    if (m_contentView) {
        m_contentView->setContentDelegate(nullptr);
        static_cast<PCTileFaceView*>(m_contentView.data())->forgetTile();
    }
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
    auto view = std::make_unique<PCTileFaceView>(this);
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

    m_phoneView = badge(view.get(), "icon_onphone", QRect(132, 40, 20, 20));
    m_indicatorImageView = new QLabel(view.get());
    m_indicatorImageView->setScaledContents(true);
    m_indicatorImageView->setGeometry(132, 40, 20, 20);

    if (!m_representedObject)
        return view;
    bindRepresentedObject();
    m_bNeedHidePhoneView = false;
    m_bNeedHideIndicatorView = true;
    m_isHover = false;
    updateShowState();
    return view;
}

PCEditViewController* PCTileViewItem::editViewController() const
{
    return const_cast<PCTileViewItem*>(this)->makeEditor() ? m_editViewController.get() : nullptr;
}

QWidget* PCTileViewItem::editView() const
{
    return const_cast<PCTileViewItem*>(this)->makeEditor() ? m_editView : nullptr;
}

QLabel* PCTileViewItem::descField() const
{
    return const_cast<PCTileViewItem*>(this)->makeDescField() ? m_descField : nullptr;
}

QWidget* PCTileViewItem::playView() const
{
    return const_cast<PCTileViewItem*>(this)->makePlayView() ? m_playView : nullptr;
}

QAbstractButton* PCTileViewItem::playButn() const
{
    return const_cast<PCTileViewItem*>(this)->makePlayButton() ? m_playButn : nullptr;
}

QAbstractButton* PCTileViewItem::phoneIndicatorButn() const
{
    return const_cast<PCTileViewItem*>(this)->makeIndicatorButton() ? m_phoneIndicatorButn : nullptr;
}

bool PCTileViewItem::makeEditor()
{
    if (m_editViewController)
        return true;
    if (!m_contentView || !m_representedObject)
        return false;
    m_editView = new QWidget(m_contentView);
    m_editView->setGeometry(kNameFrame);
    m_editView->stackUnder(m_phoneView);
    m_editViewController = std::make_unique<PCEditViewController>();
    QWidget* editorView = m_editViewController->view();
    editorView->setParent(m_editView);
    editorView->setGeometry(m_editView->rect());
    editorView->show();
    m_editViewController->setEditable(false);
    m_editViewController->setEditDelegate(this);
    m_editViewController->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_editViewController->setStringValue(m_representedObject->groupName());
    m_editView->show();
    m_nameLayout.reset();
    m_nameTip.clear();
    m_contentView->update(kNameFrame);
    return true;
}

bool PCTileViewItem::makeDescField()
{
    if (m_descField)
        return true;
    if (!m_contentView)
        return false;
    m_descField = new QLabel(m_contentView);
    m_descField->setGeometry(kDescriptionFrame);
    m_descField->setAlignment(Qt::AlignCenter);
    m_descField->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_descField->stackUnder(m_phoneView);
    QPalette palette = m_descField->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_descField->setPalette(palette);
    m_descField->setText(m_description);
    m_descField->setToolTip(m_descriptionTip);
    m_descField->show();
    m_contentView->update(kDescriptionFrame);
    return true;
}

bool PCTileViewItem::makePlayView()
{
    if (m_playView)
        return true;
    if (!m_contentView)
        return false;
    // It only places the play button and draws nothing.
    m_playView = new QWidget(m_contentView);
    m_playView->setGeometry(m_playFrame);
    m_playView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_playView->hide();
    return true;
}

bool PCTileViewItem::makePlayButton()
{
    if (m_playButn)
        return true;
    if (!m_contentView)
        return false;
    auto* playButton = new QPushButton(m_contentView);
    playButton->setFlat(true);
    playButton->setIcon(tilePicture(QStringLiteral("icon_video_play")));
    playButton->setGeometry(62, 80, 36, 36);
    connect(playButton, &QPushButton::clicked, this, [this] { play(); });
    m_playButn = playButton;
    m_playButn->stackUnder(m_phoneView);
    placePlayButton();
    m_playButn->setHidden(m_playHidden);
    return true;
}

bool PCTileViewItem::makeIndicatorButton()
{
    if (m_phoneIndicatorButn)
        return true;
    if (!m_indicatorImageView)
        return false;
    auto* indicator = new QPushButton(m_indicatorImageView);
    indicator->setFlat(true);
    indicator->setGeometry(0, 0, 20, 20);
    connect(indicator, &QPushButton::clicked, this, [this] { indicatorAction(); });
    m_phoneIndicatorButn = indicator;
    indicator->show();
    return true;
}

void PCTileViewItem::bindRepresentedObject()
{
    const QString& name = m_representedObject->groupName();
    if (m_editViewController)
        m_editViewController->setStringValue(name);
    else
        layOutName(name);
    // A reused tile is bound at every scroll step, often to the same
    // description ("12 items"): its text and tip are set only when they
    // change.
    const QString& description = m_representedObject->groupDescription();
    if (m_description != description) {
        m_description = description;
        m_descriptionTip = showToolTip(description) ? description : QString();
        if (m_descField) {
            m_descField->setText(description);
            if (m_descField->toolTip() != m_descriptionTip)
                m_descField->setToolTip(m_descriptionTip);
        } else {
            m_contentView->update(kDescriptionFrame);
        }
    }
    m_thumbnailView->setImages(m_representedObject->groupThumbnails());
    layoutByGroupType();
    placeFrameAndMarks();
    observe();
    m_selectionView->setIsSelected(m_isSelected);
    m_contentView->setIsSelected(m_isSelected);
}

void PCTileViewItem::layOutName(const QString& name)
{
    if (m_nameLayout && m_laidOutName == name)
        return;
    m_laidOutName = name;
    // As the label shows it: controls as spaces, trailing spaces kept.
    QString shown = name;
    for (QChar& c : shown) {
        if (c < QLatin1Char(' ') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
            || c == QChar::ObjectReplacementCharacter)
            c = QLatin1Char(' ');
    }
    if (!m_nameLayout)
        m_nameLayout = std::make_unique<QTextLayout>();
    const QFont font = PCEditViewController::labelFont(name, QRectF(QPointF(), QSizeF(kNameFrame.size())), false);
    // Cut with "…" to the label's room, as the label cuts it.
    const QFontMetrics metrics(font);
    const bool needsTip = !name.trimmed().isEmpty() && metrics.horizontalAdvance(shown) >= kNameFrame.width();
    shown = metrics.elidedText(shown, Qt::ElideRight, kNameFrame.width() - 4);
    m_nameLayout->setText(shown);
    m_nameLayout->setFont(font);
    QTextOption option;
    option.setTextDirection(m_contentView->layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_nameLayout->setTextOption(option);
    m_nameLayout->setCacheEnabled(true);
    m_nameLayout->beginLayout();
    m_nameLayout->createLine();
    m_nameLayout->endLayout();
    m_nameTip = needsTip ? name : QString();
    m_contentView->update(kNameFrame);
}

bool PCTileViewItem::paintsFace() const
{
    return (m_nameLayout && !m_editViewController) || (!m_descField && !m_description.isEmpty());
}

void PCTileViewItem::paintFace(QPainter& painter) const
{
    if (!m_descField && !m_description.isEmpty()) {
        painter.setPen(Qt::black);
        painter.setFont(m_contentView->font());
        if (const CentredLine* line = centredDescription(m_description, painter.font(), kDescriptionFrame)) {
            painter.save();
            painter.setClipRect(kDescriptionFrame, Qt::IntersectClip);
            line->layout.draw(&painter, line->origin);
            painter.restore();
        } else {
            const int direction = m_description.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
            painter.drawText(kDescriptionFrame, Qt::AlignCenter | direction, m_description);
        }
    }
    if (!m_nameLayout || m_editViewController || m_nameLayout->lineCount() == 0)
        return;
    // Where the one-line label puts its text: two points in from the sides,
    // centred on its line while it fits, from its start when it does not.
    const QFontMetrics metrics(m_nameLayout->font());
    const QTextLine line = m_nameLayout->lineAt(0);
    const int lineHeight = metrics.height();
    const QRect lineRect(kNameFrame.x() + 2, kNameFrame.y() + (kNameFrame.height() - lineHeight + 1) / 2,
                         kNameFrame.width() - 4, lineHeight);
    const int widthUsed = qRound(line.naturalTextWidth()) + 1;
    const int scroll = widthUsed <= lineRect.width() ? (widthUsed - lineRect.width()) / 2 : 0;
    painter.save();
    painter.setClipRect(kNameFrame);
    painter.setPen(Qt::black);
    m_nameLayout->draw(&painter, QPointF(lineRect.x() - scroll,
                                         lineRect.y() - (qRound(line.ascent()) - metrics.ascent())));
    painter.restore();
}

bool PCTileViewItem::passPressToName(QMouseEvent* event)
{
    if (m_editViewController || !m_nameLayout || !kNameFrame.contains(event->position().toPoint()))
        return false;
    if (!makeEditor())
        return false;
    PCMouseDownTextField* field = m_editViewController->stringField();
    const QPointF at = field->mapFrom(m_contentView, event->position());
    QMouseEvent press(event->type(), at, event->scenePosition(), event->globalPosition(), event->button(),
                      event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(field, &press);
    event->setAccepted(press.isAccepted());
    return press.isAccepted();
}

bool PCTileViewItem::showFaceToolTip(QHelpEvent* event) const
{
    if (m_editViewController || m_nameTip.isEmpty() || !kNameFrame.contains(event->pos()))
        return false;
    QToolTip::showText(event->globalPos(), m_nameTip, m_contentView, kNameFrame);
    return true;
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
    if (m_selectionView->geometry() != frame)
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
        m_playHidden = empty;
        m_thumbnailView->setDrawMode(PCMultiImageView::Single);
        m_playFrame = QRect(22, 40, 116, 116);
        break;
    case PCGroupContent::TypeGalleryAlbum:
    case PCGroupContent::TypeGalleryEvent:
        m_playHidden = true;
        m_thumbnailView->setDrawMode(PCMultiImageView::Stack);
        m_playFrame = QRect(29, 47, 102, 109);
        break;
    case PCGroupContent::TypeGenre:
    case PCGroupContent::TypeArtist:
        m_playHidden = empty;
        m_thumbnailView->setDrawMode(PCMultiImageView::Stack);
        m_playFrame = QRect(29, 47, 102, 109);
        break;
    default:
        break;
    }
    if (m_playView)
        m_playView->setGeometry(m_playFrame);
    // A gallery tile never shows its play button: it is made only for a
    // group that can be played.
    if (m_playButn) {
        m_playButn->setHidden(m_playHidden);
        placePlayButton();
    } else if (!m_playHidden) {
        makePlayButton();
    }
}

void PCTileViewItem::placePlayButton()
{
    // The button is centred in the play view whatever its frame.
    m_playButn->move(m_playFrame.center() - QPoint(m_playButn->width() / 2, m_playButn->height() / 2));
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
    // Descriptions repeat across a grid's groups ("12 items"): each is
    // measured once.
    static QHash<QString, bool> measured;
    static QFont measuredFont;
    QFont font;
    font.setPixelSize(13);
    if (font != measuredFont || measured.size() > 1024) {
        measured.clear();
        measuredFont = font;
    }
    if (const auto found = measured.constFind(text); found != measured.cend())
        return *found;
    const bool tip = QFontMetrics(font).horizontalAdvance(text) >= kDescriptionFrame.width();
    measured.insert(text, tip);
    return tip;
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
    const bool indicatorShown = group && !m_bNeedHideIndicatorView && status >= 0;
    m_indicatorImageView->setVisible(indicatorShown);
    if (indicatorShown)
        makeIndicatorButton();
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
