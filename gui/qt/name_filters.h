#pragma once

#include <QStringList>
#include <string>

namespace tobrisk {

// A Windows-style filter, "name|pattern;pattern|name|pattern", as Qt's
// name filters, "name (pattern pattern)". "*.*" means every file, with or
// without a dot in its name, so it becomes "*".
QStringList QtNameFilters(const std::string& filter);

// The position, counted from 1, of the choice that a dialog reports as
// selected: the whole name filter, or only its name when the dialog hides
// the patterns. 1 when it is none of them.
int NameFilterIndex(const QStringList& filters, const QString& selected);

}  // namespace tobrisk
