// Descriptors 0, 1 and 2 open before a program opens anything else.
#pragma once

namespace tobrisk {

// Opens /dev/null, for reading and writing, on each of descriptors 0, 1
// and 2 that is closed, and leaves the open ones as they are. Without it
// the first files a program opens would take the free numbers, and
// whatever a library writes to its standard error would land in them (an
// X connection, an output file). Returns false when /dev/null could not
// be opened on a closed one. The console program does not call it: there
// a closed standard output is a failure that it reports.
bool OpenStandardDescriptors();

}  // namespace tobrisk
