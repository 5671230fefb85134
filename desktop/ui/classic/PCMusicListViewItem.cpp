#include "PCMusicListViewItem.h"

#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLTextMeasure.h"
#include "OBLUserDefaults.h"
#include "PCHoverButton.h"
#include "PCMouseDownTextField.h"
#include "PCRightMouseDownView.h"
#include "QVMessageBox.h"
#include "QVStatusTransformers.h"

#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

namespace {

QString rowText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

void setBlack(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    widget->setPalette(palette);
}

} // namespace

PCMusicListViewItem::PCMusicListViewItem(QObject* parent)
    : OBLViewController(parent)
{
}

PCMusicListViewItem::~PCMusicListViewItem()
{
    if (m_trackObserver)
        OBLNotificationCenter::defaultCenter()->removeObserver(m_trackObserver);
    m_listItemDelegate = nullptr;
    if (m_contentView) {
        m_contentView->removeEventFilter(this);
        m_contentView->setListViewDelegate(nullptr);
    }
    if (m_musicTitleController)
        m_musicTitleController->setEditDelegate(nullptr);
}

std::shared_ptr<PCMusicListViewItem> PCMusicListViewItem::copy() const
{
    auto item = OBLViewController::make<PCMusicListViewItem>();
    item->m_listItemDelegate = m_listItemDelegate;
    item->m_status = m_status;
    return item;
}

QImage PCMusicListViewItem::indicatorImage(qint64 status)
{
    static const auto pictures = QVStatusTransformers::transformerNamed(QStringLiteral("ListIndicatorTransformer"));
    return pictures(QVariant(status)).value<QImage>();
}

QImage PCMusicListViewItem::phoneImage(int musicMapStatus)
{
    // The sheet's picture of a song on the phone; the row shows no other.
    static const auto pictures = QVStatusTransformers::transformerNamed(QStringLiteral("StatusTransformer"));
    return musicMapStatus == 1 ? pictures(QVariant(qint64(1))).value<QImage>() : QImage();
}

bool PCMusicListViewItem::mayStartPhoneTransfer(bool send)
{
    const auto body = MessageBody::sharedMessageBody();
    if (body->isTaskRun() && !MessageBody::allowMultTaskRunPool()) {
        if (send)
            body->loadMessageBox(1, rowText("Unable_send_to_phone"), body->loadingMessageBodyFromTask(), 0);
        else
            ShowMessageBox(rowText("Unable_remove_from_phone"), 1, body->loadingMessageBodyFromTask());
        return false;
    }
    OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"),
                               rowText(send ? "RightMenu_SendToDevice" : "Tips_For_Removefromphone"));
    OBLUserDefaults::synchronize();
    return true;
}

std::unique_ptr<QWidget> PCMusicListViewItem::loadView()
{
    auto view = std::make_unique<PCMusicListView>();
    view->resize(defaultRowWidth, rowHeight);
    view->setListViewDelegate(this);
    view->setIsSelected(m_isSelected);
    view->installEventFilter(this);
    m_contentView = view.get();

    m_playingImageView = new QLabel(view.get());
    m_playingImageView->setScaledContents(true);
    m_trackField = new QLabel(view.get());
    m_trackField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_musicTitleView = new QWidget(view.get());
    m_descField = new QLabel(view.get());
    m_descField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_phoneMouseDownView = new PCRightMouseDownView(view.get());
    m_phoneView = new QLabel(view.get());
    m_phoneView->setScaledContents(true);
    m_phoneIndicatorButn = new PCHoverButton(view.get());
    connect(m_phoneIndicatorButn, &QAbstractButton::clicked, this, [this] { indicatorAction(); });
    // The labels are pictures and texts only: a press on them is the row's.
    for (QWidget* label : {static_cast<QWidget*>(m_playingImageView), static_cast<QWidget*>(m_trackField),
                           static_cast<QWidget*>(m_descField), static_cast<QWidget*>(m_phoneView)})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layoutRow();

    if (m_representedObject) {
        bindRepresentedObject();
        blackTexts();
        applyIndicatorVisibility(m_contentView->isSelected());
    }
    if (!m_trackObserver) {
        const QPointer<PCMusicListViewItem> row(this);
        m_trackObserver = OBLNotificationCenter::defaultCenter()->addObserver(
            QStringLiteral("Message_RefreshTrackField"),
            [row](const OBLNotification&) {
                if (row)
                    row->refreshTrackField();
            },
            OBLNotificationCenter::Delivery::MainThread);
    }
    updateBindings();
    return view;
}

void PCMusicListViewItem::layoutRow()
{
    if (!m_contentView)
        return;
    const int width = m_contentView->width();
    const int phoneX = width - 28;
    const int descWidth = 96;
    const int descX = phoneX - 6 - descWidth;
    const int titleX = 58;
    m_playingImageView->setGeometry(4, 7, 16, 16);
    m_trackField->setGeometry(22, 0, 30, rowHeight);
    m_musicTitleView->setGeometry(titleX, 5, qMax(0, descX - 4 - titleX), 20);
    m_descField->setGeometry(descX, 0, descWidth, rowHeight);
    m_phoneMouseDownView->setGeometry(phoneX - 4, 0, 32, rowHeight);
    m_phoneView->setGeometry(phoneX, 5, 20, 20);
    m_phoneIndicatorButn->setGeometry(phoneX, 5, 20, 20);
    if (m_musicTitleController) {
        QRect editorFrame = m_musicTitleView->rect();
        editorFrame.setWidth(qMax(0, editorFrame.width() - 20));
        m_musicTitleController->view()->setGeometry(editorFrame);
    }
}

bool PCMusicListViewItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_contentView && event->type() == QEvent::Resize)
        layoutRow();
    return OBLViewController::eventFilter(watched, event);
}

void PCMusicListViewItem::bindRepresentedObject()
{
    if (!m_musicTitleController) {
        m_musicTitleController = std::make_unique<PCEditViewController>();
        QWidget* editorView = m_musicTitleController->view();
        editorView->setParent(m_musicTitleView);
        QRect editorFrame = m_musicTitleView->rect();
        editorFrame.setWidth(qMax(0, editorFrame.width() - 20));
        editorView->setGeometry(editorFrame);
        editorView->show();
    }
    const QString& name = m_representedObject->musicName();
    if (!name.isEmpty()) {
        m_musicTitleController->setEditable(false);
        m_musicTitleController->setEditDelegate(this);
    }
    // A title that cannot be edited is only a label: a press on it selects
    // the row, as on the rest of the row.
    m_musicTitleController->view()->setAttribute(Qt::WA_TransparentForMouseEvents,
                                                 !m_musicTitleController->editable());
    m_musicTitleController->setStringValue(name);
    m_musicTitleController->stringField()->setToolTip(showToolTip(name) ? name : QString());
    showTrackNumber();
}

void PCMusicListViewItem::setRepresentedObject(PCMusicContentPtr song)
{
    m_representedObject = std::move(song);
    if (!hasSong())
        m_isHover = false;
    if (!isViewLoaded() || !m_representedObject) {
        observeValueForKeyPath(QStringLiteral("representedObject.musicMapStatus"));
        return;
    }
    bindRepresentedObject();
    blackTexts();
    applyIndicatorVisibility(m_contentView->isSelected());
    observeValueForKeyPath(QStringLiteral("representedObject.musicMapStatus"));
}

void PCMusicListViewItem::showTrackNumber()
{
    m_oldTrackID = m_representedObject ? m_representedObject->musicTrackNumber() : 0;
    if (m_trackField)
        m_trackField->setText(m_oldTrackID < 1 ? QString() : QString::number(m_oldTrackID));
}

void PCMusicListViewItem::refreshTrackField()
{
    if (!m_representedObject || m_representedObject->musicTrackNumber() == m_oldTrackID)
        return;
    showTrackNumber();
    if (m_trackField)
        m_trackField->update();
}

void PCMusicListViewItem::blackTexts()
{
    if (m_musicTitleController)
        m_musicTitleController->setTextColor(Qt::black);
    setBlack(m_trackField);
    setBlack(m_descField);
}

void PCMusicListViewItem::applyIndicatorVisibility(bool selected)
{
    if (selected) {
        m_phoneView->hide();
        m_phoneIndicatorButn->show();
        if (m_isHover) {
            m_status -= 2;
            m_isHover = false;
        }
    } else {
        m_phoneView->show();
        m_phoneIndicatorButn->hide();
    }
    updateBindings();
}

void PCMusicListViewItem::setSelected(bool flag)
{
    if (!hasSong())
        return;
    m_isSelected = flag;
    if (!m_contentView)
        return;
    m_contentView->setIsSelected(flag);
    if (flag)
        m_contentView->setIsHover(false);
    m_contentView->update();
    blackTexts();
    applyIndicatorVisibility(flag);
    if (!m_representedObject->musicPlayingImageName().isEmpty())
        m_representedObject->updateMusicPlayingImage(true, flag);
    updateBindings();
    m_playingImageView->update();
}

void PCMusicListViewItem::observeValueForKeyPath(const QString& keyPath)
{
    // The interface file's bound views follow these of the song.
    if (keyPath == QLatin1String("representedObject.musicKeyword")
        || keyPath == QLatin1String("representedObject.musicPlayingImage")
        || keyPath == QLatin1String("representedObject.musicThumbnail")) {
        updateBindings();
        return;
    }
    // The title field's value is bound to the song's name.
    if (keyPath == QLatin1String("representedObject.musicName")) {
        if (m_musicTitleController && m_representedObject) {
            const QString& name = m_representedObject->musicName();
            m_musicTitleController->setStringValue(name);
            m_musicTitleController->stringField()->setToolTip(showToolTip(name) ? name : QString());
        }
        return;
    }
    if (keyPath != QLatin1String("representedObject.musicMapStatus") || !hasSong())
        return;
    const int songStatus = m_representedObject->musicMapStatus();
    setStatus(songStatus >= 0 && m_isHover ? songStatus + 2 : songStatus);
}

void PCMusicListViewItem::setMusicMapStatus(int status)
{
    if (!m_representedObject)
        return;
    m_representedObject->setMusicMapStatus(status);
    observeValueForKeyPath(QStringLiteral("representedObject.musicMapStatus"));
    updateBindings();
}

void PCMusicListViewItem::setStatus(qint64 status)
{
    m_status = status;
    updateBindings();
}

void PCMusicListViewItem::updateBindings()
{
    if (!m_contentView)
        return;
    const PCMusicContent* song = m_representedObject.get();
    const QString keyword = song ? song->musicKeyword() : QString();
    if (m_descField->text() != keyword)
        m_descField->setText(keyword);
    const bool playing = song && !song->musicPlayingImageName().isEmpty();
    showPicture(m_playingImageView, playing ? song->musicPlayingImage() : QImage(), m_shownPlayingKey);
    showPicture(m_phoneView, song ? phoneImage(song->musicMapStatus()) : QImage(), m_shownPhoneKey);
    const QImage indicator = indicatorImage(m_status);
    if (indicator.cacheKey() != m_phoneIndicatorButn->image().cacheKey()) {
        m_phoneIndicatorButn->setNormalImage(indicator);
        m_phoneIndicatorButn->setImage(indicator);
    }
}

void PCMusicListViewItem::showPicture(QLabel* label, const QImage& image, qint64& shownKey)
{
    if (image.cacheKey() == shownKey)
        return;
    shownKey = image.cacheKey();
    label->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

bool PCMusicListViewItem::showToolTip(const QString& text) const
{
    if (text.isNull())
        return true;
    if (text.trimmed().isEmpty())
        return false;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(13);
    const float textWidth = float(OBLTextMeasure::width(text, font));
    const int fieldWidth = m_musicTitleController ? m_musicTitleController->stringField()->width() : 0;
    return textWidth >= float(fieldWidth);
}

void PCMusicListViewItem::indicatorAction()
{
    indicatorAction_Thread();
}

void PCMusicListViewItem::indicatorAction_Thread()
{
    if (!hasSong())
        return;
    switch (m_representedObject->musicMapStatus()) {
    case 0:
        if (mayStartPhoneTransfer(true) && m_listItemDelegate)
            m_listItemDelegate->listViewItemAddToDevice(this);
        return;
    case 1:
        if (mayStartPhoneTransfer(false) && m_listItemDelegate)
            m_listItemDelegate->listViewItemRemoveFromDevice(this);
        return;
    default:
        return;
    }
}

void PCMusicListViewItem::editBegin(PCEditViewController*)
{
    if (m_listItemDelegate)
        m_listItemDelegate->listViewItemBeginEdit(this);
}

bool PCMusicListViewItem::editDidCommit(PCEditViewController*, const QString& commitedValue)
{
    if (!m_listItemDelegate || !m_listItemDelegate->answersListViewItemCommitEdit())
        return false;
    return m_listItemDelegate->listViewItemCommitEdit(this, commitedValue);
}

void PCMusicListViewItem::selectWithShift(PCMusicListView*, QMouseEvent* event)
{
    if (hasSong() && m_listItemDelegate)
        m_listItemDelegate->selectWithShift(this, event);
}

void PCMusicListViewItem::listViewWasDoubleClicked(PCMusicListView*, QMouseEvent* event)
{
    if (hasSong() && m_listItemDelegate)
        m_listItemDelegate->listViewItemWasDoubleClicked(this, event);
}

void PCMusicListViewItem::listViewWasRightClicked(PCMusicListView*, QMouseEvent* event)
{
    if (hasSong() && m_listItemDelegate)
        m_listItemDelegate->listViewItemWasRightClicked(this, event);
}

void PCMusicListViewItem::listViewMouseMove(PCMusicListView* view, QMouseEvent*)
{
    if (!hasSong() || !view)
        return;
    if (PCMusicListViewItem::followPointer(view, true, m_phoneView, m_phoneIndicatorButn,
                                           m_representedObject->musicMapStatus(), m_isHover, m_status))
        updateBindings();
}

void PCMusicListViewItem::listViewMouseExit(PCMusicListView* view, QMouseEvent*)
{
    if (!hasSong() || !view)
        return;
    if (PCMusicListViewItem::followPointer(view, false, m_phoneView, m_phoneIndicatorButn,
                                           m_representedObject->musicMapStatus(), m_isHover, m_status))
        updateBindings();
}

bool PCMusicListViewItem::followPointer(PCMusicListView* view, bool entered, QWidget* phoneView, QWidget* indicator,
                                        int songStatus, bool& isHover, qint64& status)
{
    view->setIsHover(entered);
    view->update();
    if (view->isSelected())
        return false;
    phoneView->setVisible(!entered);
    indicator->setVisible(entered);
    if (songStatus >= 0) {
        isHover = entered;
        status = entered ? songStatus + 2 : songStatus;
    }
    return true;
}
