#include "PCWizardWindowController.h"

#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "OBLViewFrame.h"
#include "PCSettings.h"
#include "PCSplashWindowController.h"
#include "PCStdButton.h"
#include "PCStdCheckBox.h"
#include "PCWizardOptionModel.h"
#include "QVBaseWindowController.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>

namespace {

// The window as drawn (y-up frames).
constexpr int wizardWindowWidth = 540;
constexpr int wizardWindowHeight = 330;
constexpr QRectF wizardHeadingFrame{20, 290, 500, 24};
constexpr QRectF wizardListFrame{20, 72, 500, 3 * PCWizardWindowController::itemHeight + 4};
constexpr QRectF wizardCheckFrame{20, 24, 300, 22};
constexpr QRectF wizardCancelFrame{430, 20, 90, 28};

QString wizardText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

// One option: its picture, its title and its explanation under it.
class wizardOptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {PCWizardWindowController::itemWidth, PCWizardWindowController::itemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const QRect item = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const bool hovered = option.state & QStyle::State_MouseOver;
        painter->fillRect(item, selected ? QColor(214, 238, 248) : hovered ? QColor(240, 248, 252) : QColor(Qt::white));
        const QImage image = index.data(PCWizardOptionModel::ImageRole).value<QImage>();
        const QRect imageRect(item.left() + 10, item.top() + (item.height() - 48) / 2, 48, 48);
        if (!image.isNull())
            painter->drawImage(imageRect, image);
        const QRect textRect = item.adjusted(imageRect.right() + 12, 8, -10, -8);
        QFont titleFont = option.font;
        titleFont.setBold(true);
        painter->setFont(titleFont);
        painter->setPen(Qt::black);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
        painter->setFont(option.font);
        painter->setPen(QColor(96, 96, 96));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
                          index.data(PCWizardOptionModel::DescriptorRole).toString());
        painter->restore();
    }
};

} // namespace

PCWizardWindowController::PCWizardWindowController() = default;

PCWizardWindowController::~PCWizardWindowController()
{
    // A run the presenter ended without the wizard's own end still leaves the count.
    if (m_counted)
        QVBaseWindowController::countModalWindow(false);
}

PCWizardOptionModel* PCWizardWindowController::options() const
{
    return m_window ? m_options : nullptr;
}

QDialog* PCWizardWindowController::window()
{
    if (!m_window) {
        m_ownedWindow = std::make_unique<QDialog>();
        m_window = m_ownedWindow.get();
        windowDidLoad();
    }
    return m_window;
}

void PCWizardWindowController::windowDidLoad()
{
    QDialog* shell = m_window;
    shell->setObjectName(QString::fromLatin1(windowKey));
    shell->setFixedSize(wizardWindowWidth, wizardWindowHeight);
    // Children below are owned by the window.
    m_cancelButn = new PCStdButton(shell);
    m_cancelButn->setObjectName(QStringLiteral("cancelButn"));
    m_cancelButn->setTitle(wizardText("Cancel"));
    connect(m_cancelButn, &PCStdButton::clicked, this, &PCWizardWindowController::cancel);

    m_dontshowAgainCheck = new PCStdCheckBox(shell);
    m_dontshowAgainCheck->setObjectName(QStringLiteral("dontshowAgainCheck"));
    m_dontshowAgainCheck->setTitle(wizardText("GETSTARTSHOW"), QApplication::font());
    m_dontshowAgainCheck->setState(0);
    connect(m_dontshowAgainCheck, &PCStdCheckBox::clicked, this, [this] {
        m_dontshowAgainCheck->mouseDown_SetState();
        dontShowAgain();
    });

    m_gettingStartLabel = new QLabel(wizardText("GettingStart"), shell);
    m_gettingStartLabel->setObjectName(QStringLiteral("gettingStartLabel"));
    QPalette palette = m_gettingStartLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_gettingStartLabel->setPalette(palette);

    m_options = new PCWizardOptionModel(shell);
    m_optionCollectionView = new QListView(shell);
    m_optionCollectionView->setObjectName(QStringLiteral("optionCollectionView"));
    QPalette listPalette = m_optionCollectionView->palette();
    listPalette.setColor(QPalette::Base, Qt::white);
    m_optionCollectionView->setPalette(listPalette);
    m_optionCollectionView->setAutoFillBackground(true);
    m_optionCollectionView->setUniformItemSizes(true);
    m_optionCollectionView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_optionCollectionView->setMouseTracking(true);
    m_optionCollectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_optionCollectionView->setFrameShape(QFrame::NoFrame);
    m_optionCollectionView->setItemDelegate(new wizardOptionDelegate(m_optionCollectionView));
    m_optionCollectionView->setModel(m_options);
    m_optionArrayController = m_optionCollectionView->selectionModel();
    connect(m_optionArrayController, &QItemSelectionModel::selectionChanged, this,
            &PCWizardWindowController::observeSelectionIndex);

    const std::pair<QWidget*, QRectF> placed[] = {{m_gettingStartLabel, wizardHeadingFrame},
                                                  {m_optionCollectionView, wizardListFrame},
                                                  {m_dontshowAgainCheck, wizardCheckFrame},
                                                  {m_cancelButn, wizardCancelFrame}};
    for (const auto& [widget, frame] : placed)
        OBLViewFrame::setFrame(widget, frame);

    struct Row
    {
        const char* image;
        const char* titleKey;
        const char* descriptorKey;
    };
    const Row rows[] = {
        {"icon_wizard_discover", "GetStart_Autodiscover", "GetStart_Autodiscoverdes"},
        {"icon_wizard_mediaFolders", "GetStart_Manually", "GetStart_Manuallydes"},
        {"icon_wizard_help", "GetStart_Help", "GetStart_Helpdes"},
    };
    for (const Row& row : rows) {
        PCWizardOption option;
        option.setOptionImage(imageNamed_2(QLatin1String(row.image)));
        option.setOptionTitle(wizardText(row.titleKey));
        // Only the help line names the product.
        option.setOptionDescriptor(
            wizardText(row.descriptorKey).replace(QLatin1String("%@"), QStringLiteral("Orbilo")));
        m_options->addObject(option);
    }
}

int PCWizardWindowController::runWizardWindow()
{
    QDialog* shell = window();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        shell->move(area.center() - QPoint(shell->width() / 2, shell->height() / 2));
    }
    m_ended = false;
    QVBaseWindowController::countModalWindow(true);
    m_counted = true;
    const int code = OBLPresenter::shared()->runModalWindow(
        QString::fromLatin1(windowKey),
        [this]() -> std::unique_ptr<QDialog> {
            window(); // a window taken by an earlier run is made anew
            return std::move(m_ownedWindow);
        },
        ResultCancelled);
    if (!m_ended) {
        // Closed without the wizard's own end (quit): it still counts as seen.
        endWizardWindow(ResultCancelled);
        return ResultCancelled;
    }
    return code;
}

void PCWizardWindowController::endWizardWindow(int code)
{
    if (m_counted) {
        m_counted = false;
        QVBaseWindowController::countModalWindow(false);
    }
    m_ended = true;
    PCSettings::setShowWizard(false);
    if (m_window)
        m_window->done(code);
}

void PCWizardWindowController::cancel()
{
    endWizardWindow(ResultCancelled);
}

void PCWizardWindowController::dontShowAgain()
{
    PCSettings::setShowWizard(m_dontshowAgainCheck->state() != 1);
}

void PCWizardWindowController::observeSelectionIndex()
{
    const QModelIndexList selected = m_optionArrayController->selectedIndexes();
    if (selected.isEmpty())
        return;
    switch (selected.first().row()) {
    case ResultHelp: {
        const QUrl page = PCSplashWindowController::helpPage();
        if (!page.isEmpty())
            OBLPresenter::shared()->openUrl(page);
        endWizardWindow(ResultHelp);
        break;
    }
    case ResultManually:
        endWizardWindow(ResultManually);
        break;
    case ResultAutodiscover:
        endWizardWindow(ResultAutodiscover);
        break;
    default:
        break;
    }
}
