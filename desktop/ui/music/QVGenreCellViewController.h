#pragma once
// One tile of the genre or playlist grid: as the artist tile, with the
// group's first four covers in place of one and the counts as second line.
#include "QVArtistsCellViewController.h"

#include <array>

class QVGenreCellViewController : public QVArtistsCellViewController
{
    Q_OBJECT
public:
    QVGenreCellViewController();
    ~QVGenreCellViewController() override;

    QVImageView* posterView1() const;
    QVImageView* posterView2() const;
    QVImageView* posterView3() const;
    QVImageView* posterView4() const;

    void loadContentViews() override;
    void clearContentViews() override;
    void refreshDeviceIndicator() override;
    QVariantMap playDictionary() const override;

protected:
    void addPosterViews(QWidget* root, const QRect& area) override;

private:
    std::array<QPointer<QVImageView>, 4> m_posterViews;
};
