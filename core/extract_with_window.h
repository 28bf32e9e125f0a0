// ExtractFromFile with the size of the scan's read window as a parameter,
// so that tests can make the scan cross window ends often. Everything it
// reports and writes is the same for every window size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/extraction_sink.h"
#include "core/file_system.h"

namespace tobrisk {

// `window_size` counts bytes; sizes below 4, the bytes of one tag, count
// as 4.
std::int32_t ExtractFromFileWithWindow(const std::string& path,
                                       ExtractionSink& sink, FileSystem& files,
                                       std::size_t window_size);

}  // namespace tobrisk
