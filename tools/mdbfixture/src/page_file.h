// The output database file seen as numbered 4096-byte pages: hands out page numbers in file order
// and writes pages in place. Pages are written straight to disk, so memory use stays small
// whatever the size of the database.
#pragma once

#include <cstdint>
#include <string>

#include "bytes.h"

namespace quorvane::mdbfixture {

class PageFile {
 public:
  // Creates (or truncates) the file; the first `reserved` page numbers are taken already.
  PageFile(const std::string& path, std::uint32_t reserved);
  ~PageFile();
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  // The next free page number; throws when the file would pass the 2 GB limit of the format.
  std::uint32_t Allocate();
  std::uint32_t PageCount() const { return next_; }

  void Write(std::uint32_t page, const std::uint8_t* data);
  // Checks that every allocated page was written and closes the file.
  void Close();

 private:
  std::string path_;
  int fd_ = -1;
  std::uint32_t next_ = 0;
  Bytes written_;  // one flag per page
};

}  // namespace quorvane::mdbfixture
