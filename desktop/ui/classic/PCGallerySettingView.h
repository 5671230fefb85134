#pragma once
// The gallery pane of the older settings page: a view that the page tells
// when it opens; its controls are still to come.
#include <QWidget>

class PCGallerySettingView : public QWidget
{
    Q_OBJECT
public:
    explicit PCGallerySettingView(QWidget* parent = nullptr);

    void activate();

signals:
    void activated();
};
