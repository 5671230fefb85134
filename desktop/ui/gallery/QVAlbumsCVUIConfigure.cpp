#include "QVAlbumsCVUIConfigure.h"

QVAlbumsCVUIConfigure::QVAlbumsCVUIConfigure() = default;
QVAlbumsCVUIConfigure::~QVAlbumsCVUIConfigure() = default;
