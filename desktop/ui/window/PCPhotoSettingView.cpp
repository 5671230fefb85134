#include "PCPhotoSettingView.h"

#include "OBLLocalization.h"
#include "PCSettings.h"
#include "PCStdCheckBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString photoSettingText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

void blackLabel(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setStyleSheet(QStringLiteral("color: black;"));
}

} // namespace

PCPhotoSettingView::PCPhotoSettingView(QWidget* parent)
    : QWidget(parent)
    , m_titleFiled(new QLabel(this))
    , m_enableEffectButn(new PCStdCheckBox(this))
    , m_durationFiled(new QLabel(this))
    , m_durationComboBox(new QComboBox(this))
{
    auto* layout = new QVBoxLayout(this);
    for (QWidget* control : std::initializer_list<QWidget*>{m_titleFiled, m_enableEffectButn, m_durationFiled,
                                                            m_durationComboBox})
        layout->addWidget(control);
    layout->addStretch();
    awakeFromNib();
}

void PCPhotoSettingView::awakeFromNib()
{
    blackLabel(m_titleFiled, photoSettingText("Setting_Photo_Slideshow_Title"));
    blackLabel(m_durationFiled, photoSettingText("Setting_Photo_Slideshow_Duration"));
    m_enableEffectButn->setTitle(photoSettingText("Setting_Photo_Slideshow_EnableEffect"), QApplication::font());
    m_enableEffectButn->setState(PCSettings::isEnbaleSlideshowEffect() ? 1 : 0);
    for (int seconds = 1; seconds <= kDurations; ++seconds)
        m_durationComboBox->addItem(QString::number(seconds));
    // Chosen from the list only.
    m_durationComboBox->setEditable(false);
    m_durationComboBox->setCurrentIndex(PCSettings::slideshowDuration() - 1);
    connect(m_enableEffectButn, &QAbstractButton::clicked, this, [this] { enableEffect(); });
    connect(m_durationComboBox, &QComboBox::activated, this, [this] { effectDuration(); });
}

void PCPhotoSettingView::enableEffect()
{
    m_enableEffectButn->setState(m_enableEffectButn->state());
    PCSettings::setEnbaleSlideshowEffect(m_enableEffectButn->state() != 0);
}

void PCPhotoSettingView::effectDuration()
{
    PCSettings::setSlideshowDuration(m_durationComboBox->currentIndex() + 1);
}
