/*
 * Turns a filter string into Qt's list, and the dialog's choice back into an index.
 */
#include "gui/qt/name_filters.h"

#include "gui/qt/qt_text.h"

namespace tobrisk {

QStringList QtNameFilters(const std::string& filter) {
  const QStringList parts = ToQString(filter).split(u'|');
  QStringList filters;
  // Parts go in pairs, so a last name without patterns is dropped: "A|*.x|B" gives only "A (*.x)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    }
    filters << parts[i] + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

int NameFilterIndex(const QStringList& filters, const QString& selected) {
  for (qsizetype i = 0; i < filters.size(); ++i) {
    // The " (" keeps a bare "JPEG" from matching "JPEG 2000 (*.jp2)".
    if (filters[i] == selected || filters[i].startsWith(selected + QLatin1String(" ("))) {
      return static_cast<int>(i + 1);
    }
  }
  return 1;
}

}  // namespace tobrisk
