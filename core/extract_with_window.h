// ExtractFromFile with the size of the scan's read window as a parameter,
// so that tests can make the scan cross window ends often, and the output
// number to count on from. Everything it reports and writes is the same for
// every window size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/extract_from_file.h"
#include "core/extraction_sink.h"
#include "core/file_system.h"
#include "core/scan_ways.h"

namespace tobrisk {

// `window_size` counts bytes; sizes below 4, the bytes of one tag, count
// as 4. Where the input is mapped, views span the window size rounded up
// to a multiple of kViewAlignment (at most the programs' span). `last_number` is the output number
// the call counts on from, as if it had used it already (0, as for every real call, starts at 1),
// so that tests reach numbers beyond 32 bits without billions of lookups.
std::int32_t ExtractFromFileWithWindow(const std::string& path, ExtractionSink& sink,
                                       FileSystem& files, std::size_t window_size,
                                       std::int64_t last_number = 0,
                                       const ExtractionOptions& options = {});

// The same with the ways of looking at a mapped input chosen by `ways`
// instead of measured: every report, result and output byte is the same
// whichever way each part is looked at.
std::int32_t ExtractFromFileWithWindow(const std::string& path, ExtractionSink& sink,
                                       FileSystem& files, std::size_t window_size, ScanWays& ways,
                                       std::int64_t last_number = 0);

}  // namespace tobrisk
