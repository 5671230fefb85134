#pragma once
// The audio pane of the older settings page.
#include <QWidget>

class QCheckBox;

class PCAudioSettingView : public QWidget
{
    Q_OBJECT
public:
    explicit PCAudioSettingView(QWidget* parent = nullptr);

    QCheckBox* gracenoteCheckBox() const { return m_gracenoteCheckBox; }
    // The music-identification check box follows the setting.
    void activate();

private:
    QCheckBox* m_gracenoteCheckBox = nullptr;
};
