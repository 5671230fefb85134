#pragma once
// A five-star rating control made of five check boxes. Clicking the star of
// the current rating keeps it, except that clicking the single checked
// first star clears it; any other star sets the rating to its position.
// The delegate hears every change the user makes.
//
// Main thread only.
#include "OBLViewController.h"

#include <array>

class PCCheckBox;
class QAbstractButton;

class PCMusicRatingDelegate
{
public:
    virtual ~PCMusicRatingDelegate() = default;
    virtual void musicRatingChanged(qint64 rating) = 0;
};

class PCMusicRatingViewController : public OBLViewController
{
    Q_OBJECT
public:
    static constexpr int starCount = 5;
    static constexpr int starSide = 16;

    explicit PCMusicRatingViewController(QObject* parent = nullptr);

    // 0 to 5; the first `rating` stars are checked.
    void setRating(qint64 rating);
    qint64 rating() const { return m_rating; }
    // The stars' action: the clicked star has already toggled itself.
    void rating(QAbstractButton* star);

    // Not retained.
    PCMusicRatingDelegate* ratingDelegate() const { return m_ratingDelegate; }
    void setRatingDelegate(PCMusicRatingDelegate* delegate) { m_ratingDelegate = delegate; }

    // The stars, first to fifth, once the view is loaded.
    PCCheckBox* ratingCheck(int position) const;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void tellDelegate();

    std::array<PCCheckBox*, starCount> m_ratingChecks{};
    PCMusicRatingDelegate* m_ratingDelegate = nullptr;
    qint64 m_rating = 0;
};
