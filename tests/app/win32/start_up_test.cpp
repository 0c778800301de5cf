// Start-up on Windows: the two libraries beside the program, and what the
// user is told when one is missing or lacks an entry point.

#include "tests/listing/listing_fixture.h"
#include "tests/support/run_program.h"

namespace brevano::test {
namespace {

const fs::path dist(BREVANO_DIST_DIR);

TEST(start_up, a_missing_or_incomplete_library_is_a_fatal_error) {
    struct sample {
        const char* what;
        std::vector<std::pair<const char*, const char*>> beside;  // file in dist, name beside the copy
        const char* message;
    } samples[] = {
        {"no kk_zlib.dll", {{"kk_qv_regex.dll", "kk_qv_regex.dll"}}, "Can't load kk_zlib.dll"},
        {"no kk_qv_regex.dll", {{"kk_zlib.dll", "kk_zlib.dll"}}, "Can't load kk_qv_regex.dll"},
        {"kk_zlib.dll without zlib",
         {{"kk_qv_regex.dll", "kk_qv_regex.dll"}, {"kk_qv_regex.dll", "kk_zlib.dll"}},
         "Can't load kk_zlib.dll"},
        {"kk_qv_regex.dll without regcomp",
         {{"kk_zlib.dll", "kk_zlib.dll"}, {"kk_zlib.dll", "kk_qv_regex.dll"}},
         "Can't load kk_qv_regex.dll"},
    };
    for (const sample& s : samples) {
        temp_folder tmp;
        fs::copy_file(dist / "kbrv20.exe", tmp.path() / "kbrv20.exe");
        for (const auto& file : s.beside) fs::copy_file(dist / file.first, tmp.path() / file.second);
        write_text(tmp.path() / "settings.txt", "<path>.</path>");
        program_result r = run_program(tmp / "kbrv20.exe", {"settings.txt"}, tmp.path().string());
        EXPECT_EQ(r.status, 4) << s.what;
        EXPECT_EQ(r.out, "") << s.what;
        EXPECT_EQ(r.err, std::string("Fatal Error: ") + s.message + "\n") << s.what;
    }
}

TEST(start_up, the_program_is_a_windowed_program) {
    // a GUI-subsystem program: 2 in the optional header's subsystem field
    const std::string exe = read_text(dist / "kbrv20.exe");
    ASSERT_GT(exe.size(), 0x40u);
    const std::size_t pe = static_cast<unsigned char>(exe[0x3c]) | static_cast<unsigned char>(exe[0x3d]) << 8;
    ASSERT_EQ(exe.compare(pe, 4, std::string("PE\0\0", 4)), 0);
    EXPECT_EQ(static_cast<unsigned char>(exe[pe + 24 + 68]), 2);
}

}  // namespace
}  // namespace brevano::test
