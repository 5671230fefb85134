#include "QVActionListViewController.h"

#include "DCSplitViewController.h"
#include "OBLViewFrame.h"
#include "QVActionListDelegate.h"
#include "QVCheckButn.h"
#include "QVEnabledBinding.h"
#include "QVPageShell.h"
#include "QVProBackgroundView.h"
#include "QVScrollerBackgroundView.h"

#include <QApplication>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <functional>

namespace {

constexpr double kButtonHeight = 28;
constexpr double kGap = 8;
constexpr double kLeftMargin = 17;
constexpr double kScrollingPaneHeight = 368;

// Held in single precision, as the pane's numbers are.
double documentHeight(qsizetype count)
{
    return double(float(kButtonHeight * double(count) + kGap * double(count + 1)));
}

// The controller's view: the buttons follow its size.
class ActionListView : public QWidget
{
public:
    explicit ActionListView(std::function<void()> relayout) : m_relayout(std::move(relayout)) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_relayout();
    }

private:
    std::function<void()> m_relayout;
};

} // namespace

QVActionListViewController::QVActionListViewController(const QList<int>& codes) : m_listArr(codes) {}

QVActionListViewController::~QVActionListViewController() = default;

double QVActionListViewController::paneHeightForCount(qsizetype count)
{
    if (count <= 0)
        return 0;
    if (count > maxButtonsWithoutScroller)
        return kScrollingPaneHeight;
    return documentHeight(count);
}

std::unique_ptr<QWidget> QVActionListViewController::loadView()
{
    auto view = std::make_unique<ActionListView>([this] {
        if (m_backgroundScrollView)
            layout(false);
    });
    m_backgroundScrollView = new QVScrollerBackgroundView(view.get());
    m_backgroundScrollView->setFrameShape(QFrame::NoFrame);
    m_backgroundScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_backgroundScrollView->setWidgetResizable(false);
    m_documentView = nullptr;
    return view;
}

void QVActionListViewController::viewDidLoad()
{
    reloadView();
}

QVCheckButn* QVActionListViewController::buttonForCode(int code) const
{
    for (QVCheckButn* button : m_butnArr) {
        if (button->tag() == code)
            return button;
    }
    return nullptr;
}

void QVActionListViewController::reloadView()
{
    QWidget* controllerView = view();
    m_backgroundScrollView->update();
    {
        const std::scoped_lock lock(m_butnLock);
        m_butnArr.clear();
    }
    if (m_listArr.isEmpty()) {
        layoutEmpty();
        return;
    }
    const double width = OBLViewFrame::bounds(controllerView).width();
    auto* document = new QVProBackgroundView;
    document->resize(int(width), int(documentHeight(m_listArr.size())));
    QFont font = QApplication::font();
    font.setPixelSize(19);
    for (const int code : std::as_const(m_listArr)) {
        auto* button = new QVCheckButn(document);
        button->setTag(code, font);
        button->setAction([this](QVCheckButn* sender) { butnAction(sender); }, this);
        const std::scoped_lock lock(m_butnLock);
        m_butnArr.append(button);
    }
    m_documentView = document;
    layout(false);
}

void QVActionListViewController::addButn(const QList<int>& codes)
{
    if (codes.isEmpty())
        return;
    const std::scoped_lock lock(m_butnLock);
    m_listArr = codes;
    updateActionVCFrame();
    for (QVCheckButn* button : std::as_const(m_butnArr))
        QVEnabledBinding::unbind(button);
    m_butnArr.clear();
    reloadView();
}

void QVActionListViewController::deleteButn(const QList<int>& codes)
{
    if (codes.isEmpty() || m_listArr.isEmpty())
        return;
    QList<int> noted;
    {
        const std::scoped_lock lock(m_butnLock);
        for (const int code : std::as_const(m_listArr)) {
            if (!codes.contains(code))
                continue;
            noted.append(code);
            for (qsizetype i = 0; i < m_butnArr.size(); ++i) {
                if (m_butnArr.at(i)->tag() == code) {
                    // Goes with the old document view.
                    m_butnArr.removeAt(i);
                    break;
                }
            }
        }
    }
    if (noted.isEmpty())
        return;
    for (const int code : std::as_const(noted))
        m_listArr.removeOne(code);
    updateActionVCFrame();
    updateView();
}

void QVActionListViewController::updateView()
{
    view();
    m_backgroundScrollView->update();
    if (m_listArr.isEmpty()) {
        layoutEmpty();
        return;
    }
    QList<QVCheckButn*> remaining;
    QList<QVCheckButn*> pool = m_butnArr;
    for (const int code : std::as_const(m_listArr)) {
        for (qsizetype i = 0; i < pool.size(); ++i) {
            if (pool.at(i)->tag() == code) {
                remaining.append(pool.takeAt(i));
                break;
            }
        }
    }
    {
        const std::scoped_lock lock(m_butnLock);
        m_butnArr = remaining;
    }
    layout(true);
}

void QVActionListViewController::updateActionVCFrame()
{
    QVPageShell::shared()->actionSplitViewController()->setRightOrBottomVCOffset(
        paneHeightForCount(m_listArr.size()));
}

void QVActionListViewController::butnAction(QVCheckButn* sender)
{
    for (QVCheckButn* button : std::as_const(m_butnArr))
        button->setState(0);
    if (m_actionDelegate)
        m_actionDelegate->downAction(sender);
}

void QVActionListViewController::layoutEmpty()
{
    QWidget* controllerView = view();
    const double width = OBLViewFrame::bounds(controllerView).width();
    auto* document = new QVProBackgroundView;
    document->resize(int(width), 0);
    // The old document view and its buttons go here.
    m_backgroundScrollView->setWidget(document);
    m_documentView = document;
    OBLViewFrame::setFrame(m_backgroundScrollView, QRectF(0, 0, width, 0));
    const QRectF frame = OBLViewFrame::frame(controllerView);
    if (frame.height() != 0)
        OBLViewFrame::setFrame(controllerView, QRectF(frame.x(), frame.y(), width, 0));
    QVPageShell::shared()->actionSplitViewController()->setRightOrBottomVCOffset(0);
}

void QVActionListViewController::layout(bool newDocumentView)
{
    if (m_listArr.isEmpty() || !m_documentView) {
        if (newDocumentView)
            layoutEmpty();
        return;
    }
    const QRectF bounds = OBLViewFrame::bounds(view());
    OBLViewFrame::setFrame(m_backgroundScrollView,
                           QRectF(1, 1, std::max(0.0, bounds.width() - 2), std::max(0.0, bounds.height() - 2)));
    QVProBackgroundView* document = m_documentView;
    if (newDocumentView)
        document = new QVProBackgroundView;
    document->resize(int(bounds.width()), int(documentHeight(m_butnArr.size())));
    for (qsizetype k = 0; k < m_butnArr.size(); ++k) {
        QVCheckButn* button = m_butnArr.at(k);
        if (button->parentWidget() != document) {
            button->setParent(document);
            button->show();
        }
        // Not flipped: the first code sits lowest.
        OBLViewFrame::setFrame(button, QRectF(kLeftMargin, kGap + (kButtonHeight + kGap) * double(k),
                                              std::max(0.0, bounds.width() - 2 * kLeftMargin), kButtonHeight));
    }
    if (m_backgroundScrollView->widget() != document) {
        // The old document view goes, with any button left in it.
        m_backgroundScrollView->setWidget(document);
        m_documentView = document;
    }
    const bool scrolls = m_butnArr.size() > maxButtonsWithoutScroller;
    m_backgroundScrollView->setDisableScroll(!scrolls);
    m_backgroundScrollView->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scrollToTop();
}

void QVActionListViewController::scrollToTop()
{
    // Qt counts from the top: the top of the document is value 0.
    m_backgroundScrollView->verticalScrollBar()->setValue(0);
}
