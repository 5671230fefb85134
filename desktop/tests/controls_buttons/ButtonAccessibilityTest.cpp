// What assistive technology reads for each button family: its title, or its
// tool tip when it shows only an image.
#include "LearnMoreButton.h"
#include "OBLControlsTestKit.h"
#include "PCCommonButton.h"
#include "PCGenerallyButton.h"
#include "PCHoverButton.h"
#include "PCHoverCommonButton.h"
#include "PCHyperlinkButton.h"
#include "PCLinkButton.h"
#include "PCMainTitleButton.h"
#include "PCSettingBtn.h"
#include "PCStdButton.h"
#include "PCStdCheckBox.h"
#include "PCStdTitleButton.h"
#include "PCVolumeCheckBox.h"

#include <QAccessible>
#include <QAccessibleInterface>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

QString accessibleName(QWidget& widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

TEST(ButtonAccessibility, eachFamilyIsNamedByItsTitleOrByItsToolTip)
{
    OBLFlatArtwork artwork;
    const QString title = QStringLiteral("Title"), tip = QStringLiteral("Tip");
    struct Case
    {
        const char* family;
        std::function<std::unique_ptr<QAbstractButton>()> make;
        QString name;
    };
    const Case cases[] = {
        {"generally", [&] { auto b = std::make_unique<PCGenerallyButton>(); b->setTitle(title); return b; }, title},
        {"common", [&] { auto b = std::make_unique<PCCommonButton>(); b->setTitle(title); return b; }, title},
        {"hover common", [&] { auto b = std::make_unique<PCHoverCommonButton>(); b->setTitle(title); return b; },
         title},
        {"standard", [&] { auto b = std::make_unique<PCStdButton>(); b->setTitle(title); return b; }, title},
        {"title", [&] { auto b = std::make_unique<PCStdTitleButton>(); b->setTitle(title); return b; }, title},
        {"main tab", [&] { auto b = std::make_unique<PCMainTitleButton>(); b->setTitle(title, QFont(), 0); return b; },
         title},
        {"link", [&] { auto b = std::make_unique<PCLinkButton>(); b->setTitle(title, QFont(), QColor()); return b; },
         title},
        {"hyperlink", [&] { auto b = std::make_unique<PCHyperlinkButton>(); b->setText(title); return b; }, title},
        {"learn more", [&] { auto b = std::make_unique<LearnMoreButton>(); b->setTitle(title, QFont(), {}); return b; },
         title},
        {"check box", [&] { auto b = std::make_unique<PCStdCheckBox>(); b->setTitle(title, QFont()); return b; },
         title},
        // A title wins over a tool tip.
        {"titled with a tool tip",
         [&] {
             auto b = std::make_unique<PCStdButton>();
             b->setToolTip(tip);
             b->setTitle(title);
             return b;
         },
         title},
        {"hover image", [&] { auto b = std::make_unique<PCHoverButton>(); b->setToolTip(tip); return b; }, tip},
        {"setting", [&] { auto b = std::make_unique<PCSettingBtn>(); b->setToolTip(tip); return b; }, tip},
        {"volume", [&] { auto b = std::make_unique<PCVolumeCheckBox>(); b->setToolTip(tip); return b; }, tip},
    };
    for (const Case& c : cases) {
        auto button = c.make();
        EXPECT_EQ(accessibleName(*button), c.name) << c.family;
    }
}
