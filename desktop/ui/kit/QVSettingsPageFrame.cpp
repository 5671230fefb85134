#include "QVSettingsPageFrame.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

QWidget* QVSettingsPageFrame::install(QWidget& view, QSize size, QScrollArea** scrollArea)
{
    auto* scroll = new QScrollArea(&view);
    scroll->setObjectName(QStringLiteral("scView"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    content->setFixedSize(size);
    scroll->setWidget(content);
    auto* fill = new QVBoxLayout(&view);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scroll);
    view.resize(size);
    if (scrollArea)
        *scrollArea = scroll;
    return content;
}
