#include "forms/dialogs/file_system_lists.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "core/error.h"
#include "core/form_routines.h"

namespace quorvane::forms {

namespace fs = std::filesystem;

namespace {

// File systems of the kernel's own, which hold no files of the user's.
const std::set<std::string, std::less<>> kKernelFileSystems = {
    "autofs",   "binfmt_misc", "bpf",    "cgroup",     "cgroup2", "configfs", "debugfs",
    "devpts",   "devtmpfs",    "efivarfs", "fusectl",  "hugetlbfs", "mqueue", "nsfs",
    "proc",     "pstore",      "rpc_pipefs", "securityfs", "selinuxfs", "sysfs", "tracefs"};

// Whether `path` is `folder` or lies below it.
bool within(std::string_view path, std::string_view folder) {
  if (folder == "/") return !path.empty() && path.front() == '/';
  return path == folder || (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

// The mounts table writes blanks, tabs, line breaks and backslashes in names as \ooo.
std::string unescape_mount_field(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](std::size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// Names in the order a person looks for them: letter case aside first, then exactly.
bool name_order(const std::string& a, const std::string& b) {
  const auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                 [&](char x, char y) { return lower(x) < lower(y); });
  const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                    [&](char x, char y) { return lower(x) < lower(y); });
  if (less || greater) return less;
  return a < b;
}

bool hidden(const std::string& name) { return !name.empty() && name.front() == '.'; }

// Fills `list` with `items` and tells its watcher once, not once an item.
void refill(core::ListModel& list, const std::vector<std::string>& items) {
  std::function<void()> watcher = std::exchange(list.on_changed, nullptr);
  list.clear();
  for (const std::string& item : items) list.add_item(item);
  list.on_changed = std::move(watcher);
  if (list.on_changed) list.on_changed();
}

}  // namespace

std::vector<std::string> parse_mounts(std::string_view mounts_text) {
  std::set<std::string> others;
  std::istringstream lines{std::string(mounts_text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mount_point, type;
    if (!(fields >> device >> mount_point >> type)) continue;
    mount_point = unescape_mount_field(mount_point);
    if (mount_point.empty() || mount_point.front() != '/' || mount_point == "/") continue;
    if (kKernelFileSystems.contains(type)) continue;
    if (within(mount_point, "/proc") || within(mount_point, "/sys") || within(mount_point, "/dev")) continue;
    others.insert(mount_point);
  }
  std::vector<std::string> drives(others.begin(), others.end());
  std::sort(drives.begin(), drives.end(), name_order);
  drives.insert(drives.begin(), "/");
  return drives;
}

std::vector<std::string> mounted_drives() {
  std::ifstream in("/proc/self/mounts");
  if (!in) return {"/"};
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<std::string> drives = parse_mounts(text.str());
  // Files mounted on their own (a container's /etc/hosts) are no drives.
  std::erase_if(drives, [](const std::string& drive) { return drive != "/" && !is_directory(drive); });
  return drives;
}

std::string drive_of(const std::string& path, const std::vector<std::string>& drives) {
  std::string best = "/";
  for (const std::string& drive : drives) {
    if (within(path, drive) && drive.size() > best.size()) best = drive;
  }
  return best;
}

std::string normal_directory(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ignored;
  fs::path p = fs::path(path).is_absolute() ? fs::path(path) : fs::absolute(path, ignored);
  std::string text = p.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool is_directory(const std::string& path) {
  std::error_code ignored;
  return !path.empty() && fs::is_directory(path, ignored);
}

std::string working_directory() {
  std::error_code error;
  const fs::path here = fs::current_path(error);
  if (error || !is_directory(here.string())) return "/";
  return normal_directory(here.string());
}

// ---- DriveList ----

DriveList::DriveList() : DriveList(mounted_drives()) {}

DriveList::DriveList(std::vector<std::string> drives) {
  for (std::string& drive : drives) list.add_item(std::move(drive));
  // No handler is attached yet: choosing the working directory's drive raises nothing.
  core::select_list_item(list, drive_of(working_directory(), list.items()));
}

void DriveList::set_drive_of(const std::string& path) {
  core::select_list_item(list, drive_of(normal_directory(path), list.items()));
}

std::string DriveList::drive_directory(const std::string& drive) const {
  const std::string here = working_directory();
  return drive_of(here, list.items()) == drive ? here : drive;
}

// ---- DirectoryList ----

DirectoryList::DirectoryList() { show(working_directory()); }

void DirectoryList::set_path(const std::string& path) {
  const std::string directory = normal_directory(path);
  if (!is_directory(directory)) throw core::Failure(core::err::PathNotFound, path);
  show(directory);
  if (on_changed) on_changed();
  if (on_change) on_change();
}

void DirectoryList::show(const std::string& path) {
  path_ = path;
  entries_.clear();
  entries_.push_back({"/", "/", 0, true});
  std::string above = "";
  int depth = 0;
  for (const fs::path& part : fs::path(path).relative_path()) {
    if (part.empty()) continue;
    above += "/" + part.string();
    entries_.push_back({part.string(), above, ++depth, true});
  }
  current_ = static_cast<int>(entries_.size()) - 1;

  std::vector<std::string> folders;
  std::error_code error;
  for (fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code kind_error;
    if (!hidden(name) && it->is_directory(kind_error)) folders.push_back(name);
  }
  std::sort(folders.begin(), folders.end(), name_order);
  const std::string prefix = path == "/" ? "" : path;
  for (const std::string& name : folders) entries_.push_back({name, prefix + "/" + name, depth + 1, false});
}

// ---- FileList ----

FileList::FileList() {
  path_ = working_directory();
  try {
    set_path(path_);
  } catch (const core::Failure&) {
    // The working directory went away meanwhile: the list stays empty.
  }
}

void FileList::set_path(const std::string& path) {
  const std::string directory = normal_directory(path);
  if (!is_directory(directory)) throw core::Failure(core::err::PathNotFound, path);
  path_ = directory;
  std::vector<std::string> programs;
  std::error_code error;
  for (fs::directory_iterator it(directory, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code kind_error;
    if (hidden(name) || !it->is_regular_file(kind_error)) continue;
    if (::access(it->path().c_str(), X_OK) == 0) programs.push_back(name);
  }
  std::sort(programs.begin(), programs.end(), name_order);
  refill(list, programs);
}

}  // namespace quorvane::forms
