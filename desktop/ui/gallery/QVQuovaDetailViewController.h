#pragma once
// The detail page of one highlight video with the bottom pane's
// highlight-video controls. Highlight videos play inside the photo detail
// page; no route opens this page, which is kept bare for the views that may.
#include "OBLViewController.h"

#include <QList>

#include <memory>

class PCGalleryContent;
class QVQuovaPlayerViewController;

class QVQuovaDetailViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVQuovaDetailViewController();
    ~QVQuovaDetailViewController() override;

    // Main thread: the highlight videos and the one shown; the page takes
    // the bottom pane's highlight-video controls.
    void loadContents(const QList<std::shared_ptr<PCGalleryContent>>& contents, qint64 index);
    QList<std::shared_ptr<PCGalleryContent>> contents() const { return m_movieArray; }
    qint64 movieIndex() const { return m_movieIndex; }
    const std::shared_ptr<QVQuovaPlayerViewController>& quovaPlayVC() const { return m_quovaPlayVC; }

private:
    QList<std::shared_ptr<PCGalleryContent>> m_movieArray;
    qint64 m_movieIndex = 0;
    std::shared_ptr<QVQuovaPlayerViewController> m_quovaPlayVC;
};
