#pragma once
// The CD-ripper pane of the older settings page: where imported CD tracks
// go, their format and quality, whether discs are looked up with the
// music-recognition service, and a button to that service's web page
// (disabled while the settings know no address). Every change is written to
// the settings at once; the CD import reads them when it starts.
#include <QWidget>

class PCComboButton;
class PCStdButton;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;

class PCCDRipperSettingView : public QWidget
{
    Q_OBJECT
public:
    explicit PCCDRipperSettingView(QWidget* parent = nullptr);

    QLabel* outputField() const { return m_outputField; }
    QLineEdit* outputInputField() const { return m_outputInputField; }
    PCStdButton* browserButn() const { return m_browserButn; }
    QLabel* formatField() const { return m_formatField; }
    PCComboButton* formatCombo() const { return m_formatCombo; }
    QLabel* qualityField() const { return m_qualityField; }
    PCComboButton* qualityCombo() const { return m_qualityCombo; }
    QCheckBox* gracenoteCheckBox() const { return m_gracenoteCheckBox; }
    QAbstractButton* gracenoteButton() const { return m_gracenoteButton; }

    // The music-identification check box follows the setting, and the web
    // page's button whether there is one to open.
    void activate();

    // The controls' actions. browse asks for one folder; a cancelled choice
    // changes nothing.
    void browse();
    void format();
    void quality();
    void useGracenote();
    void gracenote();

    // The key the folder panel is shown under.
    static inline const QString browsePanelKey = QStringLiteral("SETTING_CDRIP_OUTPUT");

private:
    QLabel* m_outputField = nullptr;
    QLineEdit* m_outputInputField = nullptr;
    PCStdButton* m_browserButn = nullptr;
    QLabel* m_formatField = nullptr;
    PCComboButton* m_formatCombo = nullptr;
    QLabel* m_qualityField = nullptr;
    PCComboButton* m_qualityCombo = nullptr;
    QCheckBox* m_gracenoteCheckBox = nullptr;
    QAbstractButton* m_gracenoteButton = nullptr;
};
