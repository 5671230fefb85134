#pragma once
// The data source of the music detail page: the songs of one artist, album,
// genre or playlist group.
#include "QVCollectionViewDataSource.h"

#include <memory>

class QVMusicGroupContent;

class QVMusicDetailCVDataSource : public QVCollectionViewDataSource
{
public:
    QVMusicDetailCVDataSource();
    ~QVMusicDetailCVDataSource() override;

    void setMusicContent(std::shared_ptr<QVMusicGroupContent> group) { m_musicContent = std::move(group); }
    const std::shared_ptr<QVMusicGroupContent>& musicContent() const { return m_musicContent; }

private:
    std::shared_ptr<QVMusicGroupContent> m_musicContent;
};
