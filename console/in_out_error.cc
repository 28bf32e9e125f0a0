/*
 * Picks the message for an in-out error code through one switch; a number without a case of its
 * own is shown as it is, so 7 gives "I/O error 7".
 */
#include "console/in_out_error.h"

namespace tobrisk {

std::string InOutErrorMessage(int code) {
  switch (code) {
    case kFileNotFoundCode:
      return "File not found";
    case kInvalidFilenameCode:
      return "Invalid filename";
    case kTooManyOpenFilesCode:
      return "Too many open files";
    case kFileAccessDeniedCode:
      return "File access denied";
    case kReadBeyondEndOfFileCode:
      return "Read beyond end of file";
    case kDiskFullCode:
      return "Disk full";
    case kInvalidNumericInputCode:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

}  // namespace tobrisk
