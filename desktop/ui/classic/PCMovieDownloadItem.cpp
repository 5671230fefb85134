#include "PCMovieDownloadItem.h"

PCMovieDownloadItem::PCMovieDownloadItem(QObject* parent)
    : QStyledItemDelegate(parent)
{
    setObjectName(nibName());
}
