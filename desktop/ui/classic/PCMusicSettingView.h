#pragma once
// The music pane of the older settings page: a view that the page tells
// when it opens; its controls are still to come.
#include <QWidget>

class PCMusicSettingView : public QWidget
{
    Q_OBJECT
public:
    explicit PCMusicSettingView(QWidget* parent = nullptr);

    void activate();

signals:
    void activated();
};
