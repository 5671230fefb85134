// The file browser's requests on a device whose primitives answer from a
// script: the device path each request reaches, the copy kinds and their
// finishing codes, a missing storage, and a phone without the primitives.
#include "PCDevice.h"

#include "DCError.h"
#include "DCLogCapture.h"
#include "FileOperationDelegate.h"
#include "ScriptedDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

const QString fmMount = QStringLiteral("/storage/sdcard0");

// Hears only the finishing report, and what the item's target was then.
class FmWholeRecorder : public FileOperationDelegate
{
public:
    bool answers(Method method) const override { return method == Method::wholeProcessFinished; }
    bool wholeProcessFinished(const FileProcessInfoPtr& info, int operation) override
    {
        reports.append({info->dstPath(), operation});
        return true;
    }
    QList<std::pair<QString, int>> reports;
};

class conduoFileManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto internal = std::make_shared<PCDeviceStorageInfo>(fmMount, internalStorageKey);
        const auto external = std::make_shared<PCDeviceStorageInfo>("/storage/sdcard1/", externalStorageKey);
        device.setStorages(internal, external, internal, {internal, external});
    }

    static FileProcessInfoPtr item(const QString& src, const QString& dst)
    {
        return std::make_shared<FileProcessInfo>(src, dst, false);
    }
    static PCFileAttrPtr attr(const QString& fullPath)
    {
        auto record = std::make_shared<PCFileAttr>();
        record->setFullPath(fullPath);
        return record;
    }

    ScriptedDevice device;
};

TEST_F(conduoFileManager, eachRequestReachesItsDevicePath)
{
    struct Case
    {
        const char* request;
        std::function<void(PCDevice&)> call;
        const char* expected;
    };
    const QList<Case> cases = {
        {"listing the root", [](PCDevice& d) { d.fmGetItemsInFolder("/", internalStorageKey, nullptr); },
         "kGetFileAndFoldersInFolder(/storage/sdcard0/)"},
        {"listing a relative folder", [](PCDevice& d) { d.fmGetItemsInFolder("DCIM", internalStorageKey, nullptr); },
         "kGetFileAndFoldersInFolder(/storage/sdcard0/DCIM)"},
        {"listing a device path",
         [](PCDevice& d) { d.fmGetItemsInFolder("/storage/sdcard0/DCIM", internalStorageKey, nullptr); },
         "kGetFileAndFoldersInFolder(/storage/sdcard0/DCIM)"},
        {"listing a path shorter than the mount point",
         [](PCDevice& d) { d.fmGetItemsInFolder("/sdcard", internalStorageKey, nullptr); },
         "kGetFileAndFoldersInFolder(/storage/sdcard0/sdcard)"},
        {"listing a mount point spelled in other letters",
         [](PCDevice& d) { d.fmGetItemsInFolder("/STORAGE/sdcard0/DCIM", internalStorageKey, nullptr); },
         "kGetFileAndFoldersInFolder(/storage/sdcard0/STORAGE/sdcard0/DCIM)"},
        {"listing on the external storage",
         [](PCDevice& d) { d.fmGetItemsInFolder("/", externalStorageKey, nullptr); },
         "kGetFileAndFoldersInFolder(/storage/sdcard1/)"},
        {"existence of a device path",
         [](PCDevice& d) { bool dir = false; d.fmIsItemExist("/storage/sdcard0/a.jpg", &dir, internalStorageKey, nullptr); },
         "kIsItemExist(/storage/sdcard0/storage/sdcard0/a.jpg)"},
        {"a new folder", [](PCDevice& d) { d.fmCreateFolder("DCIM/New", internalStorageKey, nullptr); },
         "kCreateFolder(/storage/sdcard0/DCIM/New)"},
        {"a rename on the external storage",
         [](PCDevice& d) { d.fmRenameItem("/Music/a.mp3", "b.mp3", false, externalStorageKey, nullptr, nullptr); },
         "kRenameItem(/storage/sdcard1/Music/a.mp3, b.mp3, NO)"},
        {"a copy within the phone",
         [](PCDevice& d) { d.fmCopyItem(item("/storage/sdcard0/a", "/storage/sdcard1/a"), 3, internalStorageKey, nullptr, nullptr); },
         "kCopyItem(/storage/sdcard0/a, /storage/sdcard1/a, NO, 3)"},
        {"a removal", [](PCDevice& d) { d.fmRemoveItem(item("/storage/sdcard0/a", ""), internalStorageKey, nullptr, nullptr); },
         "kRemoveItem(/storage/sdcard0/a, NO)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        device.clearCalls();
        DCLogCapture log;
        c.call(device);
        EXPECT_EQ(device.calls(), QStringList{c.expected});
    }
}

TEST_F(conduoFileManager, aKeyWithoutStorageFailsEveryRequestBeforeThePrimitive)
{
    device.setStorages(device.internalStorage(), nullptr, device.internalStorage(), {device.internalStorage()});
    struct Case
    {
        const char* operation;
        std::function<bool(PCDevice&, OBLError*)> call; // true: a non-empty answer
    };
    const QList<Case> cases = {
        {"fmGetItemsInFolder", [](PCDevice& d, OBLError* e) { return d.fmGetItemsInFolder("/", externalStorageKey, e).has_value(); }},
        {"fmIsItemExist", [](PCDevice& d, OBLError* e) { bool dir = false; return d.fmIsItemExist("a", &dir, externalStorageKey, e); }},
        {"fmCopyItem", [](PCDevice& d, OBLError* e) { return bool(d.fmCopyItem(item("a", "b"), 1, externalStorageKey, nullptr, e)); }},
        {"fmRemoveItem", [](PCDevice& d, OBLError* e) { return d.fmRemoveItem(item("a", ""), externalStorageKey, nullptr, e); }},
        {"fmCreateFolder", [](PCDevice& d, OBLError* e) { return bool(d.fmCreateFolder("a", "sdcard", e)); }},
        {"fmRenameItem", [](PCDevice& d, OBLError* e) { return d.fmRenameItem("a", "b", false, externalStorageKey, nullptr, e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        device.clearCalls();
        DCLogCapture log;
        OBLError error;
        EXPECT_FALSE(c.call(device, &error));
        EXPECT_EQ(error.domain(), DCDomain);
        EXPECT_EQ(error.code(), 15);
        EXPECT_EQ(log.count(QString(c.operation) + " failed because storage is nil. storageType[*"), 1);
        EXPECT_TRUE(device.calls().isEmpty());
    }
}

TEST_F(conduoFileManager, copyKindsFinishWithTheirCodesAndOthersFailWith51)
{
    struct Case
    {
        int kind;
        int errorCode; // 0: no error
        int finishingCode; // 0: no report
    };
    const Case cases[] = {{0, 51, 0}, {1, 0, 5}, {2, 0, 4}, {3, 0, 3}, {4, 51, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        device.clearCalls();
        device.will("kCopyItem", QVariant::fromValue(attr("/storage/sdcard0/DCIM/a_1.jpg")));
        FmWholeRecorder delegate;
        const FileProcessInfoPtr info = item("/host/a.jpg", "/storage/sdcard0/DCIM/a.jpg");
        OBLError error;
        EXPECT_EQ(device.fmCopyItem(info, c.kind, internalStorageKey, &delegate, &error), nullptr);
        if (c.errorCode) {
            EXPECT_EQ(error.domain(), DCDomain);
            EXPECT_EQ(error.code(), c.errorCode);
            EXPECT_TRUE(device.calls().isEmpty());
            EXPECT_TRUE(delegate.reports.isEmpty());
            device.script().clearRows("kCopyItem");
        } else {
            EXPECT_FALSE(isErrorSet(error));
            EXPECT_EQ(device.calls().size(), 1);
            // The report names the path actually written.
            ASSERT_EQ(delegate.reports.size(), 1);
            EXPECT_EQ(delegate.reports.at(0), std::make_pair(QString("/storage/sdcard0/DCIM/a_1.jpg"), c.finishingCode));
        }
    }
}

TEST_F(conduoFileManager, aCopyLeavesTheTargetAloneWhenNothingIsWrittenOrNobodyListens)
{
    // The primitive failed: the report still comes, with the target as asked.
    device.will("kCopyItem", QVariant(), createDCError(51));
    FmWholeRecorder listener;
    const FileProcessInfoPtr failed = item("/host/a.jpg", "/storage/sdcard0/a.jpg");
    OBLError error;
    EXPECT_EQ(device.fmCopyItem(failed, 1, internalStorageKey, &listener, &error), nullptr);
    EXPECT_EQ(error.code(), 51);
    ASSERT_EQ(listener.reports.size(), 1);
    EXPECT_EQ(listener.reports.at(0), std::make_pair(QString("/storage/sdcard0/a.jpg"), 5));

    // A delegate that does not answer the report keeps its item as it was.
    device.will("kCopyItem", QVariant::fromValue(attr("/storage/sdcard0/a_1.jpg")));
    FileOperationDelegate silent;
    const FileProcessInfoPtr copied = item("/host/a.jpg", "/storage/sdcard0/a.jpg");
    EXPECT_EQ(device.fmCopyItem(copied, 1, internalStorageKey, &silent, nullptr), nullptr);
    EXPECT_EQ(copied->dstPath(), "/storage/sdcard0/a.jpg");
}

TEST_F(conduoFileManager, aCopyWithoutItemPhoneOrKeyAsksNoPrimitive)
{
    DCLogCapture log;
    OBLError error;
    EXPECT_EQ(device.fmCopyItem(nullptr, 1, internalStorageKey, nullptr, &error), nullptr);
    EXPECT_EQ(error.code(), 15);
    EXPECT_EQ(log.count("fmCopyItem failed because fileProcessInfo is nil."), 1);

    error = OBLError();
    EXPECT_EQ(device.fmCopyItem(item("a", "b"), 1, QString(), nullptr, &error), nullptr);
    EXPECT_FALSE(isErrorSet(error));
    device.setDeviceAvailable(false);
    EXPECT_EQ(device.fmCopyItem(item("a", "b"), 1, internalStorageKey, nullptr, &error), nullptr);
    EXPECT_FALSE(isErrorSet(error));
    EXPECT_TRUE(device.calls().isEmpty());
}

TEST_F(conduoFileManager, aPrimitiveThatThrowsEndsTheCopyQuietly)
{
    DeviceScriptRow row;
    row.operation = "kCopyItem";
    row.effect = [](const QStringList&) { throw std::runtime_error("transport gone"); };
    device.script().add(row);
    FmWholeRecorder listener;
    EXPECT_EQ(device.fmCopyItem(item("a", "/storage/sdcard0/b"), 2, internalStorageKey, &listener, nullptr), nullptr);
    EXPECT_TRUE(listener.reports.isEmpty());
}

TEST_F(conduoFileManager, aRemovalReportsCode1WhateverItsOutcome)
{
    OBLError error;
    EXPECT_FALSE(device.fmRemoveItem(nullptr, internalStorageKey, nullptr, &error));
    EXPECT_EQ(error.code(), 34);

    FmWholeRecorder listener;
    device.will("kRemoveItem", true);
    EXPECT_TRUE(device.fmRemoveItem(item("/storage/sdcard0/a", ""), internalStorageKey, &listener, nullptr));
    device.will("kRemoveItem", false, createDCError(34));
    error = OBLError();
    EXPECT_FALSE(device.fmRemoveItem(item("/storage/sdcard0/b", ""), internalStorageKey, &listener, &error));
    EXPECT_EQ(error.code(), 34);
    ASSERT_EQ(listener.reports.size(), 2);
    EXPECT_EQ(listener.reports.at(0).second, 1);
    EXPECT_EQ(listener.reports.at(1).second, 1);
}

TEST_F(conduoFileManager, answersOfThePrimitivesReachTheCaller)
{
    device.will("kGetFileAndFoldersInFolder",
                QVariant::fromValue(QList<PCFileAttrPtr>{attr("/storage/sdcard0/DCIM"), attr("/storage/sdcard0/a")}));
    const auto items = device.fmGetItemsInFolder("/", internalStorageKey, nullptr);
    ASSERT_TRUE(items.has_value());
    EXPECT_EQ(items->size(), 2);

    device.will("kIsItemExist", "dir");
    bool isDir = false;
    EXPECT_TRUE(device.fmIsItemExist("DCIM", &isDir, internalStorageKey, nullptr));
    EXPECT_TRUE(isDir);

    device.will("kCreateFolder", QVariant::fromValue(attr("/storage/sdcard0/New")));
    const PCFileAttrPtr folder = device.fmCreateFolder("New", internalStorageKey, nullptr);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->fullPath(), "/storage/sdcard0/New");

    device.will("kRenameItem", true);
    EXPECT_TRUE(device.fmRenameItem("a", "b", false, internalStorageKey, nullptr, nullptr));
}

TEST_F(conduoFileManager, aPhoneWithoutThePrimitivesAnswersTheBaseBehaviour)
{
    DCLogCapture log;
    FmWholeRecorder listener;
    bool isDir = true;
    EXPECT_FALSE(device.fmGetItemsInFolder("/", internalStorageKey, nullptr).has_value());
    EXPECT_FALSE(device.fmIsItemExist("a", &isDir, internalStorageKey, nullptr));
    EXPECT_EQ(device.fmCopyItem(item("a", "b"), 1, internalStorageKey, &listener, nullptr), nullptr);
    EXPECT_FALSE(device.fmRemoveItem(item("a", ""), internalStorageKey, nullptr, nullptr));
    EXPECT_EQ(device.fmCreateFolder("a", internalStorageKey, nullptr), nullptr);
    EXPECT_FALSE(device.fmRenameItem("a", "b", false, internalStorageKey, nullptr, nullptr));
    EXPECT_EQ(log.lines(), (QStringList{"PCDevice: kGetFileAndFoldersInFolder not implemented",
                                        "PCDevice: kIsItemExist not implemented",
                                        "PCDevice: kCopyItem not implemented",
                                        "PCDevice: kRemoveItem not implemented",
                                        "PCDevice: kCreateFolder not implemented",
                                        "PCDevice: kRenameItem not implemented"}));
    ASSERT_EQ(listener.reports.size(), 1);
    EXPECT_EQ(listener.reports.at(0), std::make_pair(QString("b"), 5));
}

} // namespace
