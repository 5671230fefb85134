#pragma once
// The base of the left column's area navigations (Home, Music, Gallery,
// Files): an outline over a node tree under an invisible root, a search
// field above it, and the two-way coupling of the selected row and the view
// path. Selecting a row sets the view path (recorded for undo); a view path
// set elsewhere selects its row without navigating again (inself); a path
// without a usable row asks the area for a recovery, applied without undo.
//
// The areas supply the hooks: their tree, the row of the current path, the
// path of a row, the recovery. Main thread only.
#include "OBLClock.h"
#include "OBLViewController.h"
#include "QVHoverOutlineViewDelegate.h"
#include "QVOutlineBaseNode.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class PCSearchField;
class QModelIndex;
class QVNaviOutlineCell;
class QVNaviOutlineModel;
class QVOutlineView;
class QVScrollerBackgroundView;

class QVNaviViewController : public OBLViewController, public QVHoverOutlineViewDelegate
{
    Q_OBJECT
public:
    // Keys and values of one view-path level.
    struct LevelPair
    {
        QStringList keys;
        QStringList values;
    };
    // What handleViewPathError answers: code 0 goes to the level 1 given,
    // -1 leaves the path as it is.
    struct Recovery
    {
        int code = -1;
        QStringList keys;
        QStringList values;
    };

    // The search waits this long after the last key (the single-precision
    // 0.7 s of the original timer).
    static constexpr OBLClock::Duration searchDelay = std::chrono::nanoseconds(699999988);
    // Outline rows.
    static constexpr int topLevelRowHeight = 35;
    static constexpr int childRowHeight = 22;

    QVNaviViewController();
    // Stops the pending search, lets go of the view's widgets (which the
    // base destroys later) and drops the tree.
    ~QVNaviViewController() override;

    // Shown in the column: availability of the phone, the search field, a
    // fresh outline, then the area's own set-up.
    virtual void activate();
    virtual void deactivate();
    bool isActive() const { return m_isActive; }
    // True when the current view path has a selectable row here.
    bool setViewPath() override;

    virtual void deviceAvaible(bool available);
    void notifyDeviceMounted(const OBLNotification& notification) override;
    void notifyDeviceVanished(const OBLNotification& notification) override;
    void notifyDeviceAPKReady(const std::any& device) override;

    // Runs the block that changes the tree between forgetting and finding
    // again the selected row; when that row is gone, navigates to the
    // phone's page or to this computer's.
    void updateMedia(const std::function<void()>& block);
    void disableSearch();
    void removePhoneNodes();
    // The connected phone's first name; empty when it is not available.
    QString getDeviceName() const;
    // Collapses an expanded row (unless it is always expanded); expands a
    // collapsed one and selects the current path's row without navigating.
    void expandItem(const QVOutlineBaseNodePtr& node);
    // Selects without navigating; nothing for an empty list.
    void selectRowIndexes(const QList<int>& rows, bool byExtendingSelection);
    QVOutlineBaseNodePtr objectAtViewPaths(const QStringList& keys) const;
    QVOutlineBaseNodePtr objectAtViewPaths(const QStringList& keys, const QStringList& values) const;
    // Sets the three levels at once, recorded for undo: level 0 as it is,
    // level 1 given, level 2 from getLevel2ViewPathKeyValues.
    void resetViewPath(const LevelPair& level1);

    QVOutlineBaseNodePtr rootNode() const { return m_rootNode; }
    void setRootNode(const QVOutlineBaseNodePtr& root) { m_rootNode = root; }
    QString viewName() const { return m_viewName; }
    void setViewName(const QString& name) { m_viewName = name; }
    QVOutlineView* outlineView();
    PCSearchField* searchField();
    QString searchString() const { return m_searchString; }
    // The pending search's timer; 0 for none.
    OBLClock::TimerId searchTimer() const { return m_searchTimer; }
    QVOutlineBaseNodePtr selectedItem() const { return m_selectedItem; }
    bool showSearch() const { return m_showSearch; }
    bool mediaRefreshed() const { return m_mediaRefreshed; }
    void setMediaRefreshed(bool value) { m_mediaRefreshed = value; }

    // The outline as a table of rows over the expanded nodes.
    void reloadOutline();
    int rowForItem(const QVOutlineBaseNode* node);
    QVOutlineBaseNodePtr itemAtRow(int row);
    int selectedRow();
    bool isItemExpanded(const QVOutlineBaseNode* node);

    // Mouse tracking of the outline.
    void tableViewMouseMove(QAbstractItemView* outline, int row, const QEvent* event) override;
    void tableViewMouseExit(QAbstractItemView* outline, int row, const QEvent* event) override;
    bool tableViewMouseDown(QAbstractItemView* outline, int row, int column, const QEvent* event) override;

    // The field's text changed by the user: an empty text searches at once,
    // anything else 0.7 s after the last change.
    void processSearch(const QString& text);
    // Cancels the pending search and hands the text to the centre page.
    void dispatchSearch(const QString& text);

protected:
    // Hooks of the areas; the base ones do nothing or answer none.
    virtual void initOutlineNodes() {}
    virtual void initOutlineView() {}
    virtual void updatePhoneNodeChildren(const QVOutlineBaseNodePtr& node) { (void)node; }
    virtual QVOutlineBaseNodePtr getItemForViewPath() { return {}; }
    virtual Recovery handleViewPathError() { return {}; }
    virtual std::optional<LevelPair> getLevel2ViewPathKeyValues(const QStringList& l1Keys,
                                                                const QStringList& l1Values)
    {
        (void)l1Keys;
        (void)l1Values;
        return std::nullopt;
    }
    virtual std::optional<LevelPair> naviViewPaths2QVViewPath(const QStringList& viewPaths,
                                                              const QStringList& viewValues)
    {
        (void)viewPaths;
        (void)viewValues;
        return std::nullopt;
    }

    void setShowSearch(bool value) { m_showSearch = value; }
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class QVNaviOutlineCell;

    // The row's look before it is drawn or hit.
    void willDisplayCell(QVNaviOutlineCell& cell, const QModelIndex& index, bool highlighted) const;
    void outlineViewSelectionDidChange();
    void showSearchField();
    void scrollCheckSetting(int row);
    void outlineViewDidResize();
    // "Expand" or "Collapse" over a row's arrow, else nothing.
    QString disclosureToolTip(QPoint at);
    void stopSearchTimer();
    QModelIndex indexOfItem(const QVOutlineBaseNode* node) const;
    QVOutlineBaseNodePtr objectAtViewPaths(const QStringList& keys, const QStringList* values) const;

    QVOutlineBaseNodePtr m_rootNode = std::make_shared<QVOutlineBaseNode>();
    QString m_viewName;
    bool m_mediaRefreshed = false;
    bool m_inself = false;
    bool m_isActive = false;
    QVOutlineBaseNodePtr m_selectedItem;
    // The view's widgets, which the view owns.
    QPointer<QVScrollerBackgroundView> m_scrollView;
    QPointer<QVOutlineView> m_outlineView;
    QPointer<PCSearchField> m_searchField;
    bool m_showSearch = false;
    QString m_searchString = QStringLiteral("");
    OBLClock::TimerId m_searchTimer = 0;
    std::shared_ptr<OBLClock> m_searchClock;

    QVNaviOutlineModel* m_model = nullptr;
    QVNaviOutlineCell* m_cell = nullptr;
    std::unique_ptr<class QVNaviSearchRelay> m_searchRelay;
};
