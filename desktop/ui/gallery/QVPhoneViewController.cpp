#include "QVPhoneViewController.h"

#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCSyncDevice.h"
#include "QVOBLTask.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

QVPhoneViewController::QVPhoneViewController() = default;

QVPhoneViewController::~QVPhoneViewController()
{
    *m_alive = false;
}

std::unique_ptr<QWidget> QVPhoneViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(metaObject()->className());
    auto* layout = new QGridLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);

    m_contentView = new QWidget(view.get());
    m_contentView->setObjectName(QStringLiteral("contentView"));
    layout->addWidget(m_contentView, 0, 0);

    m_emptyView = new QWidget(view.get());
    m_emptyView->setObjectName(QStringLiteral("emptyView"));
    auto* emptyLayout = new QVBoxLayout(m_emptyView);
    m_emptyViewField = new QLabel(m_emptyView);
    m_emptyViewField->setObjectName(QStringLiteral("emptyViewField"));
    m_emptyViewField->setAlignment(Qt::AlignCenter);
    m_emptyViewField->setWordWrap(true);
    emptyLayout->addWidget(m_emptyViewField, 0, Qt::AlignCenter);
    m_emptyView->hide();
    layout->addWidget(m_emptyView, 0, 0);

    m_loadingView = new QWidget(view.get());
    m_loadingView->setObjectName(QStringLiteral("loadingView"));
    m_loadingView->setAutoFillBackground(true);
    auto* loadingLayout = new QVBoxLayout(m_loadingView);
    auto* busy = new QProgressBar(m_loadingView);
    busy->setRange(0, 0); // an indeterminate bar
    busy->setTextVisible(false);
    busy->setFixedWidth(160);
    loadingLayout->addStretch();
    loadingLayout->addWidget(busy, 0, Qt::AlignCenter);
    m_loadingField = new QLabel(m_loadingView);
    m_loadingField->setObjectName(QStringLiteral("loadingField"));
    m_loadingField->setAlignment(Qt::AlignCenter);
    m_loadingField->setWordWrap(true);
    QPalette black = m_loadingField->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    m_loadingField->setPalette(black);
    m_loadingField->setText(OBLLocalization::localizedString(QStringLiteral("Unable_Browser_Files_InUseDevice"), {},
                                                             QStringLiteral("Unable to browse files while the phone is in use")));
    loadingLayout->addWidget(m_loadingField, 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    m_loadingView->hide();
    layout->addWidget(m_loadingView, 0, 0);
    return view;
}

void QVPhoneViewController::showEmptyView(bool shown, const QString& text)
{
    m_showEmptyView = shown;
    m_emptyString = text;
    switchView();
}

void QVPhoneViewController::switchView()
{
    view();
    if (m_showLoadingView) {
        m_emptyView->hide();
        m_loadingView->show();
        m_loadingView->raise();
        return;
    }
    m_loadingView->hide();
    m_emptyViewField->setText(m_emptyString);
    m_emptyView->setVisible(m_showEmptyView);
    if (m_showEmptyView)
        m_emptyView->raise();
}

void QVPhoneViewController::viewCtrlWillDisappear()
{
    if (m_emptyView)
        m_emptyView->hide();
    if (m_loadingView)
        m_loadingView->hide();
}

bool QVPhoneViewController::isEmptyViewShown() const
{
    return m_emptyView && !m_emptyView->isHidden();
}

bool QVPhoneViewController::isLoadingViewShown() const
{
    return m_loadingView && !m_loadingView->isHidden();
}

void QVPhoneViewController::showLoadingView(bool shown)
{
    m_showLoadingView = shown;
    switchView();
}

bool QVPhoneViewController::phoneWithStorageIsAvailable()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    return device && device->available() && phone->currentDeviceStorage();
}

void QVPhoneViewController::progressSync()
{
    if (QVOBLTask::hasPhoneOp())
        showLoadingView(true);
    else if (phoneWithStorageIsAvailable())
        showLoadingView(false);
}

void QVPhoneViewController::progressBarStarted(const OBLNotification&)
{
    if (QVOBLTask::hasPhoneOp())
        showLoadingView(true);
}

void QVPhoneViewController::progressBarFinished(const OBLNotification&)
{
    if (!QVOBLTask::hasPhoneOp() && phoneWithStorageIsAvailable())
        showLoadingView(false);
}

void QVPhoneViewController::notifySyncStarted(const OBLNotification& notification)
{
    if (OBLMainThread::isMainThread()) {
        progressBarStarted(notification);
        return;
    }
    OBLMainThread::async([this, alive = m_alive, notification] {
        if (*alive)
            progressBarStarted(notification);
    });
}

void QVPhoneViewController::notifySyncFinished(const OBLNotification& notification)
{
    if (OBLMainThread::isMainThread()) {
        progressBarFinished(notification);
        return;
    }
    OBLMainThread::async([this, alive = m_alive, notification] {
        if (*alive)
            progressBarFinished(notification);
    });
}
