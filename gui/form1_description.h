// The main window's settings that every view applies: texts, sizes in
// pixels (never scaled with the system's text size) and the dialog filter.
#pragma once

namespace tobrisk::form1 {

// The application title: taskbar entry, window caption, caption of the
// message boxes.
inline constexpr char kTitle[] = "Tobrisk";

inline constexpr int kClientWidth = 573;
inline constexpr int kClientHeight = 244;
inline constexpr int kStatusBarHeight = 19;
// The log fills the client area above the status bar.
inline constexpr int kMemoHeight = kClientHeight - kStatusBarHeight;

inline constexpr char kFontName[] = "MS Sans Serif";
inline constexpr int kFontPixelHeight = 11;  // 8 points at 96 dots per inch

inline constexpr int kVersionPanel = 0;
inline constexpr int kVersionPanelWidth = 50;
inline constexpr char kVersionPanelText[] = "v1.0";
inline constexpr int kProgressPanel = 1;
inline constexpr char kProgressPanelStartText[] = "Ready.";

inline constexpr char kOpenDialogFilter[] = "jpg|*.jpg;*.jpeg|anyfile|*.*";

inline constexpr char kAboutText[] =
    "Tobrisk GUI v1.0 - WAV from JPG extractor\n"
    "2023 by the Tobrisk developers";

}  // namespace tobrisk::form1
