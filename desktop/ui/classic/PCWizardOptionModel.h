#pragma once
// The getting-started wizard's options as a list model: the title as the
// display text, the description and the image under roles of their own.
#include "PCWizardWindowController.h"

#include <QAbstractListModel>
#include <QList>

class PCWizardOptionModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role : int {
        DescriptorRole = Qt::UserRole + 1,
        ImageRole,
    };

    explicit PCWizardOptionModel(QObject* parent = nullptr);

    void addObject(const PCWizardOption& option);
    const PCWizardOption& option(int row) const { return m_options.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<PCWizardOption> m_options;
};
