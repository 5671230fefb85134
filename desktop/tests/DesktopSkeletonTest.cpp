#include "QVMessageBox.h"

#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"

#include <gtest/gtest.h>

TEST(desktopQVMessageBox, answeredByItsWindowKeyWithoutADelegate)
{
    const auto presenter = std::dynamic_pointer_cast<OBLScriptedPresenter>(OBLPresenter::shared());
    ASSERT_TRUE(presenter);
    presenter->answer(QStringLiteral("Sure?"), 1);
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Title"), QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
                             QStringLiteral("Sure?")),
              1);
    EXPECT_TRUE(QVMessageBox::sharedQVMessageBox()->getObjectFromMessageUUID(QStringLiteral("Sure?")).isEmpty());
}
