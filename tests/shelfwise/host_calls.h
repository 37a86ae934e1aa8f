// Host calls that this test program takes in place of the C library's, to
// put on cue what the host cannot be made to do (a file vanishing mid-group,
// another program filling the disk, a directory swapped for a link between
// the walk and the act). Each passes through until a test arms it.
#pragma once

#include <functional>
#include <utility>

namespace shelfwise::testing {

// One armed fault per host call: called with the call's path or name (null
// for a byte copy) before the real call; it disarms itself by returning
// true. Its own host calls pass through.
using Fault = std::function<bool(const char* path)>;

extern Fault on_copy_range;  // copy_file_range
extern Fault on_rename;      // renameat2
extern Fault on_unlink;      // unlink and unlinkat (the name in its directory)
extern Fault on_openat;      // openat (the name in its directory)
extern Fault on_open;        // open (the path)

// Leaves no fault armed after a test, whatever it did.
struct Disarm {
  ~Disarm() { on_copy_range = on_rename = on_unlink = on_openat = on_open = nullptr; }
};

}  // namespace shelfwise::testing
