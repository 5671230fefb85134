#include "PCImportSettingView.h"

#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "PCBackgroundTextField.h"
#include "PCSettings.h"
#include "PCStdButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {

QString localized(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

} // namespace

PCImportSettingView::PCImportSettingView(QWidget* parent)
    : QWidget(parent)
    , m_galleryPathField(new PCBackgroundTextField(this))
    , m_musicPathField(new PCBackgroundTextField(this))
    , m_importCombox(new QComboBox(this))
    , m_titleField(new QLabel(this))
    , m_importMusicField(new QLabel(this))
    , m_importGalleryField(new QLabel(this))
    , m_musicPathButn(new PCStdButton(this))
    , m_galleryPathButn(new PCStdButton(this))
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_importMusicField, 0, 0);
    layout->addWidget(m_musicPathField, 0, 1);
    layout->addWidget(m_musicPathButn, 0, 2);
    layout->addWidget(m_importGalleryField, 1, 0);
    layout->addWidget(m_galleryPathField, 1, 1);
    layout->addWidget(m_galleryPathButn, 1, 2);
    layout->addWidget(m_titleField, 2, 0);
    layout->addWidget(m_importCombox, 2, 1);
    layout->setRowStretch(3, 1);
    awakeFromNib();
}

void PCImportSettingView::awakeFromNib()
{
    const QString black = QStringLiteral("color: black;");
    m_titleField->setText(localized("SETTING_IMPORT_FORMAT"));
    m_importMusicField->setText(localized("SETTING_IMPORT_MUSIC"));
    m_importGalleryField->setText(localized("SETTING_IMPORT_GALLERY"));
    for (QLabel* label : {m_titleField, m_importMusicField, m_importGalleryField})
        label->setStyleSheet(black);
    for (const char* key : {"SETTING_IMPORT_FORMAT_0", "SETTING_IMPORT_FORMAT_1", "SETTING_IMPORT_FORMAT_2"})
        m_importCombox->addItem(localized(key));
    m_importCombox->setCurrentIndex(PCSettings::importCreateMethod());
    m_musicPathButn->setText(localized("Setting_Import_Browse"));
    m_galleryPathButn->setText(localized("Setting_Import_Browse"));
    m_galleryPathField->setText(PCSettings::galleryImportPath());
    m_musicPathField->setText(PCSettings::musicImportPath());
    connect(m_importCombox, &QComboBox::activated, this, [this] { createMethod(); });
    connect(m_musicPathButn, &QAbstractButton::clicked, this, [this] { musicBrowse(); });
    connect(m_galleryPathButn, &QAbstractButton::clicked, this, [this] { galleryBrowse(); });
}

QString PCImportSettingView::chooseFolder(const QString& key, const QString& current)
{
    OBLPresenter::Panel panel;
    panel.key = key;
    panel.mode = OBLPresenter::PanelMode::OpenFolder;
    panel.directory = current;
    const QStringList chosen = OBLPresenter::shared()->runPanel(panel);
    return chosen.isEmpty() ? QString() : chosen.last();
}

void PCImportSettingView::galleryBrowse()
{
    const QString folder = chooseFolder(QStringLiteral("PCImportSettingView.gallery"), PCSettings::galleryImportPath());
    if (folder.isEmpty())
        return;
    PCSettings::setGalleryImportPath(folder);
    m_galleryPathField->setText(folder);
}

void PCImportSettingView::musicBrowse()
{
    const QString folder = chooseFolder(QStringLiteral("PCImportSettingView.music"), PCSettings::musicImportPath());
    if (folder.isEmpty())
        return;
    PCSettings::setMusicImportPath(folder);
    m_musicPathField->setText(folder);
}

void PCImportSettingView::createMethod()
{
    PCSettings::setImportCreateMethod(m_importCombox->currentIndex());
}
