#pragma once
// A borderless scroll view; as made from an interface file, white behind its
// content and scrolling only up and down.
#include <QScrollArea>

class PCBackgroundScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit PCBackgroundScrollView(QWidget* parent = nullptr);

    // What loading from an interface file adds.
    void awakeFromNib();
};
