#include "QVMusicDetailCVDataSource.h"

#include "QVMusicGroupContent.h"

QVMusicDetailCVDataSource::QVMusicDetailCVDataSource() = default;

QVMusicDetailCVDataSource::~QVMusicDetailCVDataSource() = default;
