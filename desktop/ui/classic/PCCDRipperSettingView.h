#pragma once
// The CD-ripper pane of the older settings page.
#include <QWidget>

class QCheckBox;

class PCCDRipperSettingView : public QWidget
{
    Q_OBJECT
public:
    explicit PCCDRipperSettingView(QWidget* parent = nullptr);

    QCheckBox* gracenoteCheckBox() const { return m_gracenoteCheckBox; }
    // The music-identification check box follows the setting.
    void activate();

private:
    QCheckBox* m_gracenoteCheckBox = nullptr;
};
