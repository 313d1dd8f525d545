// The texts and captions the window shows.
#pragma once

namespace korvel::ui {

inline constexpr const char* kErrorCaption = "Error";
inline constexpr const char* kKorvelCaption = "Korvel";
inline constexpr const char* kReadErrorCaption = "W2";
inline constexpr const char* kCheckCaption = "Check the W2";

// The words of a pane's Open menu, in the window and in the browser. "%1" is a dump's path.
inline constexpr const char* kOpenRecentHeading = "Open Recent";
inline constexpr const char* kNoRecentText = "No dumps opened or saved here yet";
inline constexpr const char* kRecentGoneText = "%1 is not there any more";
inline constexpr const char* kBackupsHeading = "Backups";
inline constexpr const char* kNoBackupsText = "Nothing has come from the W2 yet";
inline constexpr const char* kShowAllBackupsText = "Show all backups...";

}  // namespace korvel::ui
