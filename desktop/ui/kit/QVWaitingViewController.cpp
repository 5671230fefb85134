#include "QVWaitingViewController.h"

#include "HubrixAppDelegate.h"
#include "OBLLocalization.h"
#include "QVBaseWindowController.h"

#include <QLabel>
#include <QProgressBar>
#include <QUuid>
#include <QVBoxLayout>
#include <QWidget>

QVWaitingViewController::QVWaitingViewController()
{
    setUuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

std::unique_ptr<QWidget> QVWaitingViewController::loadView()
{
    auto widget = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(widget.get()); // owned by the widget
    auto* text = new QLabel(OBLLocalization::localizedString(QStringLiteral("Waiting_Infomation")), widget.get());
    text->setStyleSheet(QStringLiteral("color: black"));
    // A range of 0 to 0 is Qt's own animated busy bar: no timer of ours.
    auto* bar = new QProgressBar(widget.get());
    bar->setRange(0, 0);
    layout->addWidget(text);
    layout->addWidget(bar);
    widget->resize(300, 80);
    return widget;
}

void QVWaitingViewController::closeWindow()
{
    setMessageResult(ResultOK);
    HubrixAppDelegate* delegate = HubrixAppDelegate::appDelegate();
    if (delegate && delegate->hasMoreWindow()) {
        delegate->closeWindowControllerWithUUID(uuid());
        return;
    }
    if (const auto controller = modalWC())
        controller->stopModal();
}
