#pragma once
// The video settings pane: full screen, and the playback ratio (the stored
// value is the item's index, 0 or 1).
#include <QWidget>

class PCComboButton;
class PCStdCheckBox;
class QLabel;

class PCVideoSettingView : public QWidget
{
    Q_OBJECT
public:
    explicit PCVideoSettingView(QWidget* parent = nullptr);

    PCStdCheckBox* fullscreenChck() const { return m_fullscreenChck; }
    QLabel* ratioField() const { return m_ratioField; }
    PCComboButton* ratioComboButn() const { return m_ratioComboButn; }
    // The controls' actions.
    void fullscreen();
    void ratio();

private:
    void awakeFromNib();

    PCStdCheckBox* m_fullscreenChck;
    QLabel* m_ratioField;
    PCComboButton* m_ratioComboButn;
};
