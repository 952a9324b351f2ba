// The texts of the status window during a generation run, in the order in which they appear.
#pragma once

namespace quorvane::generate::status {

inline constexpr const char* kHeader = "Quorvane status:";
inline constexpr const char* kInitializing = "Initializing...";
inline constexpr const char* kCreatingFile = "Creating file...";
inline constexpr const char* kCreatingHeader = "Creating table header...";
inline constexpr const char* kRetrievingRecords = "Retrieving database records...";
inline constexpr const char* kCreatingFooter = "Creating table footer...";
inline constexpr const char* kLaunchingBrowser = "Launching browser...";
inline constexpr const char* kCreated = "Quorvane created!";
inline constexpr const char* kClosing = "Closing...";

}  // namespace quorvane::generate::status
