// The process-wide signal dispositions that both Linux programs set before
// they do anything else.
#pragma once

namespace tobrisk {

// Ignores SIGPIPE and SIGXFSZ. A reader that has gone away, and a file-size
// limit (ulimit -f), must show as a failed write that the program reports,
// not end the program without a word while it writes standard output or
// an output file.
void SetSignalDispositions();

}  // namespace tobrisk
