// The file-service family.
#include "ExpectedTables.h"

#include "WSCollectionOfDirectoryList_Entry.h"
#include "WSCollectionOfFile.h"
#include "WSCollectionOfFileService_Volume.h"
#include "WSCollectionOfFileService_VolumeEx.h"
#include "WSCollectionOfFilenameInfo.h"
#include "WSDirectoryList.h"
#include "WSDirectoryList_Entry.h"
#include "WSEnvironmentInfo.h"
#include "WSFSStats.h"
#include "WSFile.h"
#include "WSFileAttributes.h"
#include "WSFileNames.h"
#include "WSFilePathInfo.h"
#include "WSFileService_Volume.h"
#include "WSFileService_VolumeEx.h"
#include "WSFileUriInfo.h"
#include "WSFilenameInfo.h"
#include "WSHttpBasicCredential.h"
#include "WSscanPathResult.h"

using namespace expected;

namespace {

const Registration files{{"Files",
    {
        {EXPECTED_CLASS(WSFile), "File", WSShape::Record,
         {object("attributes", "FileAttributes"), object("files", "CollectionOfFile"), text("name").asAttribute(),
          object("parent", "File")}},
        {EXPECTED_CLASS(WSFileAttributes), "FileAttributes", WSShape::Record,
         {flag("canRead"), flag("canWrite"), flag("isDirectory"), flag("isExists"), flag("isFile"), flag("isHidden"),
          int64("lastModified"), int64("length")}},
        {EXPECTED_CLASS(WSCollectionOfFile), "CollectionOfFile", WSShape::ListWrapper,
         {objects("files", "file", "File")}},
        {EXPECTED_CLASS(WSDirectoryList), "DirectoryList", WSShape::Record,
         {object("files", "CollectionOfDirectoryList.Entry")}},
        {EXPECTED_CLASS(WSDirectoryList_Entry), "DirectoryList.Entry", WSShape::TextType,
         {content(WSKind::Text)}},
        {EXPECTED_CLASS(WSCollectionOfDirectoryList_Entry), "CollectionOfDirectoryList.Entry", WSShape::ListWrapper,
         {objects("files", "file", "DirectoryList.Entry")}},
        {EXPECTED_CLASS(WSFileNames), "FileNames", WSShape::Record,
         {object("files", "CollectionOfString").under("file")}},
        {EXPECTED_CLASS(WSFSStats), "FSStats", WSShape::Record,
         {int32("availableBlocks"), int32("blockCount"), int32("blockSize"), int32("freeBlocks")}},
        {EXPECTED_CLASS(WSEnvironmentInfo), "EnvironmentInfo", WSShape::Record,
         {text("dataDirectory"), text("downloadCacheDirectory"), text("externalStorageDirectory"),
          text("rootDirectory"), text("storageState"), object("volumes", "CollectionOfFileService.Volume")}},
        {EXPECTED_CLASS(WSFileService_Volume), "FileService.Volume", WSShape::Record,
         {text("cid"), text("label"), text("mountPoint"), text("nVolumeID"), text("name"), int64("size")}},
        {EXPECTED_CLASS(WSCollectionOfFileService_Volume), "CollectionOfFileService.Volume", WSShape::ListWrapper,
         {objects("FileService_Volumes", "FileService.Volume", "FileService.Volume")}},
        {EXPECTED_CLASS(WSFileService_VolumeEx), "FileService.VolumeEx", WSShape::Record,
         {text("cid"), text("label"), text("mountPoint"), flag("mounted"), text("nVolumeID"), text("name"),
          flag("removed"), int64("size"), flag("writable")}},
        {EXPECTED_CLASS(WSCollectionOfFileService_VolumeEx), "CollectionOfFileService.VolumeEx", WSShape::ListWrapper,
         {objects("items", "item", "FileService.VolumeEx")}},
        {EXPECTED_CLASS(WSFilenameInfo), "FilenameInfo", WSShape::Record,
         {text("filename")}},
        {EXPECTED_CLASS(WSCollectionOfFilenameInfo), "CollectionOfFilenameInfo", WSShape::ListWrapper,
         {objects("mediafilenames", "mediafilename", "FilenameInfo")}},
        {EXPECTED_CLASS(WSHttpBasicCredential), "HttpBasicCredential", WSShape::Record,
         {text("password").asAttribute(), text("username").asAttribute()}},
        {EXPECTED_CLASS(WSFilePathInfo), "FilePathInfo", WSShape::Empty, {}},
        {EXPECTED_CLASS(WSFileUriInfo), "FileUriInfo", WSShape::Empty, {}},
        {EXPECTED_CLASS(WSscanPathResult), "scanPathResult", WSShape::Empty, {}},
    },
    {
        {"WSCollectionOfFilenameInfo", "mediafilenames", 1, 0x1},
        {"WSFilenameInfo", "filename", 1, 0x1},
        {"WSHttpBasicCredential", "password", 1, 0x1},
        {"WSHttpBasicCredential", "username", 1, 0x2},
        // The listing subclasses read into these tables.
        {"WSDirectoryList", "files", 1, 0x1},
        {"WSCollectionOfDirectoryList_Entry", "files", 1, 0x1},
        {"WSDirectoryList_Entry", "content", 1, 0x1},
    }}};

} // namespace
