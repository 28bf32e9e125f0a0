#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tobrisk {

constexpr std::size_t kFailureReportLimit = 1024;

// "Exception <kind> in module <module> at <offset>." <line end>
// "<message><final dot>" <line end>, cut after 1024 characters. The offset is
// eight upper-case hexadecimal digits; the final dot is "." unless the
// message is empty or already ends with one.
//
// Composed into `buffer`, whose used length is returned: the report is
// written when memory may have run out, so composing it allocates nothing.
std::size_t ComposeFailureReport(std::span<char, kFailureReportLimit> buffer,
                                 std::string_view kind_name, std::string_view module_name,
                                 std::uint32_t offset, std::string_view message,
                                 std::string_view line_end);

// The same report as a string.
std::string ComposeFailureReport(std::string_view kind_name, std::string_view module_name,
                                 std::uint32_t offset, std::string_view message,
                                 std::string_view line_end);

}  // namespace tobrisk
