/*
 * Builds the README section shown above a folder's rows. The three names are looked up in order,
 * and the first one that exists and is not a folder becomes the only section; the names after it
 * are not looked at. A link that leads outside top, or a file that cannot be read, gives a note
 * instead of content. Reading takes one byte past the limit so that a cut can be seen, then trims
 * back to a UTF-8 boundary before rendering. Markdown goes through cmark, and anything else is
 * escaped inside pre.
 */
#include "listing/folder_readme.h"

#include <cstdlib>
#include <string_view>

#include "platform/os_calls.h"

#include <cmark.h>

namespace brevano {

namespace {

// The order matters: the first name found is the one shown.
const char* const readme_names[] = {"README.md", "README.txt", "README"};

void append(kkval& out, std::string_view text) { out.bytes().append(text.data(), static_cast<int>(text.size())); }

void append_escaped(kkval& out, std::string_view text) {
    out.bytes().append_html_escaped(text.data(), static_cast<int>(text.size()));
}

void append_note(kkval& out, std::string_view name, std::string_view why) {
    append(out, "<p class=\"readme-note\">");
    append_escaped(out, name);
    append(out, " ");
    append(out, why);
    append(out, "</p>\n");
}

// Whether path, followed through every link, stays inside top.
bool stays_inside(const std::string& path, const std::string& top) {
    std::string target, inside;
    if (!os::resolved_path(path, target) || !os::resolved_path(top, inside)) return false;
    // The trailing separator stops a sibling from matching as a prefix: top "C:\src" becomes
    // "C:\src\", so "C:\srcold\README" fails the compare.
    if (inside.empty() || inside.back() != '\\') inside += '\\';
    return target.compare(0, inside.size(), inside) == 0;
}

// Up to limit + 1 bytes of the file, so that a longer one shows; false when
// it cannot be read.
bool read_start(const std::string& path, std::string& out) {
    os::open_request request;
    request.access = os::file_access::read;
    const os::handle h = os::open_file(path, request);
    if (h == os::invalid_handle) return false;
    // The buffer holds limit + 1 bytes and the loop stops once it is full, so a longer file gives
    // exactly limit + 1 bytes, and the caller takes that size as cut.
    out.resize(static_cast<std::size_t>(readme_read_limit) + 1);
    std::size_t got = 0;
    bool ok = true;
    while (got < out.size()) {
        const int n = os::read_file(h, &out[got], static_cast<int>(out.size() - got));
        if (n <= 0) {
            // A return of 0 is the end of the file and keeps what was read; a negative return is a
            // failure.
            ok = n == 0;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    os::close_file(h);
    out.resize(got);
    return ok;
}

// Cuts text to the limit, never inside a UTF-8 sequence.
void cut_to_limit(std::string& text) {
    // Starts at the byte just past the limit. While that byte is a continuation byte (10xxxxxx),
    // its sequence began earlier and would be split, so n steps back. Example: a two-byte
    // character at limit-1 and limit makes n stop at limit-1, and that whole character is dropped.
    std::size_t n = static_cast<std::size_t>(readme_read_limit);
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
}

// The length check keeps a bare ".md" from counting.
bool is_markdown(std::string_view name) { return name.size() > 3 && name.substr(name.size() - 3) == ".md"; }

void append_rendered(kkval& out, std::string_view name, const std::string& text) {
    if (is_markdown(name)) {
        // The default options leave raw HTML and links to scripts out.
        char* html = cmark_markdown_to_html(text.data(), text.size(), CMARK_OPT_DEFAULT);
        // When cmark returns null, the text falls through to the preformatted form.
        if (html) {
            append(out, html);
            free(html);
            return;
        }
    }
    append(out, "<pre>");
    append_escaped(out, text);
    append(out, "</pre>\n");
}

}  // namespace

kkval folder_readme_html(const std::string& folder, const std::string& top) {
    kkval out("");
    std::string base = folder;
    if (!base.empty() && base.back() != '\\') base += '\\';
    for (const char* name : readme_names) {
        const std::string path = base + name;
        os::entry_info entry;
        if (!os::lookup(path, entry) || entry.is_folder) continue;
        append(out, "<section class=\"readme\" aria-label=\"");
        append(out, name);
        append(out, "\">\n");
        std::string text;
        if ((entry.attributes & file_attribute_link) && !stays_inside(path, top)) {
            append_note(out, name, "is not shown: it is a link that leads out of the listed folder.");
        } else if (!read_start(path, text)) {
            append_note(out, name, "could not be read.");
        } else {
            // The text only exceeds the limit when read_start got the extra byte.
            const bool cut = text.size() > static_cast<std::size_t>(readme_read_limit);
            if (cut) cut_to_limit(text);
            append_rendered(out, name, text);
            if (cut) append_note(out, name, "is longer than 256 KiB: only its start is shown.");
        }
        append(out, "</section>\n");
        // Only the first README found is shown.
        return out;
    }
    return out;
}

}  // namespace brevano
