#pragma once
// The base of the media pages: an activation state reported to a delegate,
// hooks the pages override (empty here), Shift-click and arrow-key
// selection over an array controller (a sorting, filtering proxy model and
// the list's selection model), and the check whether a selection holds only
// AAC songs. The selection rules are pure functions over row numbers.
#include "OBLViewController.h"

#include <QList>
#include <QVariantList>

#include <memory>

class PCMusicContent;
class PCMediaViewController;
class QAbstractItemView;
class QItemSelectionModel;
class QKeyEvent;
class QMouseEvent;

class PCMediaViewControllerDelegate
{
public:
    virtual ~PCMediaViewControllerDelegate() = default;
    virtual void mediaViewControllerActivate(PCMediaViewController*) {}
    virtual void mediaViewControllerDeactivate(PCMediaViewController*) {}
};

class PCMediaViewController : public OBLViewController
{
    Q_OBJECT
public:
    // A row whose object is a placeholder answers true under this role.
    static constexpr int isEmptyRole = Qt::UserRole + 0x4d00;

    PCMediaViewController();
    ~PCMediaViewController() override;

    virtual void activate();
    virtual void deactivate();
    bool isActive() const { return m_isActive; }
    // Not owned.
    PCMediaViewControllerDelegate* mediaViewDelegate() const { return m_mediaViewDelegate; }
    void setMediaViewDelegate(PCMediaViewControllerDelegate* delegate) { m_mediaViewDelegate = delegate; }
    int activateStatus() const { return m_activateStatus; }
    virtual void setActivateStatus(int status) { m_activateStatus = status; }
    qint64 itemBeforeShiftIndex() const { return m_itemBeforeShiftIndex; }
    bool isAllAACMusicFile() const { return m_isAllAACMusicFile; }

    // The pages' hooks.
    virtual void playMedia() {}
    virtual void stopPlayMedia() {}
    virtual void restoreView() {}
    virtual void updateEventMedia(const QVariantList&, const QVariantList&, const QVariantList&) {}
    virtual void updateMedia(const QVariantList&, const QVariantList&, const QVariantList&) {}
    virtual void searchMedia(const QString&) {}
    bool cancelSearch() override { return true; }
    virtual void setFocus() {}
    virtual void activateLastSelectedViewController() {}
    virtual void updateWholeMapStatus() {}
    virtual void updateMapStatus(const QVariant&) {}
    virtual bool acceptDrop() { return true; }
    // Applies the current status again, so that a page's setter refreshes.
    virtual void updateBackState(int state);

    // The rules. Shift-click: the rows the selection becomes. Arrow keys:
    // the selection and anchor after one press of a key (Qt's arrow keys;
    // others change nothing), over rows marked empty or not.
    static QList<int> shiftClickSelection(const QList<int>& selected, qint64 anchor, int clicked);
    struct ArrowMove
    {
        QList<int> selection;
        qint64 anchor = 0;
    };
    static ArrowMove arrowKeySelection(const QList<bool>& emptyRows, const QList<int>& selected, qint64 anchor,
                                       int key, bool shiftOnly);

    // A click on a row of the array controller's list; type 1 song lists, 2
    // content and group lists. Without Shift the click only sets the anchor.
    void itemClickWithShift(QItemSelectionModel* arrayController, int clickedRow, Qt::KeyboardModifiers modifiers,
                            int type);
    // An arrow key on the list; the view scrolls to the anchor row.
    void keyDirectWithShift(QAbstractItemView* view, QItemSelectionModel* arrayController, const QKeyEvent* event);

    // Null entries are empty rows.
    void checkAACMusic(const QList<std::shared_ptr<PCMusicContent>>& songs);
    void checkGroupAACMusic(const QVariantList& groups);

private:
    bool m_isActive = false;
    PCMediaViewControllerDelegate* m_mediaViewDelegate = nullptr;
    int m_activateStatus = 0;
    qint64 m_itemBeforeShiftIndex = 0;
    bool m_isAllAACMusicFile = false;
};
