#pragma once
// What the gallery's album and time pages share about their child pages:
// showing and hiding a child's view, the notice posted when a photo opens,
// and the check that a video can be played, with the frame it gets.
#include "PCGalleryContent.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

#include <optional>

class OBLNotification;
class PCMediaViewController;
class PCNavigationCenter;

namespace PCGalleryChildPages {

// A stacking page's own view: its children follow its size.
class PageView : public QWidget
{
public:
    explicit PageView(std::function<void()> relayout) : m_relayout(std::move(relayout)) {}

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void()> m_relayout;
};

// Nothing for a child that is missing or whose view was never made.
void hideView(PCMediaViewController* page);
void showView(PCMediaViewController* page);
bool isViewHidden(PCMediaViewController* page);

QString text(const char* key);

// The tree's Back stack.
std::shared_ptr<PCNavigationCenter> backStack();
// The second half of a switch waits for the event loop, as the pages expect.
constexpr std::chrono::milliseconds switchDelay(10);

// The number a notification carries as its object.
std::optional<qint64> numberOf(const OBLNotification& notification);

// "PC_NOTIFICATION_BURST_EDIT_STATE" for a burst, otherwise
// "PC_NOTIFICATION_QUOVA_EDIT_STATE" with whether the item has highlight
// files and whether its first highlight video holds frames.
void postEditState(const PCGalleryContent& item);

// Opens the file as a movie; false, after the "IDS_MediaPlayFailed" box,
// when it is no movie, or when it has no length and zeroLengthRefused. The
// natural size comes from the same probe.
bool checkMovie(const QString& path, bool zeroLengthRefused, QSize* naturalSize);

// The natural size centred when the page is larger both ways; the page's
// bounds otherwise.
QRect videoFrame(const QSize& pageSize, const QSize& naturalSize);

// The items of one kind (1 photos, 2 videos) and the position of item in it.
PCGalleryContentList filtered(const PCGalleryContentList& items, qint64 galleryType);
qsizetype indexOf(const PCGalleryContentList& items, const PCGalleryContentPtr& item);
qsizetype indexOfID(const PCGalleryContentList& items, const QString& gallaryID);

} // namespace PCGalleryChildPages
