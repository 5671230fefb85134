#pragma once
// The crop controls shown over the information pane while a photo is
// cropped: the list of crop ratios and the apply and cancel buttons. The
// detail page listens to its signals and drives the editor.
#include "OBLViewController.h"
#include "PCComboButton.h"
#include "PCStdButton.h"

#include <QLabel>
#include <QPointer>
#include <QString>

#include <array>

class QVPhotoCropViewController : public OBLViewController
{
    Q_OBJECT
public:
    // One entry of the ratio list: its text (a key of the string table for
    // the free entry) and the ratio it keeps, width to height (0 : 0 free).
    struct CropRatio
    {
        const char* entry;
        bool localized;
        double width;
        double height;
        double ratio() const { return height > 0 ? width / height : 0; }
    };
    // The list, in order; an entry's index is its crop ratio type. A ratio
    // is never swapped for portrait pictures.
    static const std::array<CropRatio, 9>& cropRatios();
    // The ratio of a type; 0 (free) for a type outside the list.
    static double ratioForType(qint64 type);

    QVPhotoCropViewController();
    ~QVPhotoCropViewController() override;

    // Selects the first ratio entry without running its action.
    virtual void resetSelection();

    PCComboButton* cropRatioCombo() const { return m_cropRatioCombo; }
    PCStdButton* OKBtn() const { return m_OKBtn; }
    PCStdButton* cancelBtn() const { return m_cancelBtn; }
    QLabel* titleLabel() const { return m_titleLabel; }

    // The combo's and the buttons' actions.
    void cropRatio();
    void ok4Crop();
    void cancel4Crop();

signals:
    // The user chose another entry of the ratio list.
    void cropRatioChosen(qint64 type, double ratio);
    void applyCropRequested();
    void cancelCropRequested();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    // The view's, gone with it.
    QPointer<PCComboButton> m_cropRatioCombo;
    QPointer<PCStdButton> m_OKBtn;
    QPointer<PCStdButton> m_cancelBtn;
    QPointer<QLabel> m_titleLabel;
};
