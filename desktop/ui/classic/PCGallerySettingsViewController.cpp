#include "PCGallerySettingsViewController.h"

#include "PCGallerySettingView.h"

#include <QVBoxLayout>
#include <QWidget>

PCGallerySettingsViewController::PCGallerySettingsViewController() = default;

PCGallerySettingsViewController::~PCGallerySettingsViewController() = default;

std::unique_ptr<QWidget> PCGallerySettingsViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_settingView = new PCGallerySettingView(view.get());
    layout->addWidget(m_settingView);
    return view;
}

void PCGallerySettingsViewController::updateSyncState()
{
    // The pane re-reads the phone when it opens.
    if (m_settingView)
        m_settingView->activate();
}
