#pragma once
// A row of the movie downloads list: the list draws every download through
// it. Nothing fills that list yet, so a row shows the item's display text
// as any list row does.
#include <QStyledItemDelegate>

class PCMovieDownloadItem : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("PCMovieDownloadItem"); }

    explicit PCMovieDownloadItem(QObject* parent = nullptr);
};
