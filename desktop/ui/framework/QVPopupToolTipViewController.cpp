#include "QVPopupToolTipViewController.h"

#include "DCSplitViewController.h"
#include "NSTextField_ToolTip.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCHoverTableView.h"
#include "PCLogControl.h"
#include "PCPopupMouseEnteredWindow.h"
#include "PCSyncDevice.h"
#include "QVPageShell.h"
#include "QVToolTipBrowser.h"
#include "QVViewPathMgr.h"

#include <QHeaderView>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The left column's width: tips point into the media column beside it.
constexpr qreal kLeftColumn = 274;
constexpr qreal kTip1X = 257;
// How far above the media column's bottom the first tip points.
constexpr int kTip1AboveBottom = 140;

// The tips' blue, dark enough for their white words.
const QColor kTipColour(21, 117, 152);

QString tipText(const char* key, const char* fallback)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromLatin1(fallback));
}

bool present(const QString& key)
{
    return OBLUserDefaults::contains(key);
}

QString keyFor(const QVToolTipBrowser& browser)
{
    switch (browser.toolTipBrowserKind()) {
    case QVToolTipBrowser::Kind::Music:
        return QVPopupToolTipViewController::toolTip2MusicKey;
    case QVToolTipBrowser::Kind::Gallery:
        return QVPopupToolTipViewController::toolTip2GalleryKey;
    case QVToolTipBrowser::Kind::PhotoIcons:
        break;
    }
    return {};
}

} // namespace

QVPopupToolTipViewController::QVPopupToolTipViewController()
{
    // The shared tips at the time of the call: a replaced one is the one told.
    NSTextField_ToolTip::setLabelHiddenObserver(
        [](bool hidden) { sharedQVPopupToolTipViewController()->noItemsLabelHidden(hidden); });
}

void QVPopupToolTipViewController::noItemsLabelHidden(bool hidden)
{
    if (hidden && closeWhenSearch()) {
        showToolTip2();
        setCloseWhenSearch(false);
    } else if (!hidden && showingToolTip2()) {
        setCloseWhenSearch(true);
        closeToolTipVC2();
    }
}

QVPopupToolTipViewController::~QVPopupToolTipViewController()
{
    closeAllToolTip();
}

std::shared_ptr<QVPopupToolTipViewController> QVPopupToolTipViewController::sharedQVPopupToolTipViewController()
{
    return OBLSingleton<QVPopupToolTipViewController>::instance();
}

std::shared_ptr<QVPopupToolTipViewController> QVPopupToolTipViewController::makeSingleton()
{
    return OBLViewController::make<QVPopupToolTipViewController>();
}

bool QVPopupToolTipViewController::setViewPath()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    const QString path = paths->currentViewPath();
    if (path.isNull())
        return false;
    const qint64 area = paths->level0KeyCode();
    bool closeTip1 = area == 1 || area == 8 || path.contains(QLatin1String("QVVP_L1,16"))
                     || path.contains(QLatin1String("QVVP_L1,32")) || path.contains(QLatin1String("QVVP_L1,64"));
    if (!closeTip1 && area == 4 && !path.contains(QLatin1String("QVVP_L2"))) {
        for (const char* code : {"512", "1024", "2048", "4096"})
            closeTip1 = closeTip1 || path.contains(QLatin1String(code));
    }
    if (closeTip1)
        closeToolTipVC1();

    const bool browserOfThisComputer = path.startsWith(QLatin1String("QVVP_L0,2,nil,QVVP_L1,1,nil,QVVP_L2,64,"))
                                       || path.startsWith(QLatin1String("QVVP_L0,4,nil,QVVP_L1,1,nil,QVVP_L2,64,"))
                                       || path == QLatin1String("QVVP_L0,2,nil,QVVP_L1,1,nil")
                                       || path == QLatin1String("QVVP_L0,4,nil,QVVP_L1,1,nil");
    if (browserOfThisComputer)
        PCLogControl::outputLog("switch music or gallery one floor");
    else
        closeToolTipVC2();
    return false;
}

void QVPopupToolTipViewController::showToolTip()
{
    if (!present(toolTip1Key))
        showToolTip1();
    if (!present(toolTip2MusicKey) || !present(toolTip2GalleryKey))
        showToolTip2();
}

QVToolTipBrowser* QVPopupToolTipViewController::centreBrowser() const
{
    const auto media = QVPageShell::shared()->mediaSplitViewController();
    return dynamic_cast<QVToolTipBrowser*>(media->centerVC().get());
}

std::shared_ptr<QVToolTipViewController> QVPopupToolTipViewController::makeContent(const QString& key,
                                                                                  const QString& text)
{
    Q_UNUSED(key);
    auto content = OBLViewController::make<QVToolTipViewController>();
    content->view();
    content->adjustViewHeight(text);
    content->loadContentViews(text);
    content->setToolTipDelegate(this);
    return content;
}

void QVPopupToolTipViewController::showToolTip1()
{
    if (!OBLMainThread::isMainThread()) {
        OBLMainThread::async([] { sharedQVPopupToolTipViewController()->showToolTip1(); });
        return;
    }
    if (present(toolTip1Key) || m_toolTipVC1)
        return;
    const auto point = toolTip1Point();
    if (!point)
        return;
    m_toolTipVC1 = makeContent(toolTip1Key,
                               tipText("Left_panel_tips", "Drag and drop items from the right to copy or move files "
                                                          "to your computer and device."));
    m_toolTipWindow1 = popupMenu(m_toolTipVC1->view(), *point);
}

std::optional<QPointF> QVPopupToolTipViewController::toolTip1Point() const
{
    // The tip points into the left column from beside its lower part: inside
    // the window, clear of the page's title and grouping button at the top
    // of the media column, and of the rows and tiles a page starts with.
    if (!isViewLoaded())
        return std::nullopt;
    const auto media = QVPageShell::shared()->mediaSplitViewController();
    if (!media->isViewLoaded())
        return std::nullopt;
    const QWidget* column = media->view();
    const QWidget* window = column->window();
    const int bottom = column->mapTo(window, QPoint(0, column->height())).y();
    return QPointF(kTip1X, std::max(0, bottom - kTip1AboveBottom));
}

void QVPopupToolTipViewController::showToolTip2()
{
    if (present(toolTip2MusicKey) && present(toolTip2GalleryKey))
        return;
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    const PCSyncDevicePtr phone = devices->queryPhoneDevice(devices->deviceUUID());
    if (!phone || phone->deviceStorage().isEmpty())
        return;
    if (!OBLMainThread::isMainThread()) {
        OBLMainThread::async([] { sharedQVPopupToolTipViewController()->showToolTip2MainThread(); });
        return;
    }
    showToolTip2MainThread();
}

void QVPopupToolTipViewController::showToolTip2MainThread()
{
    if (m_toolTipVC2) {
        shouldChangePoint2();
        return;
    }
    const QVToolTipBrowser* browser = centreBrowser();
    if (!browser)
        return;
    const QString key = keyFor(*browser);
    if (key.isEmpty() || present(key) || browser->toolTipItemCount() <= 0)
        return;
    // A page without an anchor for the item gets no tip rather than one
    // pointing nowhere.
    const auto anchor = browser->toolTip2Anchor(m_rowIndex);
    if (!anchor)
        return;
    m_lastPoint2 = *anchor;
    m_toolTipVC2 = makeContent(key, tipText("Device_indicate_tips", "Click to add or remove files on your device."));
    m_toolTipWindow2 = popupMenu(m_toolTipVC2->view(), *anchor);
}

std::optional<QPointF> QVPopupToolTipViewController::toolTip2Anchor() const
{
    const QVToolTipBrowser* browser = centreBrowser();
    if (!browser)
        return std::nullopt;
    const QString key = keyFor(*browser);
    if (key.isEmpty() || present(key) || browser->toolTipItemCount() <= 0)
        return std::nullopt;
    return browser->toolTip2Anchor(m_rowIndex);
}

void QVPopupToolTipViewController::closeVC(QVToolTipViewController* controller)
{
    if (!controller)
        return;
    if (controller == m_toolTipVC1.get()) {
        closeToolTipVC1();
        OBLUserDefaults::setObject(toolTip1Key, true);
    } else if (controller == m_toolTipVC2.get()) {
        const QVToolTipBrowser* browser = centreBrowser();
        closeToolTipVC2();
        if (browser) {
            if (const QString key = keyFor(*browser); !key.isEmpty())
                OBLUserDefaults::setObject(key, true);
        }
    }
    OBLUserDefaults::synchronize();
}

void QVPopupToolTipViewController::closeToolTipVC1()
{
    PCLogControl::outputLog("close toolTip1");
    if (m_toolTipWindow1)
        m_toolTipWindow1->close();
    if (m_toolTipVC1)
        m_toolTipVC1->setToolTipDelegate(nullptr);
    m_toolTipVC1.reset();
    m_toolTipWindow1.clear();
}

void QVPopupToolTipViewController::closeToolTipVC2()
{
    PCLogControl::outputLog("close toolTip2");
    if (m_toolTipWindow2)
        m_toolTipWindow2->close();
    if (m_recordedWindow2)
        m_recordedWindow2->close();
    if (m_toolTipVC2)
        m_toolTipVC2->setToolTipDelegate(nullptr);
    m_toolTipVC2.reset();
    m_toolTipWindow2.clear();
    m_recordedWindow2.clear();
    m_lastPoint2 = QPointF(0, 0);
}

void QVPopupToolTipViewController::closeAllToolTip()
{
    PCLogControl::outputLog("close  all toolTip");
    closeToolTipVC1();
    closeToolTipVC2();
}

void QVPopupToolTipViewController::deallocToolTipVC()
{
    for (auto* content : {&m_toolTipVC1, &m_toolTipVC2}) {
        if (*content)
            (*content)->setToolTipDelegate(nullptr);
        content->reset();
    }
}

bool QVPopupToolTipViewController::showingToolTip2() const
{
    return m_toolTipVC2 || m_toolTipWindow2 || m_recordedWindow2;
}

void QVPopupToolTipViewController::setToolTip2(std::shared_ptr<QVToolTipViewController> controller, QWidget* window,
                                                QPointF point)
{
    m_toolTipVC2 = std::move(controller);
    m_recordedWindow2 = window;
    m_lastPoint2 = point;
}

bool QVPopupToolTipViewController::shouldChangePoint1()
{
    if (!m_toolTipWindow1 || !m_toolTipVC1)
        return false;
    const auto point = toolTip1Point();
    if (!point)
        return false;
    m_toolTipWindow1 = movePopup(*m_toolTipVC1, m_toolTipWindow1, *point);
    return true;
}

bool QVPopupToolTipViewController::shouldChangePoint2()
{
    if (!m_toolTipWindow2 || !m_toolTipVC2)
        return false;
    const auto anchor = toolTip2Anchor();
    if (!anchor) {
        closeToolTipVC2();
        return false;
    }
    const float x = float(anchor->x());
    const float y = float(anchor->y());
    if (x == float(m_lastPoint2.x()) && std::fabs(y - float(m_lastPoint2.y())) < 3.0f) {
        PCLogControl::outputLog("toolTip2 point don't change");
        return true;
    }
    m_lastPoint2 = *anchor;
    m_toolTipWindow2 = movePopup(*m_toolTipVC2, m_toolTipWindow2, *anchor);
    return true;
}

bool QVPopupToolTipViewController::shouldChangePointAll()
{
    const bool first = shouldChangePoint1();
    const bool second = shouldChangePoint2();
    return first || second;
}

void QVPopupToolTipViewController::startScrolling()
{
    m_isScrolling = true;
    closeToolTipVC2();
}

void QVPopupToolTipViewController::endScrolling(qint64 firstVisibleRow)
{
    m_rowIndex = firstVisibleRow;
    showToolTip2();
    m_isScrolling = false;
}

PCPopupMouseEnteredWindow* QVPopupToolTipViewController::popupMenu(QWidget* view, QPointF point)
{
    const auto media = QVPageShell::shared()->mediaSplitViewController();
    if (!view || !media->isViewLoaded())
        return nullptr;
    QWidget* window = media->view()->window();
    auto* popup = new PCPopupMouseEnteredWindow(view, point.toPoint(), window, OBLAttachedWindow::SideRight, 6);
    // A view taken back from an earlier bubble was hidden then.
    view->show();
    popup->setBorderColor(kTipColour);
    popup->setBackgroundColor(kTipColour);
    popup->setViewMargin(2);
    popup->setHasShadow(false);
    popup->setBorderWidth(0);
    popup->setCornerRadius(5);
    popup->setHasArrow(true);
    popup->setArrowBaseWidth(15);
    popup->setArrowHeight(15);
    popup->setAlphaValue(0.5);
    popup->setGiveupFocus(true);
    popup->runModal(window);
    return popup;
}

PCPopupMouseEnteredWindow* QVPopupToolTipViewController::movePopup(QVToolTipViewController& content,
                                                                  PCPopupMouseEnteredWindow* old, QPointF point)
{
    // The content's view moves to the new bubble before the old one goes.
    content.releaseViewFromParent();
    if (old)
        old->close();
    return popupMenu(content.view(), point);
}

QPointF QVPopupToolTipViewController::songTableAnchor(const PCHoverTableView& table, QWidget* window,
                                                      qreal actionBarHeight, qint64 itemCount, qint64 rowIndex)
{
    float x = float(kLeftColumn);
    const QHeaderView* header = table.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        if (table.columnIdentifier(column) == QLatin1String("Indicator")) {
            x += float(table.columnWidth(column)) * 2.0f / 3.0f;
            break;
        }
        x += float(table.columnWidth(column));
    }
    qint64 row = 1;
    if (itemCount == 2)
        row = 2;
    else if (itemCount > 2)
        row = rowIndex < 3 ? 3 : rowIndex + 3;
    // A row not laid out (beyond the list) stands where it would be.
    qreal top = row * 30.0;
    if (row < table.model()->rowCount() && table.rowHeight(int(row)) > 0)
        top = table.rowViewportPosition(int(row));
    const QPoint inWindow = table.viewport()->mapTo(window, QPoint(0, qRound(top)));
    return QPointF(x, inWindow.y() - actionBarHeight);
}

QPointF QVPopupToolTipViewController::collectionItemAnchor(const QWidget& indicator, QWidget* window)
{
    const QPoint end = indicator.mapTo(window, QPoint(indicator.width(), indicator.height() / 2));
    return QPointF(end);
}

QPointF QVPopupToolTipViewController::scrolledOutAnchor(const QRectF& indicator, qreal browserHeight,
                                                        qreal cellHeight, qreal headerHeight, qreal edgeRight)
{
    const float x = float(indicator.x() + indicator.width() + kLeftColumn + edgeRight);
    const float y = float(browserHeight - cellHeight - headerHeight + indicator.y() + 2 * indicator.height());
    return QPointF(x, y);
}
