// The crop controls: the ratio list in order, a choice told to the page,
// resetSelection back to the first entry without telling it, and the apply
// and cancel buttons.
#include "PCComboButton.h"
#include "PCStdButton.h"
#include "QVPhotoCropViewController.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

TEST(imageEditCropControls, theRatioListTellsAChoiceAndResetSelectionDoesNot)
{
    QVPhotoCropViewController controls;
    ASSERT_NE(controls.view(), nullptr);
    PCComboButton* combo = controls.cropRatioCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->comboItems(),
              QStringList({"Custom", "2 X 2", "2 X 3", "3 X 5", "4 X 3", "5 X 7", "8 X 10", "A4", "16 X 9"}));
    EXPECT_EQ(combo->indexOfSelectedItem(), 0);
    EXPECT_EQ(controls.titleLabel()->text(), QStringLiteral("Crop"));

    QSignalSpy chosen(&controls, &QVPhotoCropViewController::cropRatioChosen);
    const QList<QAction*> entries = combo->comboMenu()->actions();
    ASSERT_EQ(entries.size(), 9);
    combo->comboMenuClicked(entries[4]);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toLongLong(), 4);
    EXPECT_DOUBLE_EQ(chosen[0][1].toDouble(), 4.0 / 3.0);

    controls.resetSelection();
    EXPECT_EQ(combo->indexOfSelectedItem(), 0);
    EXPECT_EQ(combo->objectValueOfSelectedItem(), QStringLiteral("Custom"));
    EXPECT_EQ(chosen.size(), 1);

    QSignalSpy applied(&controls, &QVPhotoCropViewController::applyCropRequested);
    QSignalSpy cancelled(&controls, &QVPhotoCropViewController::cancelCropRequested);
    EXPECT_EQ(controls.OKBtn()->attributedTitle().text, QStringLiteral("Apply"));
    controls.OKBtn()->click();
    controls.cancelBtn()->click();
    controls.cancelBtn()->click();
    EXPECT_EQ(applied.size(), 1);
    EXPECT_EQ(cancelled.size(), 2);
}
