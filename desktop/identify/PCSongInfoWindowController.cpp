#include "PCSongInfoWindowController.h"

#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "PCMusicInfo.h"
#include "PCSongInfoTable.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

int PCSongInfoWindowController::runModal()
{
    const Songs rows = m_rows;
    return OBLPresenter::shared()->runModalWindow(
        QStringLiteral("PCSongInfoWindowController"),
        [rows] {
            auto window = std::make_unique<QDialog>();
            window->setWindowModality(Qt::ApplicationModal);
            auto* layout = new QVBoxLayout(window.get());
            layout->addWidget(PCSongInfoTable::makeTable(rows, window.get()));
            auto* buttons = new QHBoxLayout;
            auto* cancelButton = new QPushButton(
                OBLLocalization::localizedString(QStringLiteral("CANCEL"), {}, QLatin1String("")), window.get());
            cancelButton->setObjectName(QStringLiteral("cancel"));
            auto* okButton =
                new QPushButton(OBLLocalization::localizedString(QStringLiteral("OK"), {}, QLatin1String("")),
                                window.get());
            okButton->setObjectName(QStringLiteral("ok"));
            okButton->setDefault(true);
            buttons->addStretch();
            buttons->addWidget(cancelButton);
            buttons->addWidget(okButton);
            layout->addLayout(buttons);
            QDialog* dialog = window.get();
            QObject::connect(cancelButton, &QPushButton::clicked, dialog, [dialog] { dialog->done(0); });
            QObject::connect(okButton, &QPushButton::clicked, dialog, [dialog] { dialog->done(1); });
            return window;
        },
        0);
}

PCSongInfoWindowController::Songs PCSongInfoWindowController::updatedMusicArray() const
{
    return PCSongInfoTable::changedRows(m_rows);
}
