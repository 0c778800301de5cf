#pragma once

// Several sources in one listing: each source becomes a top-level folder of
// the one tree, named by its label. A label is given with its source, or
// else the source's own name (the folder's or archive's base name, the
// list's file name, the last part of a remote address); two sources of one
// name are told apart as "disk", "disk (2)", "disk (3)" in the order given.
//
// The settings key more_sources holds the sources after the first (whose
// kind and path are the keys source and path), one a line:
//   KIND TAB LABEL TAB SOURCE
// KIND is folder, archive (a remote address too) or list; LABEL is empty for
// a source named by itself; SOURCE is the rest of the line as given. A line
//   label TAB LABEL
// gives the first source's label. An empty key: one source, as always.

#include <string>
#include <vector>

#include "core/kkval.h"
#include "listing/listing_choices.h"

namespace brevano {

struct listing_parameters;

// One source as the user gave it.
struct given_source {
    source_kind kind = source_kind::folder;
    std::string label;  // empty: named by the source
    std::string path;   // as given (absolute for a local one from the command line)
};

// The sources of a merged listing, the first (from the keys source and path)
// included, read from the text of more_sources; false, with why, for a line
// that is none of the forms above or a label that cannot name a folder (see
// label_refusal).
bool parse_more_sources(const std::string& text, const given_source& first, std::vector<given_source>& sources,
                        std::string& why);
// The text of more_sources for sources (the first's label only, as it
// goes into source and path); empty for one source without a label.
std::string more_sources_text(const std::vector<given_source>& sources);

// Why label cannot name a top-level folder ("" when it can): empty, "." or
// "..", a "/" or "\\", a tab, a line end or another control character.
std::string label_refusal(const std::string& label);

// The sources after the first as the window shows them, one a line: the
// source, or LABEL=SOURCE.
std::string source_lines_of(const std::vector<given_source>& sources);
// Those lines back as sources (blank lines passed over): a line is
// LABEL=SOURCE when what comes before its first "=" could be a label and
// holds no ":" (an absolute path or an address has "/", "\\" or ":" there);
// its kind from what it names: a remote address or an archive by its name or
// first bytes is an archive, a folder a folder, any other file a list.
std::vector<given_source> sources_of_lines(const std::string& lines);

// The name a source gets without a label: its last path part.
std::string source_name(const given_source& source);

// The seam for a writer of what a listing saw (one run per top-level source).
// For each top-level folder of a merged listing's tree, in the order the
// sources were given: its label (the folder's name in the tree, unique) and
// the source as given. A listing of one source gives one, labelled by its
// name or its label; its tree has no folder of its own for it (the source's
// entries are the top level).
struct labelled_source {
    std::string label;
    std::string source;
    source_kind kind = source_kind::folder;
};
std::vector<labelled_source> labelled_sources(const listing_parameters& p);

// The links of one source's top-level folder on a page.
struct source_links {
    kkval entries = kkval("");  // what its entries' paths (below the folder) are put behind
    kkval self = kkval("");     // the link of the folder itself
};

// Where one source's entries are linked, whatever page they are on: below
// a local folder (an archive's folder, where a server would unpack its
// members), by the way there from the page; or below a fixed address (a
// remote source's own, or "" for a file list, whose paths are the links).
struct source_place {
    kkval folder = kkval("");      // local, absolute, "\\" separated; empty: fixed
    kkval fixed = kkval("");       // encoded already
    kkval file_name = kkval("");  // a local archive's or list's own file name, for the folder's link
};

// The links of a source placed so, on a page read in page_folder (absolute,
// "\\" separated).
source_links links_on_page(const source_place& place, const kkval& page_folder, link_encoding links);

// The unique labels of sources, in their order: each its label or name, a
// repeat followed by " (2)", " (3)"... (a number that is taken already goes
// on to the next).
std::vector<std::string> unique_labels(const std::vector<given_source>& sources);

}  // namespace brevano
