/*
 * Tests settings_file, which maps keys to lists of values and stores them as one element per
 * value. Writing sorts keys and escapes text. Reading lower-cases element names, appends each
 * element's text to its key and skips comments and attributes. On any failure it leaves the map as
 * it was, with a message naming the line, the column and the reason.
 */
#include "settings/settings_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace brevano {
namespace {

namespace fs = std::filesystem;
using contents = std::map<std::string, std::vector<std::string>>;

// Uses the value's length so embedded NUL bytes are kept.
std::string bytes(const kkval& v) { return std::string(v.text(), static_cast<size_t>(v.length())); }

// Appends raw bytes so a value can hold a NUL, which would end a C string.
kkval value_of(const std::string& s) {
    kkval v("");
    v.bytes().append(s.data(), static_cast<int>(s.size()));
    return v;
}

// Every key with its values, in key order.
contents all_of(settings_file& map) {
    contents out;
    // Rewinds first so the walk starts at the first key, whatever a previous walk left.
    map.rewind();
    kkval key;
    kkarr* values = nullptr;
    while (map.next(key, values)) {
        std::vector<std::string>& list = out[bytes(key)];
        for (const kkarrnode* n = values->head(); n; n = n->next()) list.push_back(bytes(n->value));
    }
    return out;
}

class SettingsFileTest : public ::testing::Test {
protected:
    kkval path(const char* name) const { return kkval(tmp.path(name).c_str()); }

    // The size check shows that the whole text, NULs included, reached the file before the reader
    // sees it.
    kkval file_with(const std::string& text, const char* name = "settings.txt") const {
        tmp.write(name, text);
        EXPECT_EQ(fs::file_size(tmp.path(name)), text.size());
        return path(name);
    }

    std::string file_text(const char* name) const { return tmp.read(name); }

    test::temp_folder tmp;
};

TEST_F(SettingsFileTest, WritesOneElementPerValueInKeyOrder) {
    settings_file map;
    map.set_value(kkval("path"), kkval("C:\\Sales & Costs"));
    map.set_value(kkval("mask"), kkval("*.htm;*.txt"));
    map.add(kkval("list"), kkval("1"));
    map.add(kkval("list"), kkval(2));
    // Shows the escapes: CR becomes &#13; while LF stays, quotes and angle brackets become
    // entities, byte E9 becomes &#233; and the apostrophe stays.
    map.add(kkval("note"), kkval("a\r\nb \"q\" <c> \xe9'"));
    // A key with an empty list writes nothing.
    map.set_array(kkval("none"), new kkarr);
    ASSERT_TRUE(map.write(path("out.txt")));
    EXPECT_EQ(file_text("out.txt"),
              "<list>1</list>\r\n<list>2</list>\r\n"
              "<mask>*.htm;*.txt</mask>\r\n"
              "<note>a&#13;\nb &quot;q&quot; &lt;c&gt; &#233;'</note>\r\n"
              "<path>C:\\Sales &amp; Costs</path>\r\n");
}

TEST_F(SettingsFileTest, ValuesReadBackIdentical) {
    const std::vector<std::string> values = {
        "C:\\Sales & Costs", "say \"hi\" <b> & 'x'", "caf\xe9", "line 1\r\nline 2", "", "a\nb\rc",
        "&amp; &#65; &lt;", std::string("nul\0byte", 8), "  spaces  ",
    };
    settings_file written;
    for (const std::string& v : values) written.add(kkval("Value"), value_of(v));
    written.add(kkval("other"), kkval("1"));
    ASSERT_TRUE(written.write(path("round.txt")));

    settings_file read;
    ASSERT_TRUE(read.read(path("round.txt"))) << bytes(read.message());
    // The key Value comes back as value, and all nine values return unchanged and in order,
    // including the CR, the NUL and the entity-like text.
    EXPECT_EQ(all_of(read), (contents{{"other", {"1"}}, {"value", values}}));
}

TEST_F(SettingsFileTest, ReadsEveryElementWithTextOrWithoutContent) {
    struct {
        const char* file;
        contents expected;
    } cases[] = {
        {"", {}},
        {"<a>1</a>\r\n<a>2</a>\r\n", {{"a", {"1", "2"}}}},
        {"<Path>1</Path>", {{"path", {"1"}}}},
        {"<a/><b></b>", {{"a", {""}}, {"b", {""}}}},
        {"<r>\n<a>1</a>\n<b>2</b>\n</r>", {{"r", {"\n"}}, {"a", {"1"}}, {"b", {"2"}}}},
        {"<a><b>1</b>\n</a>", {{"b", {"1"}}}},
        {"<!-- c --><?x y?><a>&lt;&#233;&amp;amp;</a>", {{"a", {"<\xe9&amp;"}}}},
        {"<a><![CDATA[<x>&amp;]]></a>", {{"a", {"<x>&amp;"}}}},
        {"<a>x\r\ny\rz</a>", {{"a", {"x\ny\nz"}}}},
        {"<a b=\"unclosed>1</a>", {{"a", {"1"}}}},
        {"<a x='1'>v</a>", {{"a", {"v"}}}},
    };
    // Raw CR LF and a lone CR in text become LF. An element holding others keeps only the text
    // before its first child, and gets no entry without such text. Comments, processing
    // instructions and attributes, even one with an unclosed quote, are skipped. CDATA is taken as
    // is, and &amp;amp; decodes one level.
    for (const auto& c : cases) {
        settings_file map;
        EXPECT_TRUE(map.read(file_with(c.file))) << c.file << ": " << bytes(map.message());
        EXPECT_EQ(all_of(map), c.expected) << c.file;
    }
}

TEST_F(SettingsFileTest, ReadingAppendsToWhatIsThere) {
    kkval file = file_with("<a>1</a><b>2</b>");
    settings_file map;
    ASSERT_TRUE(map.read(file));
    // The second read appends, so each key holds every value twice.
    ASSERT_TRUE(map.read(file));
    EXPECT_EQ(all_of(map), (contents{{"a", {"1", "1"}}, {"b", {"2", "2"}}}));
}

TEST_F(SettingsFileTest, FirstValuesKeepOnlyTheFirstValueOfTheNamedKeys) {
    settings_file map;
    // Only a and c are kept: <A> repeats a, the empty <c/> inside r comes before <c>4</c>, and z,
    // being absent, adds nothing.
    ASSERT_TRUE(map.read_first_values(file_with("<a>1</a><b>2</b><A>3</A><r>\n<c/>\n</r><c>4</c>"), {"a", "c", "z"}))
        << bytes(map.message());
    EXPECT_EQ(all_of(map), (contents{{"a", {"1"}}, {"c", {""}}}));

    settings_file bad;
    bad.set_value(kkval("a"), kkval("kept"));
    // The failure leaves the value set before it and reports where reading stopped.
    EXPECT_FALSE(bad.read_first_values(file_with("<a>1</a>\r\n<b>2</b"), {"a"}));
    EXPECT_EQ(bytes(bad.message()), "Line: 2, column: 7\r\nError: unclosed tag.\r\n");
    EXPECT_EQ(all_of(bad), (contents{{"a", {"kept"}}}));
}

TEST_F(SettingsFileTest, BadFilesFailAndLeaveTheMapAsItWas) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    struct {
        std::string file;
        std::string message;
    } cases[] = {
        {"<a>1", "Line: 1, column: 4\r\nError: unclosed tag.\r\n"},
        {"<a>1</a>\r\n<b>2</b", "Line: 2, column: 7\r\nError: unclosed tag.\r\n"},
        {"<a>1</a><", "Line: 1, column: 9\r\nError: unclosed tag.\r\n"},
        {"<r><a>1</a></r>", "Line: 1, column: 15\r\nError: misplaced end tag.\r\n"},
        {"</a>", "Line: 1, column: 4\r\nError: misplaced end tag.\r\n"},
        {"<a>1</b>", "Line: 1, column: 8\r\nError: misplaced end tag.\r\n"},
        {std::string("<a>1\0</a><b>", 12), "Line: 1, column: 12\r\nError: unclosed tag.\r\n"},
        {deep, "Line: 1, column: 300000\r\nError: unclosed tag.\r\n"},
    };
    // In these cases the column is the length of the line where reading stopped, such as 4 for
    // <a>1 and 300000 for the nesting; a NUL byte does not end the input.
    for (const auto& c : cases) {
        settings_file map;
        map.set_value(kkval("keep"), kkval("me"));
        EXPECT_FALSE(map.read(file_with(c.file)));
        EXPECT_EQ(bytes(map.message()), c.message) << c.file.substr(0, 40);
        EXPECT_EQ(all_of(map), (contents{{"keep", {"me"}}})) << c.file.substr(0, 40);
    }
}

TEST_F(SettingsFileTest, HugeFilesFailWithSizeExceeded) {
    struct {
        size_t size;
        char fill;
    } cases[] = {
        {20 * 1000 * 1000, 'x'},  // 20 MB of text without a "<"
        {16 * 1024 * 1024, ' '},  // exactly 16 MiB
    };
    // Exactly 16 MiB of spaces already fails, so the limit lies at or below that size; only the
    // end of the message is checked.
    for (const auto& c : cases) {
        settings_file map;
        map.set_value(kkval("keep"), kkval("me"));
        EXPECT_FALSE(map.read(file_with(std::string(c.size, c.fill))));
        const std::string message = bytes(map.message());
        const std::string reason = "\r\nError: size exceeded.\r\n";
        ASSERT_GT(message.size(), reason.size());
        EXPECT_EQ(message.substr(message.size() - reason.size()), reason) << message;
        EXPECT_EQ(all_of(map), (contents{{"keep", {"me"}}}));
    }
}

TEST_F(SettingsFileTest, MissingFilesAndFolders) {
    settings_file map;
    kkval missing = path("missing.txt");
    EXPECT_FALSE(map.read(missing));
    EXPECT_EQ(bytes(map.message()), "Can't open file " + bytes(missing));
    EXPECT_FALSE(map.write(path("no-such-folder/out.txt")));
    // After the failed write, the message still names the missing file from the read.
    EXPECT_EQ(bytes(map.message()), "Can't open file " + bytes(missing));
}

}  // namespace
}  // namespace brevano
