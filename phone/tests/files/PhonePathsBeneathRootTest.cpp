// Phone paths are found beneath the phone root by every operation itself:
// a symbolic link swapped in after a File was made (or while a request runs)
// leads nowhere, whatever the operation.
#include "FakeChannels.h"

#include <zuza/base/ByteArray.h>
#include <zuza/base/String.h>
#include <zuza/storage/File.h>
#include <zuza/storage/FileInputStream.h>
#include <zuza/storage/FileOutputStream.h>
#include <zuza/storage/FileStatus.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace tervane_test {
namespace {

namespace fs = std::filesystem;
using zuza::base::String;
using zuza::storage::File;

TEST(PhonePathsBeneathRoot, aLinkSwappedInAfterTheFileWasMadeLeadsNowhere)
{
    TemporaryPhoneRoot phone;
    ASSERT_TRUE(phone.opened);
    const fs::path outside = fs::path(phone.folder) / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "secret.txt") << "secret";
    fs::create_directories(phone.sdcard("dir"));
    std::ofstream(phone.sdcard("dir/secret.txt")) << "mine";
    std::ofstream(phone.sdcard("x.txt")) << "x";

    // Made while "dir" is a folder of the volume.
    File created{String("/sdcard/dir/new.txt")};
    File secret{String("/sdcard/dir/secret.txt")};
    File made{String("/sdcard/dir/made")};
    File deep{String("/sdcard/dir/a/b")};
    File moved{String("/sdcard/dir/x.txt")};
    File plain{String("/sdcard/x.txt")};
    File got{String("/sdcard/got.txt")};
    const std::unique_ptr<zuza::base::Array<std::unique_ptr<File>>> listing(File(String("/sdcard/dir")).listFilesN());
    ASSERT_TRUE(listing && listing->size() == 1);

    // Then "dir" becomes a link out of the root.
    fs::rename(phone.sdcard("dir"), phone.sdcard("dir.old"));
    fs::create_directory_symlink(outside, phone.sdcard("dir"));

    const struct {
        const char* what;
        std::function<bool()> reaches;
    } operations[] = {
        {"write", [&] { return !zuza::storage::FileOutputStream(created).checkError(); }},
        {"append", [&] { return !zuza::storage::FileOutputStream(secret, true).checkError(); }},
        {"read", [&] { return zuza::storage::FileInputStream(secret).isOpen(); }},
        {"create", [&] { return created.createNewFile(); }},
        {"mkdir", [&] { return made.mkdir(); }},
        {"mkdirs", [&] { return deep.mkdirs(); }},
        {"delete", [&] { return secret.deleteFile(); }},
        {"rename from", [&] { return secret.renameTo(got); }},
        {"rename to", [&] { return plain.renameTo(moved); }},
        {"exists", [&] { return secret.exists() || secret.length() != 0; }},
        {"list", [&] { return std::unique_ptr<zuza::base::Array<std::unique_ptr<File>>>(
                              File(String("/sdcard/dir")).listFilesN()) != nullptr; }},
        {"stat", [&] { return zuza::storage::FileStatus(String("/sdcard/dir")).getBlockCount() != 0; }},
    };
    for (const auto& operation : operations)
        EXPECT_FALSE(operation.reaches()) << operation.what;
    // An entry of a listing made before stays with the folder that was listed.
    {
        zuza::storage::FileOutputStream out(*(*listing)[0]);
        zuza::base::ByteArray bytes(5);
        std::memcpy(bytes.array(), "moved", 5);
        out.write(bytes);
        EXPECT_FALSE(out.checkError());
    }
    std::ifstream kept(phone.sdcard("dir.old/secret.txt"));
    std::string keptText;
    kept >> keptText;
    EXPECT_EQ("moved", keptText);

    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(outside))
        ++entries;
    EXPECT_EQ(1u, entries);
    std::ifstream in(outside / "secret.txt");
    std::string text;
    in >> text;
    EXPECT_EQ("secret", text);
    EXPECT_TRUE(fs::exists(phone.sdcard("x.txt")));
    EXPECT_FALSE(fs::exists(phone.sdcard("got.txt")));
}

TEST(PhonePathsBeneathRoot, filesOfAHeldFolderStayWithTheFolderThatWasFound)
{
    TemporaryPhoneRoot phone;
    ASSERT_TRUE(phone.opened);
    const fs::path outside = fs::path(phone.folder) / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "secret.txt") << "secret";
    fs::create_directories(phone.sdcard("dir"));

    const File held = File(String("/sdcard/dir")).heldOpen();
    const File written(held, String("new.txt"));
    const File temporary = written.sibling(String("new.txt.tmp"));
    EXPECT_EQ("/sdcard/dir/new.txt.tmp", temporary.getPath().string());
    // Then "dir" becomes a link out of the root, and the held folder holds
    // a link out of it too.
    fs::rename(phone.sdcard("dir"), phone.sdcard("dir.old"));
    fs::create_directory_symlink(outside, phone.sdcard("dir"));
    fs::create_symlink(outside / "secret.txt", phone.sdcard("dir.old/escape"));

    {
        zuza::storage::FileOutputStream out(temporary);
        zuza::base::ByteArray bytes(4);
        std::memcpy(bytes.array(), "kept", 4);
        out.write(bytes);
        EXPECT_FALSE(out.checkError());
    }
    EXPECT_TRUE(File(temporary).renameTo(written));
    std::ifstream kept(phone.sdcard("dir.old/new.txt"));
    std::string keptText;
    kept >> keptText;
    EXPECT_EQ("kept", keptText);
    const File escape(held, String("escape"));
    EXPECT_FALSE(escape.exists());
    EXPECT_FALSE(zuza::storage::FileInputStream(escape).isOpen());
    EXPECT_FALSE(File(escape).deleteFile());
    // Nor is it written, appended to or made anew through the link.
    EXPECT_TRUE(zuza::storage::FileOutputStream(escape).checkError());
    EXPECT_TRUE(zuza::storage::FileOutputStream(escape, true).checkError());
    EXPECT_FALSE(File(escape).createNewFile());
    // A rename onto the link fails and leaves it; onto a file of the folder,
    // it replaces the file.
    std::ofstream(phone.sdcard("dir.old/other.tmp")) << "other";
    EXPECT_FALSE(File(held, String("other.tmp")).renameTo(escape));
    EXPECT_TRUE(fs::is_symlink(phone.sdcard("dir.old/escape")));
    EXPECT_TRUE(File(held, String("other.tmp")).renameTo(written));
    std::ifstream replaced(phone.sdcard("dir.old/new.txt"));
    std::string replacedText;
    replaced >> replacedText;
    EXPECT_EQ("other", replacedText);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(outside))
        ++entries;
    EXPECT_EQ(1u, entries);
    std::ifstream secret(outside / "secret.txt");
    std::string secretText;
    secret >> secretText;
    EXPECT_EQ("secret", secretText);

    // A path that is no folder holds nothing open: its files are walked to.
    std::ofstream(phone.sdcard("x.txt")) << "x";
    const File notFolder = File(String("/sdcard/x.txt")).heldOpen();
    EXPECT_FALSE(File(notFolder, String("y")).exists());
    EXPECT_TRUE(File(File(String("/sdcard")).heldOpen(), String("x.txt")).isFile());
}

TEST(PhonePathsBeneathRoot, linksThatStayInsideTheVolumesStillLead)
{
    TemporaryPhoneRoot phone;
    ASSERT_TRUE(phone.opened);
    fs::create_directories(phone.sdcard("Music"));
    std::ofstream(phone.sdcard("Music/a.mp3")) << "song";
    fs::create_directory_symlink("Music", phone.sdcard("relative"));
    fs::create_directory_symlink(phone.sdcard("Music"), phone.sdcard("absolute"));
    fs::create_directory_symlink(phone.root + "/storage/emulated/0", phone.root + "/storage/self");

    for (const char* path : {"/sdcard/relative/a.mp3", "/sdcard/absolute/a.mp3", "/storage/self/Music/a.mp3"}) {
        const File file{String(path)};
        EXPECT_TRUE(file.isFile()) << path;
        EXPECT_EQ(4, file.length()) << path;
        EXPECT_EQ("/storage/emulated/0/Music/a.mp3", file.getCanonicalPath().string()) << path;
    }
    EXPECT_TRUE(File(String("/storage/self/Music/b")).mkdirs());
    EXPECT_TRUE(fs::is_directory(phone.sdcard("Music/b")));
}

} // namespace
} // namespace tervane_test
