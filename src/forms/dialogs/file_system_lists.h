// The drive, directory and file lists of the output directory and browser path dialogs, without
// a toolkit. A drive is a mounted file system, named by its mount point: the drive list offers
// them with "/" first, and a path's drive is the listed mount point that holds it. The directory
// list shows a directory with the folders above it and its sub-folders, and raises its change
// event whenever its path is set; the file list lists one directory's executable regular files
// (the programs a browser path can name). Names starting with a dot are hidden, as the desktop's
// file dialogs hide them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/list_model.h"

namespace quorvane::forms {

// The mount points worth offering from a mounts table (the text of /proc/self/mounts: device,
// mount point, type, ... per line, blanks in names as \040): "/" first, then the others sorted,
// each once, without the kernel's own file systems (proc, sysfs, cgroup, devpts, ...) and without
// anything mounted below /proc, /sys or /dev. "/" is there even when the table lacks it.
std::vector<std::string> parse_mounts(std::string_view mounts_text);

// The drives of this machine now: parse_mounts of /proc/self/mounts without mount points that
// are not directories (only "/" when the table cannot be read).
std::vector<std::string> mounted_drives();

// The drive among `drives` that holds `path`: the longest mount point that is `path` or one of
// its parent folders. "/" when none is.
std::string drive_of(const std::string& path, const std::vector<std::string>& drives);

// `path` made absolute (from the working directory) and lexically normal, without a trailing
// "/" except for the root itself. Symbolic links are kept as named. "" stays "".
std::string normal_directory(const std::string& path);

// Whether `path` names a directory (following symbolic links).
bool is_directory(const std::string& path);

// The working directory, or "/" when it is gone.
std::string working_directory();

// The list of drives; its current item is the chosen drive, its click the change event.
class DriveList {
 public:
  // The machine's drives, the working directory's drive current (no event is raised).
  DriveList();
  explicit DriveList(std::vector<std::string> drives);

  core::ListModel list;

  // The chosen drive's mount point.
  std::string drive() const { return list.text(); }
  // Chooses the drive that holds `path` and raises the change event (list.on_click).
  void set_drive_of(const std::string& path);
  // The folder that choosing `drive` opens: the working directory when it lies on that drive
  // (the drive's current directory), else the drive's mount point.
  std::string drive_directory(const std::string& drive) const;
};

class DirectoryList {
 public:
  struct Entry {
    std::string name;  // as shown: "/" for the root, else the folder's own name
    std::string path;  // full path
    int depth = 0;     // 0 for "/", 1 for its folders, ...
    bool open = false; // the shown directory or one of the folders above it
  };

  // At the working directory, without the change event.
  DirectoryList();

  const std::string& path() const { return path_; }
  // Shows `path` and raises on_change. Throws core::Failure 76 when it is not a directory; the
  // list then stays as it was. A folder that cannot be read shows no sub-folders.
  void set_path(const std::string& path);

  // The folders above the path (root first), the path itself, then its sub-folders, sorted.
  const std::vector<Entry>& entries() const { return entries_; }
  // The index of the path's own entry.
  int current_entry() const { return current_; }

  std::function<void()> on_change;   // the path was set
  std::function<void()> on_changed;  // anything changed (a view mirrors it)

 private:
  void show(const std::string& path);

  std::string path_;
  std::vector<Entry> entries_;
  int current_ = 0;
};

class FileList {
 public:
  // At the working directory.
  FileList();

  // The file names, sorted without regard to letter case; clicking one is list.on_click.
  core::ListModel list;

  const std::string& path() const { return path_; }
  // Lists the executable regular files of `path` (symbolic links to them included); nothing is
  // selected. Throws core::Failure 76 when it is not a directory. A folder that cannot be read
  // lists nothing.
  void set_path(const std::string& path);
  // The current file's name, "" when none.
  std::string file_name() const { return list.text(); }

 private:
  std::string path_;
};

}  // namespace quorvane::forms
