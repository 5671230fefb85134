#include "PCImportOptionWindowController.h"

#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "QVBaseWindowController.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString optionText(const char* key)
{
    return OBLLocalization::localizedString(QLatin1String(key));
}

} // namespace

int PCImportOptionWindowController::runModal()
{
    QVBaseWindowController::countModalWindow(true);
    const int result = OBLPresenter::shared()->runModalWindow(
        QLatin1String(presenterKey), [this] { return makeWindow(); }, 0);
    QVBaseWindowController::countModalWindow(false);
    return result == 1 ? 1 : 0;
}

std::unique_ptr<QDialog> PCImportOptionWindowController::makeWindow()
{
    auto window = std::make_unique<QDialog>();
    m_window = window.get();
    m_titleField = new QLabel(optionText("SETTING_LIBRARY_SELECT_CONTENT"), window.get());
    m_titleField->setStyleSheet(QStringLiteral("color: black;"));
    m_selectAllBox = new QCheckBox(optionText("SETTING_LIBRARY_SELECT_ALL"), window.get());
    m_selectAllBox->setChecked(true);
    m_sourceBox = new QCheckBox(m_isGallery ? optionText("iPhoto") : optionText("SETTING_LIBRARY_ITUNES"), window.get());
    m_sourceBox->setChecked(true);
    m_okButton = new QPushButton(optionText("OK"), window.get());
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(optionText("Cancel"), window.get());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(m_titleField);
    layout->addWidget(m_selectAllBox);
    layout->addWidget(m_sourceBox);
    layout->addLayout(buttons);

    QObject::connect(m_selectAllBox, &QCheckBox::clicked, window.get(), [this] { selectAll(m_selectAllBox); });
    QObject::connect(m_sourceBox, &QCheckBox::clicked, window.get(), [this] { iTunes(m_sourceBox); });
    QObject::connect(m_okButton, &QPushButton::clicked, window.get(), [this] { ok(); });
    QObject::connect(m_cancelButton, &QPushButton::clicked, window.get(), [this] { cancel(); });
    return window;
}

void PCImportOptionWindowController::selectAll(QCheckBox* sender)
{
    m_sourceBox->setChecked(sender->isChecked());
    m_okButton->setEnabled(sender->isChecked());
}

void PCImportOptionWindowController::iTunes(QCheckBox* sender)
{
    m_selectAllBox->setChecked(sender->isChecked());
    m_okButton->setEnabled(sender->isChecked());
}

void PCImportOptionWindowController::ok()
{
    if (const QPointer<QDialog> window = std::exchange(m_window, nullptr))
        window->done(1);
}

void PCImportOptionWindowController::cancel()
{
    if (const QPointer<QDialog> window = std::exchange(m_window, nullptr))
        window->done(0);
}
