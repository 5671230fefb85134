#include "PCMusicSongListItem.h"

#include "OBLLocalization.h"
#include "OBLTextMeasure.h"
#include "PCHoverButton.h"
#include "PCMesssageTransition.h"
#include "PCMusicListViewItem.h"
#include "PCRightMouseDownView.h"
#include "PCTextColours.h"

#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

namespace {

const QColor& descriptionGrey()
{
    static const QColor grey = PCTextColours::grey();
    return grey;
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

} // namespace

PCMusicSongListItem::PCMusicSongListItem(QObject* parent)
    : OBLViewController(parent)
{
}

PCMusicSongListItem::~PCMusicSongListItem()
{
    m_listItemDelegate = nullptr;
    m_isRegistedObserver = false;
    if (m_contentView) {
        m_contentView->removeEventFilter(this);
        m_contentView->setListViewDelegate(nullptr);
    }
}

std::shared_ptr<PCMusicSongListItem> PCMusicSongListItem::copy() const
{
    auto item = OBLViewController::make<PCMusicSongListItem>();
    item->m_listItemDelegate = m_listItemDelegate;
    item->m_status = m_status;
    return item;
}

std::unique_ptr<QWidget> PCMusicSongListItem::loadView()
{
    auto view = std::make_unique<PCMusicListView>();
    view->resize(defaultRowWidth, rowHeight);
    view->installEventFilter(this);

    m_thumbnailView = new QLabel(view.get());
    m_thumbnailView->setScaledContents(true);
    m_nameView = new QWidget(view.get());
    m_descriptionField = new QLabel(view.get());
    m_keywordField = new QLabel(view.get());
    m_keywordField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_phoneMouseDownView = new PCRightMouseDownView(view.get());
    m_phoneView = new QLabel(view.get());
    m_phoneView->setScaledContents(true);
    m_phoneIndicatorButn = new PCHoverButton(view.get());
    connect(m_phoneIndicatorButn, &QAbstractButton::clicked, this, [this] { indicatorAction(); });
    // Pictures and texts only: a press on them is the row's.
    for (QWidget* label : {static_cast<QWidget*>(m_thumbnailView), static_cast<QWidget*>(m_descriptionField),
                           static_cast<QWidget*>(m_keywordField), static_cast<QWidget*>(m_phoneView)})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_contentView = view.get();
    layoutRow();

    if (m_representedObject)
        bindRepresentedObject();
    m_contentView->setListViewDelegate(this);
    m_contentView->setIsSelected(m_isSelected);
    applySelection(m_contentView->isSelected());
    return view;
}

void PCMusicSongListItem::layoutRow()
{
    if (!m_contentView)
        return;
    const int width = m_contentView->width();
    const int phoneX = width - 36;
    const int keywordWidth = 110;
    const int keywordX = phoneX - 10 - keywordWidth;
    const int textX = 86;
    const int textWidth = qMax(0, keywordX - 10 - textX);
    m_thumbnailView->setGeometry(12, 10, 64, 64);
    m_nameView->setGeometry(textX, 18, textWidth, 24);
    m_descriptionField->setGeometry(textX, 46, textWidth, 18);
    m_keywordField->setGeometry(keywordX, 0, keywordWidth, rowHeight);
    m_phoneMouseDownView->setGeometry(phoneX - 6, 0, 36, rowHeight);
    m_phoneView->setGeometry(phoneX, 32, 20, 20);
    m_phoneIndicatorButn->setGeometry(phoneX, 32, 20, 20);
    if (m_nameEditViewController) {
        QRect editorFrame = m_nameView->rect();
        editorFrame.setWidth(qMax(0, editorFrame.width() - 20));
        m_nameEditViewController->view()->setGeometry(editorFrame);
    }
}

bool PCMusicSongListItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_contentView && event->type() == QEvent::Resize)
        layoutRow();
    return OBLViewController::eventFilter(watched, event);
}

void PCMusicSongListItem::prepareView()
{
    view();
    makeNameEditor();
    (void)OBLLocalization::localizedString(QStringLiteral("Music_Song_List_By"));
    setTextColour(m_keywordField, Qt::black);
    setTextColour(m_descriptionField, descriptionGrey());
}

void PCMusicSongListItem::bindRepresentedObject()
{
    makeNameEditor();
    m_nameEditViewController->setEditable(false);
    m_nameEditViewController->setStringValue(m_representedObject->musicName());
    showDescription();
    m_isRegistedObserver = true;
}

void PCMusicSongListItem::makeNameEditor()
{
    if (!m_nameEditViewController) {
        m_nameEditViewController = std::make_unique<PCEditViewController>();
        m_nameEditViewController->setBoldFont(true);
        QWidget* editorView = m_nameEditViewController->view();
        editorView->setParent(m_nameView);
        QRect editorFrame = m_nameView->rect();
        editorFrame.setWidth(qMax(0, editorFrame.width() - 20));
        editorView->setGeometry(editorFrame);
        // Read-only here: a press on the title selects the row.
        editorView->setAttribute(Qt::WA_TransparentForMouseEvents);
        editorView->show();
    }
}

void PCMusicSongListItem::showDescription()
{
    if (!m_descriptionField || !m_representedObject)
        return;
    const QString line = PCMesssageTransition::messageTransition(
        OBLLocalization::localizedString(QStringLiteral("Music_Song_List_By")),
        QVariantMap{{QStringLiteral("[ALBUMNAME]"), m_representedObject->musicAlbum()},
                    {QStringLiteral("[ARTISTNAME]"), m_representedObject->musicArtist()}});
    m_descriptionField->setText(line);
    m_descriptionField->setToolTip(showToolTip(line) ? line : QString());
}

void PCMusicSongListItem::setRepresentedObject(PCMusicContentPtr song)
{
    m_representedObject = std::move(song);
    if (!hasSong())
        m_isHover = false;
    if (isViewLoaded() && m_representedObject) {
        bindRepresentedObject();
        applySelection(m_contentView->isSelected());
    }
    observeValueForKeyPath(QStringLiteral("representedObject.musicMapStatus"));
    updateBindings();
}

void PCMusicSongListItem::applySelection(bool selected)
{
    if (!m_contentView || !hasSong()) {
        updateBindings();
        return;
    }
    if (m_nameEditViewController)
        m_nameEditViewController->setTextColor(Qt::black);
    setTextColour(m_keywordField, Qt::black);
    if (selected) {
        setTextColour(m_descriptionField, Qt::black);
        m_phoneView->hide();
        m_phoneIndicatorButn->show();
        if (m_isHover) {
            m_status -= 2;
            m_isHover = false;
        }
    } else {
        setTextColour(m_descriptionField, descriptionGrey());
        m_phoneView->show();
        m_phoneIndicatorButn->hide();
    }
    updateBindings();
}

void PCMusicSongListItem::setSelected(bool flag)
{
    if (!hasSong())
        return;
    m_isSelected = flag;
    if (!m_contentView)
        return;
    m_contentView->setIsSelected(flag);
    m_contentView->update();
    applySelection(flag);
}

void PCMusicSongListItem::observeValueForKeyPath(const QString& keyPath)
{
    // The interface file's bound views follow these of the song.
    if (keyPath == QLatin1String("representedObject.musicKeyword")
        || keyPath == QLatin1String("representedObject.musicPlayingImage")
        || keyPath == QLatin1String("representedObject.musicThumbnail")) {
        updateBindings();
        return;
    }
    if (keyPath == QLatin1String("representedObject.musicAlbum")
        || keyPath == QLatin1String("representedObject.musicArtist")) {
        if (m_isRegistedObserver && m_representedObject)
            showDescription();
        return;
    }
    // The title field's value is bound to the song's name.
    if (keyPath == QLatin1String("representedObject.musicName")) {
        if (m_nameEditViewController && m_representedObject)
            m_nameEditViewController->setStringValue(m_representedObject->musicName());
        return;
    }
    if (keyPath != QLatin1String("representedObject.musicMapStatus") || !hasSong())
        return;
    const int songStatus = m_representedObject->musicMapStatus();
    setStatus(songStatus >= 0 && m_isHover ? songStatus + 2 : songStatus);
}

void PCMusicSongListItem::setStatus(qint64 status)
{
    m_status = status;
    updateBindings();
}

void PCMusicSongListItem::updateBindings()
{
    if (!m_contentView)
        return;
    const PCMusicContent* song = m_representedObject.get();
    const QString keyword = song ? song->musicKeyword() : QString();
    if (m_keywordField->text() != keyword)
        m_keywordField->setText(keyword);
    const QImage cover = song ? song->musicThumbnail() : QImage();
    if (cover.cacheKey() != m_shownThumbnailKey) {
        m_shownThumbnailKey = cover.cacheKey();
        m_thumbnailView->setPixmap(cover.isNull() ? QPixmap() : QPixmap::fromImage(cover));
    }
    const QImage phone = song ? PCMusicListViewItem::phoneImage(song->musicMapStatus()) : QImage();
    if (phone.cacheKey() != m_shownPhoneKey) {
        m_shownPhoneKey = phone.cacheKey();
        m_phoneView->setPixmap(phone.isNull() ? QPixmap() : QPixmap::fromImage(phone));
    }
    const QImage indicator = PCMusicListViewItem::indicatorImage(m_status);
    if (indicator.cacheKey() != m_phoneIndicatorButn->image().cacheKey()) {
        m_phoneIndicatorButn->setNormalImage(indicator);
        m_phoneIndicatorButn->setImage(indicator);
    }
}

bool PCMusicSongListItem::showToolTip(const QString& text) const
{
    if (text.isNull())
        return true;
    if (text.trimmed().isEmpty())
        return false;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(13);
    const float textWidth = float(OBLTextMeasure::width(text, font));
    return textWidth >= float(m_descriptionField ? m_descriptionField->width() : 0);
}

void PCMusicSongListItem::indicatorAction()
{
    indicatorAction_Thread();
}

void PCMusicSongListItem::indicatorAction_Thread()
{
    if (!hasSong())
        return;
    switch (m_representedObject->musicMapStatus()) {
    case 0:
        if (PCMusicListViewItem::mayStartPhoneTransfer(true) && m_listItemDelegate)
            m_listItemDelegate->listViewItemAddToDevice(this);
        return;
    case 1:
        if (PCMusicListViewItem::mayStartPhoneTransfer(false) && m_listItemDelegate)
            m_listItemDelegate->listViewItemRemoveFromDevice(this);
        return;
    default:
        return;
    }
}

void PCMusicSongListItem::selectWithShift(PCMusicListView*, QMouseEvent* event)
{
    if (m_listItemDelegate)
        m_listItemDelegate->selectWithShift(this, event);
}

void PCMusicSongListItem::listViewWasDoubleClicked(PCMusicListView*, QMouseEvent* event)
{
    if (m_listItemDelegate)
        m_listItemDelegate->listViewItemWasDoubleClicked(this, event);
}

void PCMusicSongListItem::listViewWasRightClicked(PCMusicListView*, QMouseEvent* event)
{
    if (m_listItemDelegate)
        m_listItemDelegate->listViewItemWasRightClicked(this, event);
}

void PCMusicSongListItem::listViewMouseMove(PCMusicListView* view, QMouseEvent*)
{
    if (!hasSong() || !view)
        return;
    if (PCMusicListViewItem::followPointer(view, true, m_phoneView, m_phoneIndicatorButn,
                                           m_representedObject->musicMapStatus(), m_isHover, m_status))
        updateBindings();
}

void PCMusicSongListItem::listViewMouseExit(PCMusicListView* view, QMouseEvent*)
{
    if (!hasSong() || !view)
        return;
    if (PCMusicListViewItem::followPointer(view, false, m_phoneView, m_phoneIndicatorButn,
                                           m_representedObject->musicMapStatus(), m_isHover, m_status))
        updateBindings();
}
