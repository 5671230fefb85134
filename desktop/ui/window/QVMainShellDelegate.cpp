// The shell's answer to what the engine asks of it: the window's singletons,
// reached here by name so that the engine needs no include of the window.
#include "QVShellDelegate.h"

#include "QVGalleryPhoneViewDataManager.h"
#include "QVLeftSplitViewController.h"
#include "QVMainViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMediaSplitViewController.h"
#include "QVMessageBox.h"
#include "QVMusicPhoneViewDataManager.h"
#include "QVOBLMainWindow.h"

#include <QApplication>
#include <QWidget>

namespace {

class QVMainShellDelegate final : public QVShellDelegate
{
public:
    bool applyCurrentViewPath() override { return QVMainViewController::sharedQVMainViewController()->setViewPath(); }

    void deviceVanishedUserUnplug() override
    {
        QVMainViewController::sharedQVMainViewController()->deviceVanished_userUnplug(nullptr);
    }

    std::optional<LeftColumn> leftColumn() override
    {
        const auto leftSplit = QVLeftSplitViewController::sharedQVLeftSplitViewController();
        if (!leftSplit)
            return std::nullopt;
        return LeftColumn{leftSplit->centerVC(), leftSplit->rightOrBottomVC()};
    }

    void showProgressStrip() override
    {
        if (const auto leftSplit = QVLeftSplitViewController::sharedQVLeftSplitViewController())
            leftSplit->showHideRightOrBottomViewController(false, false);
    }

    void focusCentrePage() override
    {
        if (const auto centre = QVMediaSplitViewController::sharedQVMediaSplitViewController()->centerVC())
            centre->view()->setFocus();
    }

    QVariantList mediaSelection() override
    {
        return QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection();
    }

    void clearMediaSelection() override { QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection(); }

    void reloadPhoneMusicPage() override
    {
        QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->reloadData();
    }

    void reloadPhoneGalleryPage() override
    {
        QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->reloadData();
    }

    int runMessageBox(const QString& title, int style, const QString& message, const QString& windowIdKey) override
    {
        return QVMessageBox::sharedQVMessageBox()->messageBox(title, style, message, windowIdKey);
    }

    void showMainWindows() override
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<QVOBLMainWindow*>(widget); window && window->isVisible()) {
                window->raise();
                window->activateWindow();
            }
        }
    }
};

QVMainShellDelegate mainShellDelegate;
// Registered as the library loads: every caller that reached the window by
// name before reaches it now, tools and tests of one part included.
[[maybe_unused]] const bool mainShellRegistered = (QVShellDelegate::setShared(&mainShellDelegate), true);

} // namespace
