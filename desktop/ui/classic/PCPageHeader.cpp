#include "PCPageHeader.h"

#include "HubrixConstants.h"
#include "OBLAttachedWindow.h"
#include "PCBackgroundView.h"
#include "PCMediaViewController.h"
#include "PCMenuViewController.h"
#include "PCPopupWindow.h"
#include "PCTitleButton.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int rowStart = 20;
constexpr int rowGap = 20;
constexpr int buttonY = 10;
constexpr int buttonHeight = 30;
constexpr qreal minimumButtonWidth = 100;

} // namespace

QFont PCPageHeader::systemFont(qreal size, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

PCPageHeader::PageView PCPageHeader::makePageView(int headerHeight)
{
    PageView page;
    page.view = std::make_unique<QWidget>();
    page.view->resize(1000, 640);
    auto* layout = new QVBoxLayout(page.view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    page.header = new PCBackgroundView(page.view.get());
    page.header->setFixedHeight(headerHeight);
    page.header->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 1));
    page.body = new QWidget(page.view.get());
    layout->addWidget(page.header);
    layout->addWidget(page.body, 1);
    return page;
}

void PCPageHeader::fitTitle(PCTitleButton* button, const QString& title)
{
    const QFont font = systemFont(12, true);
    button->setTitle(title, font, 0);
    button->resize(int(std::max<qreal>(minimumButtonWidth, HubrixConstants::widthOfString(title, &font) + 20)),
                   button->height());
}

int PCPageHeader::placeInRow(std::initializer_list<PCTitleButton*> buttons)
{
    int x = rowStart;
    for (PCTitleButton* button : buttons) {
        button->setGeometry(x, buttonY, button->width(), buttonHeight);
        x += button->width() + rowGap;
    }
    return x;
}

void PCPageHeader::popupMenu(QWidget* page, QWidget* anchor, QWidget* content, QPointer<PCPopupWindow>& held,
                             PCPopupWindowDelegate* delegate)
{
    if (!content)
        return;
    QWidget* window = page->window();
    QRect frame = anchor ? anchor->geometry() : QRect();
    if (anchor && anchor->parentWidget())
        frame.moveTopLeft(anchor->parentWidget()->mapTo(page, frame.topLeft()));
    // Below the button's middle; the pop-up places itself in the window's
    // coordinates.
    const QPoint point = page->mapTo(window, QPoint(frame.x() + frame.width() / 2, frame.y() + frame.height() + 30));
    if (held) {
        held->setPopupWindowDelegate(nullptr);
        if (content->parentWidget() == held)
            content->setParent(nullptr);
        held->close();
    }
    auto* popup = new PCPopupWindow(content, point, window, OBLAttachedWindow::SideBottom, 6);
    content->show();
    popup->setMenuLook();
    popup->setPopupWindowDelegate(delegate);
    held = popup;
    popup->runModal(window);
}

bool PCPageHeader::menuDismissed(PCPopupWindow* window, const QPointer<PCPopupWindow>& held, PCMenuViewController* menu)
{
    if (window != held && held)
        return false;
    if (menu && menu->isViewLoaded())
        menu->releaseViewFromParent();
    return true;
}

void PCPageHeader::searchActive(PCMediaViewController* active, const QString& text)
{
    if (!active)
        return;
    if (text.isEmpty())
        active->cancelSearch();
    else
        active->searchMedia(text);
}
