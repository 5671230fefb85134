#pragma once
// The library's cached item lists outlive a case's home: each case that
// reads them starts and ends by clearing them. Declared apart from the
// library's own header, whose class name the device framework's headers
// use for something else; defined in AlbumItemTest.cpp.
void clearLibraryCollections();
