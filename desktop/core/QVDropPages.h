#pragma once
// What a drop on an image view needs of the page in the centre column: the
// pages' accessors to the views that take drops. The music, music detail,
// gallery and icons pages implement these beside their view controller.
#include <QtCore/qnamespace.h>

class QDropEvent;

// A collection view that takes drops.
class QVDropTarget
{
public:
    virtual ~QVDropTarget() = default;
    virtual Qt::DropAction draggingEntered(QDropEvent* drag) = 0;
    virtual bool performDragOperation(QDropEvent* drag) = 0;
};

// A collection view controller: its collection view, if it has one.
class QVDropCollectionController
{
public:
    virtual ~QVDropCollectionController() = default;
    virtual QVDropTarget* collectionView() = 0;
};

// The music page's song list.
class QVSongDropTarget
{
public:
    virtual ~QVSongDropTarget() = default;
    virtual Qt::DropAction songViewDraggingEntered(QDropEvent* drag) = 0;
    virtual bool songViewPerformDragOperation(QDropEvent* drag) = 0;
};

// QVMusicViewController: group types 0/1 artist or album, 2 songs, 3/4
// genre or playlist.
class QVMusicDropPage
{
public:
    virtual ~QVMusicDropPage() = default;
    virtual int currentGroupType() const = 0;
    virtual QVSongDropTarget* songVC() = 0;
    virtual QVDropCollectionController* collectionVC() = 0;
};

// QVMusicDetailViewController.
class QVMusicDetailDropPage
{
public:
    virtual ~QVMusicDetailDropPage() = default;
    virtual QVDropCollectionController* wfCollectionVC() = 0;
};

// QVGalleryViewController: categories 0 and 1 take drops.
class QVGalleryDropPage
{
public:
    virtual ~QVGalleryDropPage() = default;
    virtual int category() const = 0;
    virtual QVDropCollectionController* collectionVC() = 0;
};

// QVPVIconsViewController.
class QVIconsDropPage
{
public:
    virtual ~QVIconsDropPage() = default;
    virtual QVDropCollectionController* collectionVC() = 0;
};
