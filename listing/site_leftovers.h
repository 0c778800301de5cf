#pragma once

// A run of the site form writes each page under a temporary name beside
// it and renames it into place when whole. A run that was killed, or whose
// machine stopped, leaves those files behind; the next run over the same
// site removes them before it starts.

#include "platform/folder_access.h"

namespace brevano {

// Removes from the site's folder (its top and its "d/xx" folders) the
// temporary files of its pages that a run ended before it could: only
// names made from a page's file name as the page writer makes them, of
// this user's, that no program holds open and that were last written a
// minute ago or more. Call it only for a folder that a record shows an
// earlier run of the site wrote into: a foreign folder keeps everything.
void remove_leftover_pages(os::folder_handle site);

}  // namespace brevano
