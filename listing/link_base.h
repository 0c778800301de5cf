#pragma once

#include <string_view>
#include <vector>

#include "core/kkval.h"
#include "listing/listing_choices.h"

namespace brevano {

// What a page puts in front of each entry's path (which starts at the listed
// folder) to make its link, encoded as the page's links are (links).

// The way from the page's folder to the listed folder: "" when they are the
// same, "../music/" for a page in a sibling folder, and a file:// URL when no
// relative way exists (another drive or share). Both folders are absolute,
// "\\" separated; "." and ".." parts are resolved first.
kkval link_base_from(const kkval& page_folder, const kkval& listed_folder, link_encoding links);

// A base URL given by the user as the listed folder's address, with "/"
// added when it lacks one, and the names of the folders from the listed one
// down to the page's own (none for a single listing), each followed by "/".
// The URL is HTML-escaped only: it goes into an attribute as the user wrote
// it.
// Appends one name of a link's path, encoded as links are.
void append_link_name(kkval& out, std::string_view name, link_encoding links);

kkval link_base_at_url(const kkval& base_url, const std::vector<kkval>& folders_below, link_encoding links);

}  // namespace brevano
