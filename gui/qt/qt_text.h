// The program's texts are byte strings, paths included; Qt's are Unicode.
// Both ways use the file-name encoding of the system, so a path survives
// the round trip through the dialog unchanged.
#pragma once

#include <QFile>
#include <QString>
#include <string>

namespace tobrisk {

inline QString ToQString(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

inline std::string ToBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace tobrisk
