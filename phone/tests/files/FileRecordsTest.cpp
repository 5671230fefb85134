// The file service's records as the desktop reads them: which children a
// record writes, under which element names, and when it writes xsi:type.
#include "data_binding/DirectoryList.h"
#include "data_binding/EnvironmentInfo.h"
#include "data_binding/FSStats.h"
#include "data_binding/File.h"
#include "data_binding/FileAttributes.h"
#include "data_binding/FileNames.h"
#include "data_binding/SimpleRootObject.h"
#include "data_binding/Volume.h"
#include "data_binding/VolumeEx.h"
#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"

#include <WebServiceNamespace.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace com_pavex_ruv::data_binding;

std::string written(const IWebServiceObject& record)
{
    WebServiceObjectSerializer serializer(boost::make_shared<XmlNameResolver>(orbilo::WebServiceNamespaceURN));
    std::vector<unsigned char> buffer;
    EXPECT_TRUE(serializer.serializeObject(record, false, buffer));
    return std::string(buffer.begin(), buffer.end());
}

const std::string kDefaultAttributes = "<isExists>false</isExists><isDirectory>true</isDirectory><isFile>false</isFile>"
                                       "<isHidden>false</isHidden><canRead>true</canRead><canWrite>false</canWrite>"
                                       "<length>0</length><lastModified>0</lastModified>";

boost::shared_ptr<Volume> volume(const boost::shared_ptr<Volume>& record)
{
    record->setLabel("SD card");
    record->setMountPoint("/storage/sdcard1");
    record->setVolumeName("SD card");
    record->setSize(4096);
    record->setNVolumeID("7f3a");
    return record;
}

boost::shared_ptr<DirectoryList::Entry> entry(const std::string& text, bool isDirectory)
{
    auto record = boost::make_shared<DirectoryList::Entry>();
    record->setText(text);
    record->setIsDirectory(isDirectory);
    return record;
}

TEST(FileRecords, writeTheirChildrenAndNamesAsTheDesktopReadsThem)
{
    const std::string volumeChildren =
        "<label>SD card</label><mountPoint>/storage/sdcard1</mountPoint><name>SD card</name><size>4096</size>"
        "<nVolumeID>7f3a</nVolumeID>";
    struct Case {
        const char* what;
        std::function<boost::shared_ptr<IWebServiceObject>()> record;
        std::string xml;
    };
    const Case cases[] = {
        {"new attributes carry every default", [] { return boost::make_shared<FileAttributes>(); },
         "<FileAttributes>" + kDefaultAttributes + "</FileAttributes>"},
        {"a file without a name has no name attribute", [] { return boost::make_shared<File>(); }, "<File/>"},
        {"a listed file: name, attributes, a parent with its name only, children",
         [] {
             auto file = boost::make_shared<File>();
             file->setFileName("Music");
             auto attributes = boost::make_shared<FileAttributes>();
             attributes->setIsExists(true);
             attributes->setLength(123456789012LL);
             file->setAttributes(attributes);
             auto parent = boost::make_shared<File>();
             parent->setFileName("/sdcard");
             file->setParent(parent);
             auto child = boost::make_shared<File>();
             child->setFileName("a.mp3");
             file->setFiles({child});
             return file;
         },
         "<File name=\"Music\"><attributes xsi:type=\"FileAttributes\"><isExists>true</isExists><isDirectory>true"
         "</isDirectory><isFile>false</isFile><isHidden>false</isHidden><canRead>true</canRead><canWrite>false"
         "</canWrite><length>123456789012</length><lastModified>0</lastModified></attributes><parent "
         "name=\"/sdcard\" xsi:type=\"File\"/><files><file name=\"a.mp3\" xsi:type=\"File\"/></files></File>"},
        {"a listing never given its files is empty", [] { return boost::make_shared<DirectoryList>(); },
         "<DirectoryList/>"},
        {"a listing given no files has an empty wrapper",
         [] {
             auto list = boost::make_shared<DirectoryList>();
             list->setFiles({});
             return list;
         },
         "<DirectoryList><files/></DirectoryList>"},
        {"entries are file elements; an empty name keeps its attribute",
         [] {
             auto list = boost::make_shared<DirectoryList>();
             list->setFiles({entry("Music", true), entry("", false)});
             return list;
         },
         "<DirectoryList><files><file isDirectory=\"true\" xsi:type=\"DirectoryList.Entry\">Music</file>"
         "<file isDirectory=\"false\" xsi:type=\"DirectoryList.Entry\"/></files></DirectoryList>"},
        {"names are file elements without a type",
         [] {
             auto names = boost::make_shared<FileNames>();
             auto name = boost::make_shared<SimpleRootObject<std::string>>(AbsoluteXmlName::Null);
             name->setValue("a.mp3");
             names->setFiles({name});
             return names;
         },
         "<FileNames><files><file>a.mp3</file></files></FileNames>"},
        {"volumes of the environment keep their own names; cid and rootDirectory never appear",
         [] {
             auto environment = boost::make_shared<EnvironmentInfo>();
             environment->setDataDirectory("/data");
             environment->setStorageState("mounted");
             environment->setVolumes({volume(boost::make_shared<Volume>())});
             return environment;
         },
         "<EnvironmentInfo><dataDirectory>/data</dataDirectory><storageState>mounted</storageState><volumes>"
         "<FileService.Volume>" + volumeChildren + "</FileService.Volume></volumes></EnvironmentInfo>"},
        {"a volume item names its type",
         [] {
             auto item = boost::make_shared<VolumeEx>(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "item"));
             volume(item)->setCid("ignored by the desktop");
             item->setMounted(true);
             return item;
         },
         "<item xsi:type=\"FileService.VolumeEx\"><label>SD card</label><mountPoint>/storage/sdcard1</mountPoint>"
         "<name>SD card</name><cid>ignored by the desktop</cid><size>4096</size><nVolumeID>7f3a</nVolumeID>"
         "<mounted>true</mounted></item>"},
        {"an unnamed volume is written under its type name",
         [] {
             auto item = boost::make_shared<VolumeEx>(AbsoluteXmlName::Null);
             item->setMounted(false);
             return item;
         },
         "<FileService.VolumeEx><mounted>false</mounted></FileService.VolumeEx>"},
        {"block counts in order",
         [] {
             auto stats = boost::make_shared<FSStats>();
             stats->setFreeBlocks(4);
             stats->setBlockSize(512);
             stats->setBlockCount(-1);
             stats->setAvailableBlocks(3);
             return stats;
         },
         "<FSStats><availableBlocks>3</availableBlocks><blockCount>-1</blockCount><blockSize>512</blockSize>"
         "<freeBlocks>4</freeBlocks></FSStats>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(*c.record()), c.xml) << c.what;
}

} // namespace
