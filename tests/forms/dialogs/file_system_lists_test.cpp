#include "forms/dialogs/file_system_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/error.h"
#include "support/as_a_user.h"
#include "support/temp_dir.h"

namespace quorvane::forms {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

TEST(Drives, TheMountsTableGivesTheRootFirstThenTheUsersFileSystems) {
  struct Case {
    const char* name;
    const char* mounts;
    Names drives;
  } cases[] = {
      {"a desktop",
       "proc /proc proc rw 0 0\n"
       "sysfs /sys sysfs rw 0 0\n"
       "/dev/sda2 / ext4 rw 0 0\n"
       "devtmpfs /dev devtmpfs rw 0 0\n"
       "tmpfs /dev/shm tmpfs rw 0 0\n"
       "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
       "/dev/sda1 /boot/efi vfat rw 0 0\n"
       "/dev/sdb1 /media/ann/USB\\040STICK vfat rw 0 0\n"
       "/dev/sda3 /home ext4 rw 0 0\n"
       "tmpfs /run/user/1000 tmpfs rw 0 0\n"
       "binfmt_misc /proc/sys/fs/binfmt_misc binfmt_misc rw 0 0\n",
       {"/", "/boot/efi", "/home", "/media/ann/USB STICK", "/run/user/1000"}},
      {"mounted twice, listed once", "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /data xfs rw 0 0\n/dev/sdb1 /data xfs rw 0 0\n",
       {"/", "/data"}},
      {"sorted without regard to case", "a /zeta ext4 rw 0 0\nb /Alpha ext4 rw 0 0\nc /beta ext4 rw 0 0\n",
       {"/", "/Alpha", "/beta", "/zeta"}},
      {"no root line, no lines, junk", "garbage\n\nx y\n", {"/"}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_mounts(c.mounts), c.drives) << c.name;
}

TEST(Drives, APathsDriveIsTheMountPointThatHoldsIt) {
  const Names drives = {"/", "/home", "/home/ann/media", "/mnt/usb stick"};
  struct Case {
    const char* path;
    const char* drive;
  } cases[] = {
      {"/", "/"},
      {"/etc/passwd", "/"},
      {"/home", "/home"},
      {"/home/ann", "/home"},
      {"/home/ann/media/film", "/home/ann/media"},
      {"/homework", "/"},
      {"/home/ann/mediathek", "/home"},
      {"/mnt/usb stick/a b", "/mnt/usb stick"},
  };
  for (const Case& c : cases) EXPECT_EQ(drive_of(c.path, drives), c.drive) << c.path;
  EXPECT_FALSE(mounted_drives().empty());
  EXPECT_EQ(mounted_drives().front(), "/");
}

TEST(Drives, NormalDirectories) {
  struct Case {
    const char* path;
    const char* normal;
  } cases[] = {
      {"/", "/"}, {"//", "/"}, {"/a/b/", "/a/b"}, {"/a/./b/../c", "/a/c"}, {"/a//b", "/a/b"}, {"/a b/", "/a b"},
  };
  for (const Case& c : cases) EXPECT_EQ(normal_directory(c.path), c.normal) << c.path;
  EXPECT_EQ(normal_directory("."), working_directory());
}

class FileSystemListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"top/alpha", "top/Beta/deep", "top/.hidden", "top/gamma"}) {
      fs::create_directories(tmp_.file(folder));
    }
    fs::create_directory_symlink(tmp_.file("top/gamma"), tmp_.file("top/delta"));
    program("top/firefox", 0755);
    program("top/Browse", 0700);
    program("top/notes.txt", 0644);
    program("top/.secret", 0755);
    program("top/run me", 0755);
    fs::create_symlink(tmp_.file("top/firefox"), tmp_.file("top/fox"));
    fs::create_symlink(tmp_.file("top/missing"), tmp_.file("top/dangling"));
  }
  void program(const char* name, mode_t mode) {
    tmp_.write(name, "#!/bin/sh\n");
    ::chmod(tmp_.file(name).c_str(), mode);
  }
  testing::TempDir tmp_;
};

TEST_F(FileSystemListsTest, TheDirectoryListShowsTheFoldersAboveAndTheSubFolders) {
  DirectoryList list;
  EXPECT_EQ(list.path(), working_directory());
  int changes = 0;
  list.on_change = [&] { ++changes; };
  list.set_path(tmp_.file("top") + "/");
  EXPECT_EQ(list.path(), tmp_.file("top"));
  EXPECT_EQ(changes, 1);

  const auto& entries = list.entries();
  const int depth = list.entries()[static_cast<std::size_t>(list.current_entry())].depth;
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(depth + 1 + 4));
  EXPECT_EQ(entries[0].name, "/");
  EXPECT_EQ(entries[0].path, "/");
  for (int i = 0; i <= depth; ++i) {
    EXPECT_TRUE(entries[static_cast<std::size_t>(i)].open) << i;
    EXPECT_EQ(entries[static_cast<std::size_t>(i)].depth, i);
  }
  EXPECT_EQ(entries[static_cast<std::size_t>(depth)].name, "top");
  Names below;
  for (std::size_t i = static_cast<std::size_t>(depth) + 1; i < entries.size(); ++i) {
    below.push_back(entries[i].name);
    EXPECT_FALSE(entries[i].open);
    EXPECT_EQ(entries[i].depth, depth + 1);
    EXPECT_EQ(entries[i].path, tmp_.file("top/" + entries[i].name));
  }
  EXPECT_EQ(below, (Names{"alpha", "Beta", "delta", "gamma"}));

  list.set_path(tmp_.file("top/Beta/deep/.."));
  EXPECT_EQ(list.path(), tmp_.file("top/Beta"));
  EXPECT_EQ(list.entries().back().name, "deep");
  EXPECT_EQ(changes, 2);
}

TEST_F(FileSystemListsTest, APathThatIsNoDirectoryIsAFailureAndChangesNothing) {
  DirectoryList dirs;
  FileList files;
  dirs.set_path(tmp_.file("top"));
  files.set_path(tmp_.file("top"));
  int changes = 0;
  dirs.on_change = [&] { ++changes; };
  for (const std::string& bad : {tmp_.file("top/gone"), tmp_.file("top/firefox"), std::string()}) {
    try {
      dirs.set_path(bad);
      ADD_FAILURE() << bad;
    } catch (const core::Failure& failure) {
      EXPECT_EQ(failure.record().number, core::err::PathNotFound) << bad;
    }
    EXPECT_THROW(files.set_path(bad), core::Failure) << bad;
  }
  EXPECT_EQ(dirs.path(), tmp_.file("top"));
  EXPECT_EQ(files.path(), tmp_.file("top"));
  EXPECT_EQ(changes, 0);
}

TEST_F(FileSystemListsTest, TheFileListShowsTheExecutableFilesSorted) {
  FileList files;
  EXPECT_EQ(files.path(), working_directory());
  int refreshes = 0;
  files.list.on_changed = [&] { ++refreshes; };
  files.set_path(tmp_.file("top"));
  EXPECT_EQ(files.list.items(), (Names{"Browse", "firefox", "fox", "run me"}));
  EXPECT_EQ(files.list.list_index(), -1);
  EXPECT_EQ(files.file_name(), "");
  EXPECT_EQ(refreshes, 1);  // one refill, not one change an item

  files.list.set_list_index(1);
  EXPECT_EQ(files.file_name(), "firefox");
  files.set_path(tmp_.file("top/alpha"));
  EXPECT_TRUE(files.list.items().empty());
  EXPECT_EQ(files.file_name(), "");
}

TEST_F(FileSystemListsTest, AFolderThatCannotBeReadListsNothing) {
  // The last entry of the directory list, and how many subfolders and files the lists show.
  const auto shown = [&] {
    DirectoryList dirs;
    FileList files;
    dirs.set_path(tmp_.file("top"));
    files.set_path(tmp_.file("top"));
    const auto& entries = dirs.entries();
    const int depth = entries[static_cast<std::size_t>(dirs.current_entry())].depth;
    const auto below = entries.size() - static_cast<std::size_t>(depth + 1);
    return entries.back().name + " " + std::to_string(below) + " " + std::to_string(files.list.items().size());
  };
  const auto unreadable = testing::as_a_user(tmp_.path(), [&] {
    ::chmod(tmp_.file("top").c_str(), 0311);
    return shown();
  });
  ::chmod(tmp_.file("top").c_str(), 0755);
  ASSERT_TRUE(unreadable);
  EXPECT_EQ(*unreadable, "top 0 0");
  // Readable again, the same lists show its subfolders and programs.
  const std::string readable = shown();
  EXPECT_TRUE(readable.starts_with("gamma 4 ")) << readable;
  EXPECT_NE(readable, "gamma 4 0");
}

TEST_F(FileSystemListsTest, ADrivesDirectoryIsTheWorkingDirectoryOnItsOwnDrive) {
  const std::string here = working_directory();
  DriveList drives({"/", tmp_.file("top")});
  EXPECT_EQ(drives.drive(), drive_of(here, {"/", tmp_.file("top")}));
  EXPECT_EQ(drives.drive_directory(tmp_.file("top")), here.starts_with(tmp_.file("top")) ? here : tmp_.file("top"));
  EXPECT_EQ(drives.drive_directory(drive_of(here, drives.list.items())), here);

  int changes = 0;
  drives.list.on_click = [&] { ++changes; };
  drives.set_drive_of(tmp_.file("top/alpha"));
  EXPECT_EQ(drives.drive(), tmp_.file("top"));
  drives.set_drive_of("/etc");
  EXPECT_EQ(drives.drive(), "/");
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace quorvane::forms
