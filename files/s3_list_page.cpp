/*
 * Reads one ListObjectsV2 page with expat in a single pass. on_start, on_text and on_end share a
 * page_reader: the path of open elements decides where each element's text goes, a Contents
 * element is built in object and appended when it closes, and the first bad size or date is kept
 * in why. parse_s3_list_page runs the parser, then rejects documents that are neither a listing
 * nor an error and decodes URL-encoded keys once the whole page is read.
 */
#include "files/s3_list_page.h"

#include <expat.h>

#include <cstdlib>

namespace brevano {

namespace {

// -1 for any character that is no hex digit, either case.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%2F" and "+" as sent by a store asked for URL-encoded keys.
std::string url_decoded(const std::string& text) {
    // For example "a%2Fb+c" becomes "a/b c"; a "%" without two hex digits after it is kept as it
    // is.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() &&
                   digit_value(text[i + 1]) >= 0 && digit_value(text[i + 2]) >= 0) {
            out += static_cast<char>(digit_value(text[i + 1]) * 16 + digit_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool parse_count(const std::string& text, std::uint64_t& value) {
    // At most 19 digits, so the value stays below 10^19 and cannot overflow 64 bits; an empty text
    // is refused.
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

// The reader's state: the path of element names down to the current one,
// and the text gathered for it.
struct page_reader {
    // The page being filled; object is the Contents entry being built, listing and error say which
    // root element opened the document, and parser lets on_doctype stop it.
    s3_list_page* page;
    std::vector<std::string> path;
    std::string text;
    s3_object object;
    bool url_encoded = false;
    bool listing = false, error = false;
    std::string why;
    XML_Parser parser = nullptr;
};

void XMLCALL on_start(void* user, const XML_Char* name, const XML_Char**) {
    auto* r = static_cast<page_reader*>(user);
    // Only the root element decides the kind of document.
    if (r->path.empty()) {
        r->listing = std::string_view(name) == "ListBucketResult";
        r->error = std::string_view(name) == "Error";
    }
    r->path.emplace_back(name);
    r->text.clear();
    // Each new Contents starts from empty fields, so a key without Size keeps size 0.
    if (r->path.size() == 2 && r->path[1] == "Contents") r->object = s3_object{};
}

void XMLCALL on_text(void* user, const XML_Char* s, int n) {
    // expat may deliver one element's text in several pieces, so pieces are appended until the
    // element ends.
    static_cast<page_reader*>(user)->text.append(s, static_cast<std::size_t>(n));
}

void XMLCALL on_end(void* user, const XML_Char*) {
    auto* r = static_cast<page_reader*>(user);
    s3_list_page& page = *r->page;
    const std::vector<std::string>& p = r->path;
    // Depth 2 is a direct child of the root, depth 3 a field of Contents or CommonPrefixes.
    if (r->listing && p.size() == 2) {
        if (p[1] == "IsTruncated") page.truncated = r->text == "true";
        else if (p[1] == "NextContinuationToken") page.next_token = r->text;
        else if (p[1] == "EncodingType") r->url_encoded = r->text == "url";
        else if (p[1] == "Contents") page.objects.push_back(std::move(r->object));
    } else if (r->listing && p.size() == 3 && p[1] == "Contents") {
        if (p[2] == "Key") {
            r->object.key = r->text;
        } else if (p[2] == "Size") {
            // Only the first fault is kept, and the page is refused only after parsing ends.
            if (!parse_count(r->text, r->object.size) && r->why.empty()) r->why = "a size that is no number";
        } else if (p[2] == "LastModified") {
            if (!parse_iso8601_utc(r->text, r->object.time) && r->why.empty()) r->why = "a date that is no date";
        }
    } else if (r->listing && p.size() == 3 && p[1] == "CommonPrefixes" && p[2] == "Prefix") {
        page.prefixes.push_back(r->text);
    } else if (r->error && p.size() == 2) {
        if (p[1] == "Code") page.error_code = r->text;
        else if (p[1] == "Message") page.error_message = r->text;
    }
    r->path.pop_back();
    // Clearing here keeps a parent element from taking the text of its children.
    r->text.clear();
}

// A store sends no document type: one is refused before its entities can
// grow the page or reach for files.
void XMLCALL on_doctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* r = static_cast<page_reader*>(user);
    r->why = "a document type declaration";
    // Stopping makes XML_Parse fail with why set, so the caller reports the declaration rather
    // than an XML error.
    XML_StopParser(r->parser, XML_FALSE);
}

}  // namespace

bool parse_iso8601_utc(std::string_view t, std::int64_t& seconds) {
    // YYYY-MM-DDTHH:MM:SS, then fractions and Z
    if (t.size() < 19 || t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != ' ') || t[13] != ':' ||
        t[16] != ':')
        return false;
    int v[6];
    const int at[6] = {0, 5, 8, 11, 14, 17}, width[6] = {4, 2, 2, 2, 2, 2};
    for (int i = 0; i < 6; ++i) {
        v[i] = 0;
        for (int k = 0; k < width[i]; ++k) {
            const char c = t[static_cast<std::size_t>(at[i] + k)];
            if (c < '0' || c > '9') return false;
            v[i] = v[i] * 10 + (c - '0');
        }
    }
    // A second of 60 is accepted for a leap second; only the first 19 characters are read.
    if (v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] > 23 || v[4] > 59 || v[5] > 60) return false;
    // days from the civil date (proleptic Gregorian)
    const int y = v[1] <= 2 ? v[0] - 1 : v[0];
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned m = static_cast<unsigned>(v[1]);
    // For "2009-10-12T17:50:30": era 5, yoe 9, doy 214 + 11 = 225, doe 3285 + 2 + 225 = 3512, days
    // 730485 + 3512 - 719468 = 14529.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + static_cast<unsigned>(v[2]) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + static_cast<std::int64_t>(doe) - 719468;
    // Continuing the example, 14529 * 86400 + 64230 = 1255369830.
    seconds = days * 86400 + v[3] * 3600 + v[4] * 60 + v[5];
    return true;
}

bool parse_s3_list_page(std::string_view xml, s3_list_page& page, std::string& why) {
    // The page is emptied first, so a failed parse never leaves an earlier page's entries in it.
    page = s3_list_page{};
    page_reader reader{&page, {}, {}, {}, false, false, false, {}, nullptr};
    XML_Parser parser = XML_ParserCreate("UTF-8");
    reader.parser = parser;
    if (!parser) {
        why = "no memory for the XML reader";
        return false;
    }
    XML_SetUserData(parser, &reader);
    XML_SetElementHandler(parser, on_start, on_end);
    XML_SetCharacterDataHandler(parser, on_text);
    XML_SetStartDoctypeDeclHandler(parser, on_doctype);
    // The text is passed as final, so a document cut short fails here instead of reading as a
    // shorter listing.
    const bool parsed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
    if (!parsed && !reader.why.empty()) {
        why = "the listing has " + reader.why;
    } else if (!parsed) {
        why = std::string("malformed or cut-short XML (") + XML_ErrorString(XML_GetErrorCode(parser)) +
              " at line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ")";
    }
    XML_ParserFree(parser);
    if (!parsed) return false;
    // Well-formed XML with some other root element.
    if (!reader.listing && !reader.error) {
        why = "the answer is no object listing";
        return false;
    }
    if (!reader.why.empty()) {
        why = "the listing has " + reader.why;
        return false;
    }
    // Decoded only after the whole page, since EncodingType may come after the Contents it applies
    // to.
    if (reader.url_encoded) {
        for (s3_object& o : page.objects) o.key = url_decoded(o.key);
        for (std::string& p : page.prefixes) p = url_decoded(p);
    }
    return true;
}

}  // namespace brevano
