#include "PCAudioSettingView.h"

#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "PCSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

PCAudioSettingView::PCAudioSettingView(QWidget* parent)
    : QWidget(parent), m_gracenoteCheckBox(new QCheckBox(this)), m_gracenoteButton(new QPushButton(this))
{
    m_gracenoteCheckBox->setObjectName(QStringLiteral("gracenoteChck"));
    m_gracenoteButton->setObjectName(QStringLiteral("gracenoteButn"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_gracenoteCheckBox);
    layout->addWidget(m_gracenoteButton, 0, Qt::AlignLeft);
    layout->addStretch(1);

    m_gracenoteCheckBox->setText(OBLLocalization::localizedString(QStringLiteral("SETTING_AMD_USE_GN")));
    m_gracenoteCheckBox->setFont(QApplication::font());
    m_gracenoteCheckBox->setChecked(PCSettings::useGracenoteDatabase());
    m_gracenoteButton->setText(OBLLocalization::localizedString(QStringLiteral("SETTING_AMD_GN")));
    m_gracenoteButton->setEnabled(!PCSettings::gracenoteWebPage().isEmpty());
    connect(m_gracenoteCheckBox, &QCheckBox::clicked, this, [this] { useGracenote(); });
    connect(m_gracenoteButton, &QAbstractButton::clicked, this, [this] { gracenote(); });
}

void PCAudioSettingView::activate()
{
    m_gracenoteCheckBox->setChecked(PCSettings::useGracenoteDatabase());
    m_gracenoteButton->setEnabled(!PCSettings::gracenoteWebPage().isEmpty());
}

void PCAudioSettingView::useGracenote()
{
    PCSettings::setUseGracenoteDatabase(m_gracenoteCheckBox->isChecked());
}

void PCAudioSettingView::gracenote()
{
    const QUrl page(PCSettings::gracenoteWebPage());
    // Only a web address leaves for the browser: the setting is the user's
    // file, not a command line.
    if (!page.isValid() || (page.scheme() != QLatin1String("https") && page.scheme() != QLatin1String("http")))
        return;
    OBLPresenter::shared()->openUrl(page);
}
