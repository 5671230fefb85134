#include "PCContentViewItem.h"

#include "MessageBody.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLUserDefaults.h"
#include "PCCheckBox.h"
#include "PCHoverButton.h"
#include "QVMessageBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace {

// Where the detail view (the name and the date) sits inside the item.
constexpr int detailInset = 2;
// The name and date of an item smaller than the gallery's own.
constexpr int stripLabelPixels = 9;

QString contentItemText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QLabel* badge(QWidget* parent, const char* image, const QRect& frame)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap::fromImage(imageNamed_2(QString::fromLatin1(image))));
    label->setScaledContents(true);
    label->setGeometry(frame);
    return label;
}

} // namespace

PCContentViewItem::PCContentViewItem(QObject* parent)
    : OBLViewController(parent)
{
}

PCContentViewItem::~PCContentViewItem()
{
    m_contentViewItemDelegate = nullptr;
    if (m_contentView)
        m_contentView->setContentDelegate(nullptr);
}

std::shared_ptr<PCContentViewItem> PCContentViewItem::copy() const
{
    auto item = OBLViewController::make<PCContentViewItem>();
    item->m_contentViewItemDelegate = m_contentViewItemDelegate;
    item->m_bNeedHidePhoneView = m_bNeedHidePhoneView;
    item->m_bNeedHideIndicatorView = m_bNeedHideIndicatorView;
    item->m_isHover = m_isHover;
    return item;
}

std::unique_ptr<QWidget> PCContentViewItem::loadView()
{
    const int side = itemSide();
    const double scale = side / 160.0;
    auto place = [scale](int x, int y, int w, int h) {
        return QRect(qRound(x * scale), qRound(y * scale), qRound(w * scale), qRound(h * scale));
    };
    auto view = std::make_unique<PCContentView>();
    view->resize(side, side);
    view->setContentDelegate(this);
    view->setIsSelected(m_isSelected);
    m_contentView = view.get();

    m_thumbnailView = new QLabel(view.get());
    m_thumbnailView->setGeometry(place(10, 10, 140, 110));
    m_thumbnailView->setAlignment(Qt::AlignCenter);
    m_burstView = badge(view.get(), "icon_burst", place(12, 12, 20, 20));
    m_quovaView = badge(view.get(), "icon_quova", place(12, 12, 20, 20));
    m_phoneView = badge(view.get(), "icon_onphone", place(128, 98, 20, 20));

    auto* playButton = new QPushButton(view.get());
    playButton->setFlat(true);
    playButton->setIcon(QPixmap::fromImage(imageNamed_2(QStringLiteral("icon_video_play"))));
    playButton->setGeometry(place(62, 47, 36, 36));
    playButton->setHidden(!hasPlayAndCheckBox());
    connect(playButton, &QPushButton::clicked, this, [this] { play(); });
    m_playButn = playButton;

    auto* indicator = new QPushButton(view.get());
    indicator->setFlat(true);
    indicator->setGeometry(place(128, 98, 20, 20));
    connect(indicator, &QPushButton::clicked, this, [this] { indicatorAction(); });
    m_indicatorButton = indicator;
    m_phoneIndicatorButn = new PCHoverButton(view.get());
    m_phoneIndicatorButn->setGeometry(place(128, 98, 20, 20));
    connect(m_phoneIndicatorButn, &QAbstractButton::clicked, this, [this] { indicatorAction(); });

    m_contentDetailView = new QWidget(view.get());
    m_contentDetailView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_contentNameField = new QLabel(m_contentDetailView);
    m_contentDateField = new QLabel(m_contentDetailView);
    // The name and the date each take a whole line of their font, under the
    // picture: scaled down to a strip's smaller item, their lines would
    // otherwise be shorter than the text and the two would run into each
    // other and into the picture. A smaller item writes them smaller.
    QFont labelFont = m_contentNameField->font();
    if (scale < 1)
        labelFont.setPixelSize(stripLabelPixels);
    m_contentNameField->setFont(labelFont);
    m_contentDateField->setFont(labelFont);
    const int line = std::max(qRound(16 * scale), QFontMetrics(labelFont).height());
    const QRect texts = place(6, 120, 144, 32);
    const int textsBottom = texts.bottom() + 1;
    m_contentNameField->setGeometry(texts.x(), textsBottom - 2 * line, texts.width(), line);
    m_contentDateField->setGeometry(texts.x(), textsBottom - line, texts.width(), line);
    // The picture ends where the name's line begins (the texts sit in the
    // detail view, inset by its margin).
    QRect picture = m_thumbnailView->geometry();
    picture.setBottom(std::min(picture.bottom(), detailInset + textsBottom - 2 * line - 1));
    m_thumbnailView->setGeometry(picture);

    m_contentSelectionButn = new PCCheckBox(view.get());
    m_contentSelectionButn->setGeometry(8, 8, 18, 18);
    m_contentSelectionButn->setHidden(true);
    m_contentSelectionButn->setCheckedImage(imageNamed_2(QStringLiteral("icon_checkbox_checked")));
    m_contentSelectionButn->setUncheckedImage(imageNamed_2(QStringLiteral("icon_checkbox_unchecked")));
    connect(m_contentSelectionButn, &QAbstractButton::clicked, this, [this] { selectContent(); });

    if (m_representedObject) {
        applyPlayButtonRule();
        m_bNeedHidePhoneView = false;
        m_bNeedHideIndicatorView = true;
        fillTexts();
        m_isHover = false;
    }
    m_contentDetailView->setGeometry(detailInset, detailInset, side - 2 * detailInset, side - 2 * detailInset);
    m_isObserved = true;
    updateBindings();
    return view;
}

void PCContentViewItem::fillTexts()
{
    if (!m_contentNameField || !m_representedObject)
        return;
    m_contentNameField->setText(m_representedObject->galleryName());
    m_contentNameField->setToolTip(m_representedObject->galleryName());
    m_contentDateField->setText(m_representedObject->contentDate());
    m_contentDateField->setToolTip(m_representedObject->contentDate());
    const QImage& thumbnail = m_representedObject->galleryThumbnail();
    m_thumbnailView->setPixmap(
        thumbnail.isNull()
            ? QPixmap()
            : QPixmap::fromImage(thumbnail.scaled(m_thumbnailView->size(), Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation)));
}

void PCContentViewItem::setRepresentedObject(PCGalleryContentPtr content)
{
    m_representedObject = std::move(content);
    if (!isViewLoaded() || !m_representedObject)
        return;
    fillTexts();
    applyPlayButtonRule();
    applyBadgeRule(m_isSelected);
}

void PCContentViewItem::applyPlayButtonRule()
{
    if (m_playButn && m_representedObject && hasPlayAndCheckBox())
        m_playButn->setHidden(m_representedObject->galleryType() == PCGalleryContent::TypePhoto);
}

void PCContentViewItem::applyBadgeRule(bool selected)
{
    if (!m_representedObject)
        return;
    if (m_representedObject->galleryMapStatus() < 0) {
        setBNeedHidePhoneView(true);
        setBNeedHideIndicatorView(true);
    } else {
        setBNeedHidePhoneView(selected);
        setBNeedHideIndicatorView(!selected);
    }
}

void PCContentViewItem::setSelectionState(bool flag)
{
    m_isSelected = flag;
    if (m_contentView) {
        m_contentView->setIsSelected(flag);
        m_contentView->setIsHover(false);
        m_contentView->update();
    }
}

void PCContentViewItem::setSelected(bool flag)
{
    setSelectionState(flag);
    if (m_representedObject) {
        applyPlayButtonRule();
        applyBadgeRule(flag);
    }
}

void PCContentViewItem::setGalleryMapStatus(int status)
{
    if (!m_representedObject)
        return;
    m_representedObject->setGalleryMapStatus(status);
    if (!m_isObserved)
        return;
    if (status < 0) {
        setBNeedHidePhoneView(true);
        setBNeedHideIndicatorView(true);
    } else if (!m_isHover) {
        applyBadgeRule(m_isSelected);
    } else {
        updateBindings();
    }
}

void PCContentViewItem::setBNeedHidePhoneView(bool value)
{
    m_bNeedHidePhoneView = value;
    updateBindings();
}

void PCContentViewItem::setBNeedHideIndicatorView(bool value)
{
    m_bNeedHideIndicatorView = value;
    updateBindings();
}

void PCContentViewItem::setIsHover(bool value)
{
    m_isHover = value;
    updateBindings();
}

void PCContentViewItem::updateBindings()
{
    if (!m_contentView)
        return;
    const PCGalleryContent* content = m_representedObject.get();
    const int status = content ? content->galleryMapStatus() : -2;
    m_burstView->setVisible(content && content->burstFiles().has_value());
    m_quovaView->setVisible(content && !content->burstFiles() && content->quovaFiles().has_value());
    m_phoneView->setVisible(content && !m_bNeedHidePhoneView && status == 1);
    m_indicatorButton->setVisible(content && !m_bNeedHideIndicatorView && status >= 0);
    m_indicatorButton->setIcon(QPixmap::fromImage(
        imageNamed_2(status == 1 ? QStringLiteral("icon_remove_from_phone") : QStringLiteral("icon_send_to_phone"))));
    // The hover variant stands in for the indicator while the mouse rests on
    // the item.
    m_phoneIndicatorButn->setVisible(content && m_isHover && status >= 0);
    m_phoneIndicatorButn->setImage(
        imageNamed_2(status == 1 ? QStringLiteral("icon_remove_from_phone") : QStringLiteral("icon_send_to_phone")));
}

void PCContentViewItem::selectContent()
{
    if (!m_representedObject || !m_contentViewItemDelegate)
        return;
    if (m_contentSelectionButn->state() == 1)
        m_contentViewItemDelegate->contentViewItemAddSelectedContent(this);
    else
        m_contentViewItemDelegate->contentViewItemRemoveSelectedContent(this);
}

void PCContentViewItem::play()
{
    if (m_contentViewItemDelegate)
        m_contentViewItemDelegate->contentViewExpand(this, nullptr);
}

void PCContentViewItem::indicatorAction()
{
    indicatorAction_Thread();
}

void PCContentViewItem::indicatorAction_Thread()
{
    if (!m_representedObject)
        return;
    const auto body = MessageBody::sharedMessageBody();
    const bool blocked = body->isTaskRun() && !MessageBody::allowMultTaskRunPool();
    switch (m_representedObject->galleryMapStatus()) {
    case 1:
        if (blocked) {
            ShowMessageBox(contentItemText("Unable_remove_from_phone"), 1, body->loadingMessageBodyFromTask());
            return;
        }
        OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), contentItemText("Tips_For_Removefromphone"));
        OBLUserDefaults::synchronize();
        askRemoveFromDevice();
        return;
    case 0:
        if (blocked) {
            body->loadMessageBox(1, contentItemText("Unable_send_to_phone"), body->loadingMessageBodyFromTask(), 0);
            return;
        }
        OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), contentItemText("RightMenu_SendToDevice"));
        OBLUserDefaults::synchronize();
        askAddToDevice();
        return;
    default:
        return;
    }
}

void PCContentViewItem::askAddToDevice()
{
    if (m_contentViewItemDelegate)
        m_contentViewItemDelegate->contentViewItemAddToDevice(this);
}

void PCContentViewItem::askRemoveFromDevice()
{
    if (m_contentViewItemDelegate)
        m_contentViewItemDelegate->contentViewItemRemoveFromDevice(this);
}

void PCContentViewItem::contentViewClickWithShift(PCContentView*, QMouseEvent* event)
{
    if (m_contentViewItemDelegate)
        m_contentViewItemDelegate->contentViewClickWithShift(this, event);
}

void PCContentViewItem::contentViewWasDoubleClicked(PCContentView*, QMouseEvent* event)
{
    if (m_contentViewItemDelegate)
        m_contentViewItemDelegate->contentViewExpand(this, event);
}

void PCContentViewItem::contentViewWasRightClicked(PCContentView*, QMouseEvent* event)
{
    if (m_contentViewItemDelegate)
        m_contentViewItemDelegate->contentViewWasRightClicked(this, event);
}

void PCContentViewItem::contentViewMouseMoved(PCContentView*, QMouseEvent*)
{
    m_bNeedHidePhoneView = true;
    m_bNeedHideIndicatorView = true;
    setIsHover(true);
}

void PCContentViewItem::contentViewMouseExited(PCContentView* view, QMouseEvent*)
{
    setIsHover(false);
    if (!m_representedObject)
        return;
    applyBadgeRule(view ? view->isSelected() : m_isSelected);
}
