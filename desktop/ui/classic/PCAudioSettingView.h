#pragma once
// The audio pane of the older settings page: online music identification
// switched on and off, and a button to the identification service's web
// page (disabled while the settings know no address).
#include <QWidget>

class QAbstractButton;
class QCheckBox;

class PCAudioSettingView : public QWidget
{
    Q_OBJECT
public:
    explicit PCAudioSettingView(QWidget* parent = nullptr);

    QCheckBox* gracenoteCheckBox() const { return m_gracenoteCheckBox; }
    QAbstractButton* gracenoteButton() const { return m_gracenoteButton; }
    // The music-identification check box follows the setting, and the web
    // page's button whether there is one to open.
    void activate();
    // The check box's and the button's actions.
    void useGracenote();
    void gracenote();

private:
    QCheckBox* m_gracenoteCheckBox = nullptr;
    QAbstractButton* m_gracenoteButton = nullptr;
};
