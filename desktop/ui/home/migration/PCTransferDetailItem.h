#pragma once
// One category row of the migration's detail view: the category's name, what
// the backup holds of it, its progress text and its check box. The item
// follows its PCTransferDetailData and tells its delegate when the box
// changes.
#include <QPointer>
#include <QWidget>

#include <memory>

class PCStdCheckBox;
class PCTransferDetailData;
class PCTransferDetailItem;
class QLabel;

class PCTransferDetailItemDelegate
{
public:
    virtual ~PCTransferDetailItemDelegate() = default;
    virtual void transferDetailItemSelected(PCTransferDetailItem& item) = 0;
};

class PCTransferDetailItem : public QWidget
{
    Q_OBJECT
public:
    explicit PCTransferDetailItem(QWidget* parent = nullptr);
    ~PCTransferDetailItem() override;

    std::shared_ptr<PCTransferDetailData> representedObject() const { return m_representedObject; }
    // Shows the row: its count, name and box state.
    void setRepresentedObject(std::shared_ptr<PCTransferDetailData> row);
    // Not owned; the detail view outlives its items.
    void setTransferDetailItemDelegate(PCTransferDetailItemDelegate* delegate) { m_delegate = delegate; }

    QLabel* transferTypeField() const { return m_transferTypeField; }
    QLabel* totalNumberField() const { return m_totalNumberField; }
    QLabel* progressField() const { return m_progressField; }
    PCStdCheckBox* selectedTransferTypeCheckBox() const { return m_checkBox; }

    // The box is on (and, for isSelectable, may be changed).
    bool isChecked() const;
    bool isSelectable() const;
    void setChecked(bool checked);

    void displayTotalNumber(const PCTransferDetailData& row);
    void displayState(const PCTransferDetailData& row);
    void enableItem(bool enable);
    // The box's action.
    void select();

private:
    void hiddenProgressChanged();
    void progressChanged();

    std::shared_ptr<PCTransferDetailData> m_representedObject;
    PCTransferDetailItemDelegate* m_delegate = nullptr;
    QLabel* m_transferTypeField = nullptr;
    QLabel* m_totalNumberField = nullptr;
    QLabel* m_progressField = nullptr;
    PCStdCheckBox* m_checkBox = nullptr;
};
