#include "PCCDRipperSettingView.h"

#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "PCComboButton.h"
#include "PCSettings.h"
#include "PCStdButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace {

QString ripperText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QLabel* blackLabel(const char* key, QWidget* parent, const char* name)
{
    auto* label = new QLabel(ripperText(key), parent);
    label->setObjectName(QString::fromLatin1(name));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(colours);
    return label;
}

} // namespace

PCCDRipperSettingView::PCCDRipperSettingView(QWidget* parent)
    : QWidget(parent),
      m_outputField(blackLabel("SETTING_CDRIP_OUTPUT", this, "outputField")),
      m_outputInputField(new QLineEdit(this)),
      m_browserButn(new PCStdButton(this)),
      m_formatField(blackLabel("SETTING_CDRIP_FORMAT", this, "formatField")),
      m_formatCombo(new PCComboButton(this)),
      m_qualityField(blackLabel("SETTING_CDRIP_QUALITY", this, "qualityField")),
      m_qualityCombo(new PCComboButton(this)),
      m_gracenoteCheckBox(new QCheckBox(this)),
      m_gracenoteButton(new QPushButton(this))
{
    m_outputInputField->setObjectName(QStringLiteral("outputInputField"));
    m_browserButn->setObjectName(QStringLiteral("browserButn"));
    m_formatCombo->setObjectName(QStringLiteral("formatCombo"));
    m_qualityCombo->setObjectName(QStringLiteral("qualityCombo"));
    m_gracenoteCheckBox->setObjectName(QStringLiteral("gracenoteChck"));
    m_gracenoteButton->setObjectName(QStringLiteral("gracenoteButn"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_outputField, 0, 0);
    layout->addWidget(m_outputInputField, 0, 1);
    layout->addWidget(m_browserButn, 0, 2);
    layout->addWidget(m_formatField, 1, 0);
    layout->addWidget(m_formatCombo, 1, 1, Qt::AlignLeft);
    layout->addWidget(m_qualityField, 2, 0);
    layout->addWidget(m_qualityCombo, 2, 1, Qt::AlignLeft);
    layout->addWidget(m_gracenoteCheckBox, 3, 0, 1, 3);
    layout->addWidget(m_gracenoteButton, 4, 0, 1, 2, Qt::AlignLeft);
    layout->setRowStretch(5, 1);

    // The path is chosen through the panel, never typed.
    m_outputInputField->setReadOnly(true);
    m_outputInputField->setText(PCSettings::discRipperPath());
    m_browserButn->setIsAutoResize(true);
    m_browserButn->setTitle(ripperText("SETTING_BUTTON_TITLE_BROWSER"));
    connect(m_browserButn, &QAbstractButton::clicked, this, [this] { browse(); });

    // The stored setting is the item's index: 0 AAC, 1 MP3; 320, 192 and
    // 128 kbit/s.
    m_formatCombo->addItemWithObjectValue(ripperText("SETTING_CDRIP_FORMAT_0"));
    m_formatCombo->addItemWithObjectValue(ripperText("SETTING_CDRIP_FORMAT_2"));
    m_formatCombo->selectItemAtIndex(PCSettings::discRipperFormat());
    m_formatCombo->fitToContent();
    m_formatCombo->setAction([this](PCComboButton*) { format(); }, this);
    for (const char* key : {"SETTING_CDRIP_QUALITY_0", "SETTING_CDRIP_QUALITY_1", "SETTING_CDRIP_QUALITY_2"})
        m_qualityCombo->addItemWithObjectValue(ripperText(key));
    m_qualityCombo->selectItemAtIndex(PCSettings::discRipperQuality());
    m_qualityCombo->fitToContent();
    m_qualityCombo->setAction([this](PCComboButton*) { quality(); }, this);

    m_gracenoteCheckBox->setText(ripperText("SETTING_AMD_USE_GN"));
    m_gracenoteCheckBox->setFont(QApplication::font());
    m_gracenoteCheckBox->setChecked(PCSettings::useGracenoteDatabase());
    connect(m_gracenoteCheckBox, &QCheckBox::clicked, this, [this] { useGracenote(); });
    m_gracenoteButton->setText(ripperText("SETTING_AMD_GN"));
    m_gracenoteButton->setEnabled(!PCSettings::gracenoteWebPage().isEmpty());
    connect(m_gracenoteButton, &QAbstractButton::clicked, this, [this] { gracenote(); });
}

void PCCDRipperSettingView::activate()
{
    m_gracenoteCheckBox->setChecked(PCSettings::useGracenoteDatabase());
    m_gracenoteButton->setEnabled(!PCSettings::gracenoteWebPage().isEmpty());
}

void PCCDRipperSettingView::browse()
{
    OBLPresenter::Panel panel;
    panel.key = browsePanelKey;
    panel.title = m_outputField->text();
    panel.mode = OBLPresenter::PanelMode::OpenFolder;
    panel.directory = PCSettings::discRipperPath();
    const QStringList chosen = OBLPresenter::shared()->runPanel(panel);
    if (chosen.isEmpty())
        return;
    PCSettings::setDiscRipperPath(chosen.last());
    m_outputInputField->setText(chosen.last());
}

void PCCDRipperSettingView::format()
{
    if (m_formatCombo->indexOfSelectedItem() >= 0)
        PCSettings::setDiscRipperFormat(int(m_formatCombo->indexOfSelectedItem()));
}

void PCCDRipperSettingView::quality()
{
    if (m_qualityCombo->indexOfSelectedItem() >= 0)
        PCSettings::setDiscRipperQuality(int(m_qualityCombo->indexOfSelectedItem()));
}

void PCCDRipperSettingView::useGracenote()
{
    PCSettings::setUseGracenoteDatabase(m_gracenoteCheckBox->isChecked());
}

void PCCDRipperSettingView::gracenote()
{
    const QUrl page(PCSettings::gracenoteWebPage());
    // Only a web address leaves for the browser: the setting is the user's
    // file, not a command line.
    if (!page.isValid() || (page.scheme() != QLatin1String("https") && page.scheme() != QLatin1String("http")))
        return;
    OBLPresenter::shared()->openUrl(page);
}
