#include "page_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "jet_format.h"

namespace quorvane::mdbfixture {

PageFile::PageFile(const std::string& path, std::uint32_t reserved) : path_(path), next_(reserved) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
  written_.assign(reserved, 0);
}

PageFile::~PageFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint32_t PageFile::Allocate() {
  if (next_ >= jet::kMaxPages)
    throw std::runtime_error("the database would pass the 2 GB limit of the Jet 4 format");
  written_.push_back(0);
  return next_++;
}

void PageFile::Write(std::uint32_t page, const std::uint8_t* data) {
  if (page >= next_) throw std::logic_error("write to a page that was not allocated");
  const off_t offset = static_cast<off_t>(page) * static_cast<off_t>(jet::kPageSize);
  std::size_t done = 0;
  while (done < jet::kPageSize) {
    const ssize_t n = ::pwrite(fd_, data + done, jet::kPageSize - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  written_[page] = 1;
}

void PageFile::Close() {
  for (std::uint32_t p = 0; p < next_; ++p)
    if (!written_[p]) throw std::logic_error("page " + std::to_string(p) + " was never written");
  if (::close(fd_) != 0) {
    fd_ = -1;
    throw std::runtime_error("cannot close " + path_ + ": " + std::strerror(errno));
  }
  fd_ = -1;
}

}  // namespace quorvane::mdbfixture
