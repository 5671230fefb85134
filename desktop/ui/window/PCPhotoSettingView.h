#pragma once
// The photo settings pane: the slideshow's effect and duration (seconds,
// shown as the item duration - 1).
#include <QWidget>

class PCStdCheckBox;
class QComboBox;
class QLabel;

class PCPhotoSettingView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDurations = 10;

    explicit PCPhotoSettingView(QWidget* parent = nullptr);

    QLabel* titleFiled() const { return m_titleFiled; }
    PCStdCheckBox* enableEffectButn() const { return m_enableEffectButn; }
    QLabel* durationFiled() const { return m_durationFiled; }
    QComboBox* durationComboBox() const { return m_durationComboBox; }
    // The controls' actions.
    void enableEffect();
    void effectDuration();

private:
    void awakeFromNib();

    QLabel* m_titleFiled;
    PCStdCheckBox* m_enableEffectButn;
    QLabel* m_durationFiled;
    QComboBox* m_durationComboBox;
};
