#pragma once
// The connected phone's music: its songs and playlists.
// The page's contents come with its own subsystem; the window routes to it
// by its view path.
#include "OBLViewController.h"

#include <QAbstractItemView>
#include <QPointer>

#include <memory>


class QVMusicPhoneViewUILogic;

class QVMusicPhoneViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVMusicPhoneViewController();
    ~QVMusicPhoneViewController() override;

    const std::shared_ptr<QVMusicPhoneViewUILogic>& phoneViewUILogic() const { return m_phoneViewUILogic; }
    void setPhoneViewUILogic(std::shared_ptr<QVMusicPhoneViewUILogic> logic) { m_phoneViewUILogic = std::move(logic); }
    // The song table whose selected rows the actions take; none until the
    // page builds it.
    QAbstractItemView* tableView() const { return m_tableView; }
    void setTableView(QAbstractItemView* table) { m_tableView = table; }

private:
    std::shared_ptr<QVMusicPhoneViewUILogic> m_phoneViewUILogic;
    QPointer<QAbstractItemView> m_tableView;
};
