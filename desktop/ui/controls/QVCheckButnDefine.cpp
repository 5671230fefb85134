#include "QVCheckButnDefine.h"

#include "OBLLocalization.h"

#include <iterator>

namespace {

struct Definition
{
    const char* titleKey;
    const char* normalImage;
    const char* hoverImage;
    const char* disableImage;
};

// Indexed by tag.
constexpr Definition kDefinitions[] = {
    {"Delete", "delete_normal", "delete_hover", "delete_disable"},
    {"Menu_Rename", "MiniEdit_normal", "MiniEdit_hover", "MiniEdit_disable"},
    {"Tips_For_Sendtophone", "addMiniPhone_normal", "addMiniPhone_hover", "addMiniPhone_disable"},
    {"Tips_For_Removefromphone", "removeMiniPhone_normal", "removeMiniPhone_hover", "removeMiniPhone_disable"},
    {"RightMenu_RotateLeft", "MiniRotateLeft_normal", "MiniRotateLeft_hover", "MiniRotateLeft_disable"},
    {"RightMenu_RotateRight", "MiniRotateRight_normal", "MiniRotateRight_hover", "MiniRotateRight_disable"},
    {"RightMenu_Crop", "MiniCrop_normal", "MiniCrop_hover", "MiniCrop_disable"},
    {"Tips_For_BestShot", "Burst_normal", "Burst_hover", "Burst_disable"},
    {"Tips_For_Cover", "icon_covershot_normal", "icon_covershot_hover", "icon_covershot_disable"},
    {"Save_Frame_Success_Title", "quova_save_normal", "quova_save_hover", "quova_save_disable"},
    {"Add_Folder", "AddTopBtnNormal", "AddTopBtnHover", "AddTopBtnDisable"},
};

} // namespace

QVariantMap QVCheckButnDefine::loadButn(int tag)
{
    if (tag < 0 || tag >= int(std::size(kDefinitions)))
        return {};
    const Definition& definition = kDefinitions[tag];
    return {
        {QStringLiteral("title"), OBLLocalization::localizedString(QString::fromLatin1(definition.titleKey))},
        {QStringLiteral("normalImage"), QString::fromLatin1(definition.normalImage)},
        {QStringLiteral("hoverImage"), QString::fromLatin1(definition.hoverImage)},
        {QStringLiteral("disableImage"), QString::fromLatin1(definition.disableImage)},
    };
}
