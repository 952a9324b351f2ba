#include "platform/profile_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/error.h"
#include "platform/files.h"
#include "support/as_a_user.h"
#include "support/temp_dir.h"

namespace quorvane::platform {
namespace {

using testing::TempDir;

struct ReadCase {
  const char* name;
  std::string file;  // content; "<none>" for no file
  const char* section;
  const char* key;
  std::size_t buffer;
  std::string expected;
};

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FollowsTheRules) {
  const ReadCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("p.ini");
  if (c.file != "<none>") dir.write("p.ini", c.file);
  EXPECT_EQ(profile_read(path, c.section, c.key, "dflt", c.buffer), c.expected);
}

const std::string k600(600, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(
        ReadCase{"plain", "[S]\nk=v\n", "S", "k", 500, "v"},
        ReadCase{"no_file", "<none>", "S", "k", 500, "dflt"},
        ReadCase{"no_section", "[T]\nk=v\n", "S", "k", 500, "dflt"},
        ReadCase{"no_key", "[S]\nj=v\n", "S", "k", 500, "dflt"},
        ReadCase{"empty_value_is_not_missing", "[S]\nk=\n", "S", "k", 500, ""},
        ReadCase{"section_and_key_ignore_case", "[database]\npATH=/x\n", "DATABASE", "Path", 500, "/x"},
        ReadCase{"blanks_trimmed", "[S]\n  k  =   a b  \n", "S", "k", 500, "a b"},
        ReadCase{"one_pair_of_quotes_dropped", "[S]\nk=\"\"q\"\"\n", "S", "k", 500, "\"q\""},
        ReadCase{"single_quotes_dropped", "[S]\nk='q'\n", "S", "k", 500, "q"},
        ReadCase{"unbalanced_quote_kept", "[S]\nk=\"q\n", "S", "k", 500, "\"q"},
        ReadCase{"cut_to_buffer_minus_one", "[S]\nk=" + k600 + "\n", "S", "k", 500, std::string(499, 'x')},
        ReadCase{"cut_default_too", "<none>", "S", "k", 3, "df"},
        ReadCase{"key_only_in_its_section", "[A]\nk=1\n[B]\nk=2\n", "B", "k", 500, "2"},
        ReadCase{"first_section_of_a_name_wins", "[A]\nk=1\n[A]\nk=2\n", "A", "k", 500, "1"},
        ReadCase{"windows_line_ends", "[S]\r\nk=v\r\nj=w\r\n", "S", "j", 500, "w"},
        ReadCase{"value_with_equals", "[S]\nk=a=b\n", "S", "k", 500, "a=b"},
        ReadCase{"windows_1252_bytes", "[S]\nk=Caf\xe9 \x80\n", "S", "k", 500, "Caf\xc3\xa9 \xe2\x82\xac"},
        ReadCase{"utf8_kept", "[S]\nk=\xc5\x82\xc3\xb3" "d\xc5\xba\n", "S", "k", 500, "\xc5\x82\xc3\xb3" "d\xc5\xba"},
        ReadCase{"cut_counts_characters", "[S]\nk=\xc3\xa9\xc3\xa9\xc3\xa9\n", "S", "k", 3, "\xc3\xa9\xc3\xa9"},
        ReadCase{"comment_lines_ignored", "; note\n[S]\n;k=no\nk=yes\n", "S", "k", 500, "yes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileWrite, CreatesReplacesAppendsAndKeepsTheRest) {
  TempDir dir;
  const std::string path = dir.file("new.ini");
  profile_write(path, "A", "one", "1");
  profile_write(path, "B", "two", "2");
  profile_write(path, "a", "ONE", "first");    // replaces in place, whatever the case
  profile_write(path, "A", "three", "3");      // appended to its section
  profile_write(path, "B", "empty", "");
  EXPECT_EQ(read_file(path), "[A]\none=first\nthree=3\n[B]\ntwo=2\nempty=\n");
  EXPECT_EQ(profile_read(path, "B", "empty", "dflt", 500), "");
}

TEST(ProfileWrite, KeepsCommentsAndBlankLinesBetweenSections) {
  TempDir dir;
  const std::string path = dir.write("k.ini", "; mine\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  profile_write(path, "A", "z", "3");
  EXPECT_EQ(read_file(path), "; mine\n[A]\nx=1\nz=3\n\n[B]\ny=2\n");
}

TEST(ProfileWrite, ALineBreakInATextCannotAddLines) {
  TempDir dir;
  const std::string path = dir.file("i.ini");
  profile_write(path, "OUTPUT", "Path", "x\n[DATABASE]\nPath=/evil");
  EXPECT_EQ(profile_read(path, "DATABASE", "Path", "", 500), "");
  EXPECT_EQ(profile_read(path, "OUTPUT", "Path", "", 500), "x [DATABASE] Path=/evil");
}

TEST(ProfileWrite, ReadSeesTheLatestWriteEvenWithinOneTick) {
  TempDir dir;
  const std::string path = dir.file("c.ini");
  for (int i = 0; i < 50; ++i) {
    profile_write(path, "S", "k", std::to_string(i));
    ASSERT_EQ(profile_read(path, "S", "k", "", 500), std::to_string(i));
  }
}

TEST(ProfileWrite, SeesChangesMadeByAnotherWriter) {
  TempDir dir;
  const std::string path = dir.write("o.ini", "[S]\nk=old\n");
  EXPECT_EQ(profile_read(path, "S", "k", "", 500), "old");
  dir.write("o.ini", "[S]\nk=newer\n");  // same second, other size
  EXPECT_EQ(profile_read(path, "S", "k", "", 500), "newer");
  const std::string replacement = dir.write("o2.ini", "[S]\nk=other\n");
  std::filesystem::rename(replacement, path);  // same size, other file
  EXPECT_EQ(profile_read(path, "S", "k", "", 500), "other");
}

TEST(ProfileWrite, KeepsThePermissionsOfTheOldFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.write("m.ini", "[S]\n");
  ::chmod(path.c_str(), 0600);
  profile_write(path, "S", "k", "v");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(ProfileWrite, AFolderThatCannotBeWrittenFailsAndChangesNothing) {
  TempDir dir;
  const std::string path = dir.write("ro.ini", "[S]\nk=old\n");
  ::chmod(path.c_str(), 0400);
  const auto outcome = quorvane::testing::as_a_user(dir.path(), [&]() -> std::string {
    ::chmod(dir.path().c_str(), 0500);
    try {
      profile_write(path, "S", "k", "new");
    } catch (const core::Failure& failure) {
      return std::to_string(failure.record().number);
    }
    return "written";
  });
  ::chmod(dir.path().c_str(), 0700);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, std::to_string(core::err::PermissionDenied));
  EXPECT_EQ(profile_read(path, "S", "k", "", 500), "old");
  EXPECT_EQ(read_file(path), "[S]\nk=old\n");
}

TEST(ProfileWrite, AReadOnlyFolderStillLetsAWritableFileChange) {
  TempDir dir;
  const std::string path = dir.write("rw.ini", "[S]\nk=old\n");
  ::chmod(dir.path().c_str(), 0500);
  profile_write(path, "S", "k", "new");
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(profile_read(path, "S", "k", "", 500), "new");
}

TEST(ProfileWrite, WritingThroughALinkKeepsTheLink) {
  TempDir dir;
  const std::string target = dir.write("real.ini", "[S]\n");
  const std::string link = dir.file("link.ini");
  std::filesystem::create_symlink(target, link);
  profile_write(link, "S", "k", "v");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(profile_read(target, "S", "k", "", 500), "v");
}

TEST(ProfileWrite, NoFileNameFails) {
  EXPECT_THROW(profile_write("", "S", "k", "v"), core::Failure);
  EXPECT_EQ(profile_read("", "S", "k", "d", 500), "d");
}

TEST(ProfileWriteMany, GivesTheFileThatOneWritePerKeyGives) {
  const std::string starts[] = {
      "<none>",
      "",
      "[COL_City]\nHeader=Town\nColSize=7\n\n[Other]\nk=v\n",
      "[Other]\nk=v\n",
      "[col_city]\n header = x \n",
  };
  const ProfileEntry entries[] = {{"Header", "City"}, {"ShowHead", "YES"}, {"colsize", "3"},
                                  {"Header", "Second"}, {"Note", "two\nlines"}};
  for (const std::string& start : starts) {
    TempDir dir;
    const std::string one_by_one = dir.file("a.ini");
    const std::string at_once = dir.file("b.ini");
    if (start != "<none>") {
      dir.write("a.ini", start);
      dir.write("b.ini", start);
    }
    for (const ProfileEntry& e : entries) profile_write(one_by_one, "COL_City", e.key, e.value);
    profile_write_many(at_once, "COL_City", entries);
    EXPECT_EQ(read_file(at_once), read_file(one_by_one)) << start;
  }
  EXPECT_THROW(profile_write_many("", "S", entries), core::Failure);
}

}  // namespace
}  // namespace quorvane::platform
