#pragma once
// A cell that stands for a view placed in a table row: drawing it puts the
// view over the cell and draws nothing itself.
#include <QPointer>
#include <QStyledItemDelegate>

class QVTableViewCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit QVTableViewCell(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    QString uuid() const { return m_uuid; }
    void setUuid(const QString& uuid) { m_uuid = uuid; }
    QWidget* view() const { return m_view; }
    void setView(QWidget* view) { m_view = view; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QString m_uuid;
    QPointer<QWidget> m_view;
};
