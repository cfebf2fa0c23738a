#pragma once

namespace platterix {

// Whether the header of an ASF file (WMA, WMV) holds together: every object within the
// header, the header within the file, and every list of tag fields no longer than its object
// could hold. TagLib believes the counts a header gives: 700 bytes claiming 30,000 fields had
// it build every one (a second and 70 MB for one file). A file that is not ASF holds together.
// Reads the open regular file `fd` of `fileSize` bytes at fixed offsets, leaving its position.
bool AsfHeaderHoldsTogether(int fd, long long fileSize);

}  // namespace platterix
