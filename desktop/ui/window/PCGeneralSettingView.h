#pragma once
// The general settings pane: whether the getting-started wizard shows.
#include <QWidget>

class PCStdCheckBox;

class PCGeneralSettingView : public QWidget
{
    Q_OBJECT
public:
    explicit PCGeneralSettingView(QWidget* parent = nullptr);

    PCStdCheckBox* showWizardChck() const { return m_showWizardChck; }
    // The check box's action.
    void showWizard();

private:
    void awakeFromNib();

    PCStdCheckBox* m_showWizardChck;
};
