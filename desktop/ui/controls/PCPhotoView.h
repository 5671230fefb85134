#pragma once
// The photo page's background: draws nothing, and tells its delegate before
// it is hidden (dirty image check first) and before it is shown.
#include "PCBackgroundView.h"

class PCPhotoDelegate
{
public:
    virtual ~PCPhotoDelegate() = default;
    virtual void photoCheckDirtyImage() {}
    virtual void ShowView() {}
    virtual void ViewWillHidden() {}
};

class PCPhotoView : public PCBackgroundView
{
    Q_OBJECT
public:
    explicit PCPhotoView(QWidget* parent = nullptr);

    const std::shared_ptr<PCPhotoDelegate>& photoDelegate() const { return m_photoDelegate; }
    void setPhotoDelegate(std::shared_ptr<PCPhotoDelegate> delegate);

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<PCPhotoDelegate> m_photoDelegate;
};
