#include "support/as_a_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace quorvane::testing {
namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

std::optional<std::string> as_a_user(const std::string& folder, const std::function<std::string()>& body) {
  const bool root = ::geteuid() == 0;
  if (root) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
      [[maybe_unused]] int r = ::lchown(e.path().c_str(), kNobody, kNobody);
    }
    [[maybe_unused]] int r = ::chown(folder.c_str(), kNobody, kNobody);
  }
  int channel[2];
  if (::pipe(channel) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(channel[0]);
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
    const std::string out = body();
    for (std::size_t done = 0; done < out.size();) {
      const ssize_t n = ::write(channel[1], out.data() + done, out.size() - done);
      if (n <= 0) ::_exit(4);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string in;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) in.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return in;
}

}  // namespace quorvane::testing
