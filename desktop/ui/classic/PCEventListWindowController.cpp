#include "PCEventListWindowController.h"

#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "OBLViewController.h"
#include "OBLViewFrame.h"
#include "PCCollectionView.h"
#include "PCGroupArrayController.h"
#include "PCListViewController.h"
#include "PCStdButton.h"
#include "QVBaseWindowController.h"

#include <QDialog>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QWidget>

namespace {

// The window as drawn (y-up frames).
constexpr int listWindowWidth = 560;
constexpr int listWindowHeight = 420;
constexpr QRectF listTitleFrame{20, 384, 520, 22};
constexpr QRectF listEventsFrame{20, 56, 520, 320};
constexpr QRectF listNewEventFrame{20, 14, 110, 28};
constexpr QRectF listCancelFrame{354, 14, 90, 28};
constexpr QRectF listOkFrame{450, 14, 90, 28};

// Only the buttons end the choice: Escape and Return do not bypass them.
class listChooserWindow : public QDialog
{
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            return;
        QDialog::keyPressEvent(event);
    }
};

// One event as a fixed tile: its picture when it has one, its name below,
// and the whole tile filled while selected.
class listEventTile : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {PCEventListWindowController::kItemSize, PCEventListWindowController::kItemSize};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect tile = option.rect.adjusted(4, 4, -4, -4);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->fillRect(tile, selected ? QColor(0x3d, 0x8e, 0xe0) : QColor(Qt::white));
        const QRect picture = tile.adjusted(12, 10, -12, -34);
        const auto group = index.data(PCGroupListModel::GroupRole).value<PCGroupContentPtr>();
        if (group && !group->groupThumbnail().isNull())
            painter->drawImage(picture, group->groupThumbnail());
        else
            painter->fillRect(picture, QColor(0xdd, 0xdd, 0xdd));
        painter->setPen(selected ? Qt::white : Qt::black);
        const QRect name(tile.left() + 6, tile.bottom() - 28, tile.width() - 12, 24);
        const QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                           name.width());
        painter->drawText(name, Qt::AlignCenter, text);
        painter->restore();
    }
};

QString listText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

} // namespace

PCEventListWindowController::PCEventListWindowController(const QString& windowNibName)
    : m_windowNibName(windowNibName)
{
}

PCEventListWindowController::~PCEventListWindowController()
{
    disconnect(m_selectionObserver);
    // A run the presenter ended without a button still leaves the count.
    if (m_counted)
        QVBaseWindowController::countModalWindow(false);
    if (m_eventViewController)
        m_eventViewController->releaseViewFromParent();
}

PCEventListWindowControllerDelegate* PCEventListWindowController::eventlistDelegate() const
{
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_eventlistDelegate;
}

void PCEventListWindowController::setEventlistDelegate(PCEventListWindowControllerDelegate* delegate)
{
    m_eventlistDelegate = delegate;
    m_delegateObject = dynamic_cast<QObject*>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

void PCEventListWindowController::setArrayController(const std::shared_ptr<PCGroupArrayController>& controller)
{
    m_eventlistArrayController = controller;
}

QDialog* PCEventListWindowController::window()
{
    if (!m_window) {
        m_ownedWindow = std::make_unique<listChooserWindow>();
        m_window = m_ownedWindow.get();
        windowDidLoad();
    }
    return m_window;
}

void PCEventListWindowController::windowDidLoad()
{
    QDialog* shell = m_window;
    shell->setObjectName(m_windowNibName);
    shell->setFixedSize(listWindowWidth, listWindowHeight);
    m_titleField = new QLabel(shell); // children owned by the window
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_eventlistView = new QWidget(shell);
    m_eventlistView->setObjectName(QStringLiteral("eventlistView"));
    m_newEventButn = new PCStdButton(shell);
    m_newEventButn->setObjectName(QStringLiteral("newEventButn"));
    m_cancelButn = new PCStdButton(shell);
    m_cancelButn->setObjectName(QStringLiteral("cancelButn"));
    m_okButn = new PCStdButton(shell);
    m_okButn->setObjectName(QStringLiteral("okButn"));
    const std::pair<QWidget*, QRectF> placed[] = {
        {m_titleField, listTitleFrame}, {m_eventlistView, listEventsFrame}, {m_newEventButn, listNewEventFrame},
        {m_cancelButn, listCancelFrame}, {m_okButn, listOkFrame},
    };
    for (const auto& [widget, frame] : placed)
        OBLViewFrame::setFrame(widget, frame);
    connect(m_okButn, &PCStdButton::clicked, this, &PCEventListWindowController::ok);
    connect(m_cancelButn, &PCStdButton::clicked, this, &PCEventListWindowController::cancel);
    connect(m_newEventButn, &PCStdButton::clicked, this, &PCEventListWindowController::newEvent);

    if (!m_eventViewController)
        m_eventViewController = OBLViewController::make<PCListViewController>();
    if (m_eventViewController && m_eventlistArrayController) {
        PCGroupArrayController* events = m_eventlistArrayController.get();
        QWidget* list = m_eventViewController->view();
        list->setParent(m_eventlistView);
        list->setGeometry(m_eventlistView->rect());
        m_eventViewController->setArrayController(events);
        PCCollectionView* tiles = m_eventViewController->collectionView();
        // The list shows the controller's own selection, so openers and
        // the chooser read the same one.
        QItemSelectionModel* unused = tiles->selectionModel();
        tiles->setSelectionModel(events->selectionModel());
        if (unused && unused != events->selectionModel())
            unused->deleteLater();
        m_eventViewController->setAllowsMultipleSelection(false);
        tiles->setViewMode(QListView::IconMode);
        tiles->setMovement(QListView::Static);
        tiles->setResizeMode(QListView::Adjust);
        tiles->setWrapping(true);
        tiles->setGridSize(QSize(kItemSize, kItemSize));
        tiles->setUniformItemSizes(true);
        tiles->setSpacing(0);
        tiles->setItemDelegate(new listEventTile(tiles)); // owned by the list
        // White behind the items through the palette: a style sheet would reach
        // the plain views inside every item and paint them over its pictures.
        {
            QPalette palette = tiles->palette();
            palette.setColor(QPalette::Base, Qt::white);
            tiles->setPalette(palette);
        }
        list->show();
    }

    QPalette palette = m_titleField->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_titleField->setPalette(palette);
    m_titleField->setText(listText("Select_an_event"));
    m_okButn->setTitle(listText("OK"));
    m_cancelButn->setTitle(listText("Cancel"));
    m_newEventButn->setTitle(listText("New_event"));

    updateSelection();
    // A window made anew for a later run observes once.
    disconnect(m_selectionObserver);
    if (m_eventlistArrayController)
        m_selectionObserver = connect(m_eventlistArrayController->selectionModel(),
                                      &QItemSelectionModel::selectionChanged, this,
                                      &PCEventListWindowController::selectionIndexesChanged);
}

void PCEventListWindowController::updateSelection()
{
    if (!m_eventlistArrayController || !m_okButn)
        return;
    PCGroupArrayController* events = m_eventlistArrayController.get();
    if (events->rowCount() == 0) {
        m_okButn->setEnabled(false);
        return;
    }
    m_okButn->setEnabled(true);
    events->selectionModel()->select(events->index(0, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    events->selectionModel()->setCurrentIndex(events->index(0, 0), QItemSelectionModel::NoUpdate);
}

void PCEventListWindowController::selectionIndexesChanged()
{
    if (m_okButn && m_eventlistArrayController)
        m_okButn->setEnabled(m_eventlistArrayController->selectionModel()->hasSelection());
}

int PCEventListWindowController::runModal()
{
    QDialog* shell = window();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        shell->move(area.center() - QPoint(shell->width() / 2, shell->height() / 2));
    }
    QVBaseWindowController::countModalWindow(true);
    m_counted = true;
    const int result = OBLPresenter::shared()->runModalWindow(
        m_windowNibName,
        [this]() -> std::unique_ptr<QDialog> {
            window(); // a window taken by an earlier run is made anew
            return std::move(m_ownedWindow);
        },
        ResultCancel);
    if (m_counted) {
        m_counted = false;
        QVBaseWindowController::countModalWindow(false);
    }
    return result == ResultOK ? ResultOK : ResultCancel;
}

void PCEventListWindowController::ok()
{
    if (!m_okButn || !m_okButn->isEnabled() || !m_eventlistArrayController)
        return;
    const PCGroupContentList chosen = m_eventlistArrayController->selectedObjects();
    endWindow(ResultOK);
    PCEventListWindowControllerDelegate* delegate = eventlistDelegate();
    if (delegate && delegate->answersEventMergeOrSplit() && !chosen.isEmpty())
        delegate->eventMergeOrSplit(this, chosen.first());
}

void PCEventListWindowController::cancel()
{
    endWindow(ResultCancel);
}

void PCEventListWindowController::newEvent()
{
    PCEventListWindowControllerDelegate* delegate = eventlistDelegate();
    if (delegate && delegate->answersEventNew())
        delegate->eventNew(this);
}

void PCEventListWindowController::endWindow(int result)
{
    if (m_counted) {
        m_counted = false;
        QVBaseWindowController::countModalWindow(false);
    }
    if (m_window)
        m_window->done(result);
}
