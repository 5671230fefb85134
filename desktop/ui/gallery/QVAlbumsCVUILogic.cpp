#include "QVAlbumsCVUILogic.h"

QVAlbumsCVUILogic::QVAlbumsCVUILogic() = default;
QVAlbumsCVUILogic::~QVAlbumsCVUILogic() = default;
