#pragma once
// The library's cached item lists outlive a case's home: the phone cases
// clear them at both ends. Declared apart from the library's own header,
// whose class name the device framework's headers use for something else;
// defined in AlbumPageActionsTest.cpp.
void clearAlbumLibraryCollections();
