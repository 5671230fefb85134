#pragma once
// A rename in the Files outline as a user types it, for the tests of both
// windows' Files pages.
#include "FilesOutlineModel.h"
#include "FilesOutlineView.h"
#include "OBLMainThread.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace filesnames {

// The name editor the list opened, once open.
inline QLineEdit* nameEditor(FilesOutlineView* outline)
{
    return qobject_cast<QLineEdit*>(outline->indexWidget(outline->currentIndex()));
}

// Types the name over the editor's selected text and presses Return, as a
// user finishes a rename; the list closes the editor on its next turn.
inline void typeName(FilesOutlineView* outline, const QString& name)
{
    QLineEdit* editor = nameEditor(outline);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->selectedText(), editor->text()) << "the old name is not selected for typing over";
    QTest::keyClicks(editor, name);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            OBLMainThread::runPending();
            return !outline->isEditing();
        },
        30000));
}

inline QPoint nameCellCentre(FilesOutlineView* outline, int row)
{
    return outline->visualRect(outline->filesModel()->index(row, FilesOutlineModel::NameColumn)).center();
}

} // namespace filesnames
