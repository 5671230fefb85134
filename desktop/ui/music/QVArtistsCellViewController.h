#pragma once
// One tile of the artist or album grid: the cover, the name, a second line
// (the counts of an artist, the artist of an album), the on-phone indicator
// and, while the mouse is over it, a shade with a play button. The grid
// selects and double-clicks; the tile only draws its selection and hover,
// shows its context menu and toggles the group on the phone.
//
// Main thread only: loadContentViews and clearContentViews do nothing on
// another thread.
#include "OBLViewController.h"
#include "QVMouseTrackingViewDelegate.h"
#include "QVMusicGroupContent.h"

#include <QPointer>
#include <QVariantMap>

class PCHoverButton;
class QLabel;
class QVDeviceIndicatorImageView;
class QVImageView;
class QVMouseTrackingView;

class QVArtistsCellViewController : public OBLViewController, public QVMouseTrackingViewDelegate
{
    Q_OBJECT
public:
    // The tile's size; the grid's cell size comes from the root view.
    static constexpr int tileWidth = 180;
    static constexpr int tileHeight = 226;
    static constexpr int posterSide = 160;

    QVArtistsCellViewController();
    ~QVArtistsCellViewController() override;

    const QVMusicGroupContentPtr& musicContent() const { return m_musicContent; }
    void setMusicContent(QVMusicGroupContentPtr group) { m_musicContent = std::move(group); }

    // The outlets; null before the view loads.
    QVMouseTrackingView* rootView() const;
    QVImageView* posterView() const;
    QWidget* selectionView() const;
    QLabel* nameLabel() const;
    QLabel* discripLabel() const;
    QVDeviceIndicatorImageView* indicatorImageView() const;
    QWidget* darkView() const;
    PCHoverButton* playButn() const;

    virtual void loadContentViews();
    virtual void clearContentViews();
    virtual void refreshDeviceIndicator();
    void showHideSelectionView(bool hide);
    void showHover(bool hide);
    // The play button's action.
    virtual void playAction();
    // The indicator's action: the group goes to the phone, or leaves it.
    void indicatorAction(QVDeviceIndicatorImageView* sender);

    // "Album"/"Albums" with the album count, ", ", "Song"/"Songs" with the
    // song count.
    static QString countsDescription(qint64 albumCount, qint64 songCount);
    // What the play button asks to play.
    virtual QVariantMap playDictionary() const;

    void mouseTrackingViewMouseMoved(QVMouseTrackingView* view, const QEvent* event) override;
    void mouseTrackingViewMouseEntered(QVMouseTrackingView* view, const QEvent* event) override;
    void mouseTrackingViewMouseExited(QVMouseTrackingView* view, const QEvent* event) override;
    void mouseTrackingViewWasRightClicked(QVMouseTrackingView* view, const QEvent* event) override;

protected:
    std::unique_ptr<QWidget> loadView() override;
    // The cover area of the tile, posterSide square, at its top.
    virtual void addPosterViews(QWidget* root, const QRect& area);
    // The default music picture, posterSide square.
    static QPixmap defaultPoster(int side);
    // A song's cover of the given thumbnail type (0 small, 1 big square);
    // the default picture when it has none.
    static QPixmap posterForMediaUUID(const QString& mediaUUID, int type, int side);
    // The group's poster IDs; none for a group without a poster list.
    QStringList posterIDs() const;

private:
    QVMusicGroupContentPtr m_musicContent;
    QPointer<QVMouseTrackingView> m_rootView;
    QPointer<QVImageView> m_posterView;
    QPointer<QWidget> m_selectionView;
    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_discripLabel;
    QPointer<QVDeviceIndicatorImageView> m_indicatorImageView;
    QPointer<QWidget> m_darkView;
    QPointer<PCHoverButton> m_playButn;
};
