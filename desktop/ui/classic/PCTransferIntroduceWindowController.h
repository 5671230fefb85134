#pragma once
// The older window's iPhone transfer window: its background hosts the
// transfer entry page's step views (no backup found, the iPhone backups,
// the categories to copy), one at a time: the step shown last lies on top
// and the others, the introduction among them, stay out of sight beneath
// it. It opens on an introduction and at once asks the page for the step
// that fits, and asks again on Next.
#include "PCTransferModalWindowController.h"

#include <QPointer>

class PCTransferEnterViewController;
class QWidget;

class PCTransferIntroduceWindowController : public PCTransferModalWindowController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCTransferIntroduceWindowController";
    static constexpr int windowWidth = 640;
    static constexpr int windowHeight = 480;

    PCTransferIntroduceWindowController();

    // Not owned.
    void setEnterview(PCTransferEnterViewController* page) { m_enterview = page; }
    QWidget* background() const { return m_background; }
    QWidget* introduceView() const { return m_introduceView; }
    // Puts a step view on the background (when it is not there yet) and in
    // front of the others.
    void showStep(QWidget* step);

    void ok();
    void cancel() { endModal(0); }

protected:
    void loadWindow(QDialog& window) override;
    void windowDidLoad() override;

private:
    QPointer<PCTransferEnterViewController> m_enterview;
    QPointer<QWidget> m_background;
    QPointer<QWidget> m_introduceView;
};
