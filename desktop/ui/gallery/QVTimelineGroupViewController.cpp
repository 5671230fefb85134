#include "QVTimelineGroupViewController.h"

#include "OBLMainThread.h"

#include <QLabel>
#include <QWidget>

QVTimelineGroupViewController::QVTimelineGroupViewController() = default;
QVTimelineGroupViewController::~QVTimelineGroupViewController() = default;

std::unique_ptr<QWidget> QVTimelineGroupViewController::loadView()
{
    auto root = std::make_unique<QWidget>();
    root->resize(headerWidth, headerHeight);
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    auto* label = new QLabel(root.get());
    label->setObjectName(QStringLiteral("nameLabel"));
    label->setGeometry(12, 0, headerWidth - 24, headerHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPointSize(15);
    font.setBold(true);
    label->setFont(font);
    m_nameLabel = label;
    return root;
}

void QVTimelineGroupViewController::loadContentViews()
{
    if (m_name.isNull() || !OBLMainThread::isMainThread())
        return;
    view();
    if (m_nameLabel)
        m_nameLabel->setText(m_name);
}
