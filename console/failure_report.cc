#include "console/failure_report.h"

#include <cstdio>

namespace tobrisk {

std::string ComposeFailureReport(std::string_view kind_name,
                                 std::string_view module_name,
                                 std::uint32_t offset,
                                 std::string_view message) {
  char address[9];
  std::snprintf(address, sizeof address, "%08X", static_cast<unsigned>(offset));
  std::string report = "Exception ";
  report += kind_name;
  report += " in module ";
  report += module_name;
  report += " at ";
  report += address;
  report += ".\r\n";
  report += message;
  if (!message.empty() && message.back() != '.') report += '.';
  report += "\r\n";
  if (report.size() > kFailureReportLimit) report.resize(kFailureReportLimit);
  return report;
}

}  // namespace tobrisk
