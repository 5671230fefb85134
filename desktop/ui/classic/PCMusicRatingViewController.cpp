#include "PCMusicRatingViewController.h"

#include "NSImage_Utility.h"
#include "PCCheckBox.h"

#include <QWidget>

PCMusicRatingViewController::PCMusicRatingViewController(QObject* parent)
    : OBLViewController(parent)
{
}

std::unique_ptr<QWidget> PCMusicRatingViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(starCount * (starSide + 2), starSide);
    const QImage checked = imageNamed_2(QStringLiteral("icon_star_check"));
    const QImage unchecked = imageNamed_2(QStringLiteral("icon_star_uncheck"));
    for (int i = 0; i < starCount; ++i) {
        auto* star = new PCCheckBox(view.get());
        star->setGeometry(i * (starSide + 2), 0, starSide, starSide);
        star->setCheckedImage(checked);
        star->setUncheckedImage(unchecked);
        star->setState(0);
        connect(star, &QAbstractButton::clicked, this, [this, star] { rating(star); });
        m_ratingChecks[size_t(i)] = star;
    }
    return view;
}

PCCheckBox* PCMusicRatingViewController::ratingCheck(int position) const
{
    return position >= 1 && position <= starCount ? m_ratingChecks[size_t(position - 1)] : nullptr;
}

void PCMusicRatingViewController::setRating(qint64 rating)
{
    for (PCCheckBox* star : m_ratingChecks) {
        if (star)
            star->setState(0);
    }
    for (qint64 i = 0; i < rating && i < starCount; ++i) {
        if (m_ratingChecks[size_t(i)])
            m_ratingChecks[size_t(i)]->setState(1);
    }
    m_rating = rating;
}

void PCMusicRatingViewController::rating(QAbstractButton* star)
{
    if (m_rating == 1 && star && star == m_ratingChecks[0]) {
        m_ratingChecks[0]->setState(0);
        m_rating = 0;
        tellDelegate();
        return;
    }
    qint64 position = 0;
    for (int i = 0; i < starCount; ++i) {
        if (m_ratingChecks[size_t(i)] && m_ratingChecks[size_t(i)] == star)
            position = i + 1;
    }
    if (position == m_rating) {
        // The click toggled the star of the current rating: give it back.
        for (qint64 i = 0; i < m_rating; ++i)
            m_ratingChecks[size_t(i)]->setState(1);
        return;
    }
    setRating(position);
    tellDelegate();
}

void PCMusicRatingViewController::tellDelegate()
{
    if (m_ratingDelegate)
        m_ratingDelegate->musicRatingChanged(m_rating);
}
