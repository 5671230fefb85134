#pragma once
// A section header of the timeline grid: the section's title (a year) on
// white. Main thread only.
#include "OBLViewController.h"

#include <QLabel>
#include <QPointer>
#include <QString>

class QVTimelineGroupViewController : public OBLViewController
{
    Q_OBJECT
public:
    static constexpr int headerWidth = 600;
    static constexpr int headerHeight = 36;

    QVTimelineGroupViewController();
    ~QVTimelineGroupViewController() override;

    const QString& name() const { return m_name; }
    void setName(QString value) { m_name = std::move(value); }
    QLabel* nameLabel() const { return m_nameLabel; }
    void setNameLabel(QLabel* label) { m_nameLabel = label; }

    // The name into the label; nothing without a name or off the main thread.
    void loadContentViews();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QString m_name;
    QPointer<QLabel> m_nameLabel;
};
