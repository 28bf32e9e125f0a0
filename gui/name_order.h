// The order in which the window takes the pictures and subfolders of a
// folder: the order a file manager shows names in. Explorer and GNOME
// Files both sort names "naturally": runs of digits by their value, so
// that IMG_9.jpg comes before IMG_10.jpg and Trip 2 before Trip 10, and
// letters without regard to case. The same rule serves both systems, and
// every run gives the same order.
#pragma once

#include <string_view>

namespace tobrisk {

// Whether `a` comes before `b`: the names are compared piece by piece,
// each run of digits by its value, every other byte by its value with the
// ASCII letters taken as lower case. Names equal under that rule are
// ordered by their leading zeros (1.jpg before 01.jpg), then by their
// bytes (A.jpg before a.jpg), so the order is total.
bool NameBefore(std::string_view a, std::string_view b);

// Whether `name` is a JPEG picture's: it ends in ".jpg", ".jpeg", ".jpe"
// or ".jfif", in any case, the types the right-click verb offers.
bool IsPictureName(std::string_view name);

}  // namespace tobrisk
