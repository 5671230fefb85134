#include "QVPhotoCropViewController.h"

#include "OBLLocalization.h"
#include "PCComboButton.h"
#include "PCStdButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QString cropText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

} // namespace

const std::array<QVPhotoCropViewController::CropRatio, 9>& QVPhotoCropViewController::cropRatios()
{
    static const std::array<CropRatio, 9> ratios{{
        {"IDS_EditPhoto_Custom", true, 0, 0},
        {"2 X 2", false, 1, 1},
        {"2 X 3", false, 2, 3},
        {"3 X 5", false, 3, 5},
        {"4 X 3", false, 4, 3},
        {"5 X 7", false, 5, 7},
        {"8 X 10", false, 8, 10},
        {"A4", false, 210, 297},
        {"16 X 9", false, 16, 9},
    }};
    return ratios;
}

double QVPhotoCropViewController::ratioForType(qint64 type)
{
    const auto& ratios = cropRatios();
    return type >= 0 && type < qint64(ratios.size()) ? ratios[size_t(type)].ratio() : 0;
}

QVPhotoCropViewController::QVPhotoCropViewController() = default;

QVPhotoCropViewController::~QVPhotoCropViewController()
{
    // The combo may outlive the dialog inside a view someone still holds.
    if (m_cropRatioCombo)
        m_cropRatioCombo->setAction({}, nullptr);
}

std::unique_ptr<QWidget> QVPhotoCropViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVPhotoCropViewController"));
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view->setPalette(palette);

    m_titleLabel = new QLabel(cropText("IDS_EditPhoto_Crop"), view.get());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setStyleSheet(QStringLiteral("color: black;"));
    m_cropRatioCombo = new PCComboButton(view.get());
    m_cropRatioCombo->setObjectName(QStringLiteral("cropRatioCombo"));
    for (const CropRatio& ratio : cropRatios())
        m_cropRatioCombo->addItemWithObjectValue(ratio.localized ? cropText(ratio.entry)
                                                                 : QString::fromLatin1(ratio.entry));
    m_cropRatioCombo->fitToContent();
    m_cropRatioCombo->setAction([this](PCComboButton*) { cropRatio(); }, this);
    m_OKBtn = new PCStdButton(view.get());
    m_OKBtn->setObjectName(QStringLiteral("OKBtn"));
    m_OKBtn->setTitle(cropText("Apply"));
    m_cancelBtn = new PCStdButton(view.get());
    m_cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    m_cancelBtn->setTitle(cropText("Cancel"));
    connect(m_OKBtn, &QAbstractButton::clicked, this, [this] { ok4Crop(); });
    connect(m_cancelBtn, &QAbstractButton::clicked, this, [this] { cancel4Crop(); });

    // The button artwork has no size of its own.
    for (PCStdButton* button : {m_OKBtn.data(), m_cancelBtn.data()})
        button->setFixedSize(100, 28);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_OKBtn);
    buttons->addWidget(m_cancelBtn);
    auto* layout = new QVBoxLayout(view.get());
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_cropRatioCombo);
    layout->addLayout(buttons);
    layout->addStretch();
    resetSelection();
    return view;
}

void QVPhotoCropViewController::resetSelection()
{
    // Before the view is made there is no list; making it selects entry 0.
    if (m_cropRatioCombo)
        m_cropRatioCombo->selectItemAtIndex(0);
}

void QVPhotoCropViewController::cropRatio()
{
    if (!m_cropRatioCombo)
        return;
    const qint64 type = m_cropRatioCombo->indexOfSelectedItem();
    emit cropRatioChosen(type, ratioForType(type));
}

void QVPhotoCropViewController::ok4Crop()
{
    emit applyCropRequested();
}

void QVPhotoCropViewController::cancel4Crop()
{
    emit cancelCropRequested();
}
