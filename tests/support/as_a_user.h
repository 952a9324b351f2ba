// File permissions do not bind the superuser, and CI runs the tests as root. A test that needs
// them to count runs its body through as_a_user: in a child process that, under root, has first
// become the user "nobody" after the test's own folder was handed to nobody. Checks made inside
// the child do not reach the test: the body returns a text, which the test then checks.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quorvane::testing {

// Runs `body` in a child process (as "nobody" when the test runs as root, owning `folder` and
// everything in it) and returns what it returned; nullopt when the child did not get to the end.
std::optional<std::string> as_a_user(const std::string& folder, const std::function<std::string()>& body);

}  // namespace quorvane::testing
