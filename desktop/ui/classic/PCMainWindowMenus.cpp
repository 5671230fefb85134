// The older main window: the settings and device menus of its title bar.
#include "PCMainWindow.h"

#include "PCMenuItem.h"

PCPopupWindow* PCMainWindow::deviceListPopup()
{
    return nullptr;
}

PCPopupWindow* PCMainWindow::settingMenuPopup()
{
    return nullptr;
}

void PCMainWindow::createMenu() {}
void PCMainWindow::settingOption(QWidget*) {}
void PCMainWindow::settingMenu(QWidget*) {}
void PCMainWindow::deviceList(QWidget*) {}
void PCMainWindow::device(QWidget*) {}

PCPopupWindow* PCMainWindow::popupMenu(QWidget*, QWidget*)
{
    return nullptr;
}

void PCMainWindow::menuItemDidSelected(PCMenuItem&) {}
void PCMainWindow::menuCommand(PCMenuItem&) {}
void PCMainWindow::checkUpdate(bool) {}
