// The program run from the command line: its name test, its report on
// standard output and its exit status.

#include "tests/app/command_line_fixture.h"
#include "files/stream_decoder.h"
#include "tests/support/archive_writer.h"
#include "tests/support/program_libraries.h"

namespace brevano::test {
namespace {


// Extra words after the settings file leave the run as it is: the report is two lines, the status
// is 0 and the listing holds the fixture's one file.
TEST_F(CommandLine, SuccessfulBuildPrintsTwoLinesAndExits0) {
    program_result r = run({"settings.txt", "ignored", "words"});
    EXPECT_EQ(r.out, "Brevano 2.1\nBuild is successful.\n");
    // the keys the file lacks are empty, which standard error tells
    EXPECT_EQ(r.err.rfind("kbrv20: warning: settings file 'settings.txt' lacks source, skip_files, "
                          "folder_skip, subfolders,", 0), 0u);
    EXPECT_EQ(r.status, 0);
    // The template writes each file's name and extension followed by ';', so the single file a
    // b.txt gives 'a b.txt;'.
    EXPECT_EQ(read_text(tmp.path() / "out.html"), "a b.txt;");
}

TEST_F(CommandLine, SettingsPathWithBlanksIsOneWord) {
    settings("list.txt", "my settings.txt");
    program_result r = run({"my settings.txt"});
    EXPECT_EQ(r.out, "Brevano 2.1\nBuild is successful.\n");
    EXPECT_EQ(r.status, 0);
}

// A missing settings file gives status 3 and a line on each stream; a broken one is reported with
// the place where parsing stopped.
TEST_F(CommandLine, UnreadableSettingsAreReportedWithExit3) {
    program_result r = run({"missing.txt"});
    EXPECT_EQ(r.out, "Brevano 2.1\nCan't read missing.txt file.\n");
    EXPECT_EQ(r.err, "kbrv20: cannot find 'missing.txt': No such file or directory\n");
    EXPECT_EQ(r.status, 3);

    write_text(tmp.path() / "broken.txt", "<path>unclosed");
    r = run({"broken.txt"});
    EXPECT_EQ(r.err, "kbrv20: 'broken.txt' is no folder, no archive (.tar, .tar.gz (.tgz), .tar.bz2, .tar.xz, "
                     ".tar.zst and .zip, also a zip under another name (.whl, .jar, .epub, .apk, .docx)) and no "
                     "settings file: Line: 1, column: 14 Error: unclosed tag.\n");
}

// A settings file whose path names no folder ends the build with 'Directory is empty.' and status
// 1.
TEST_F(CommandLine, FailedBuildPrintsItsTextAndExits1) {
    write_text(tmp.path() / "folder.txt", "<path>" + (tmp / "no-such-folder") +
                                              "</path><format>list.txt</format>");
    program_result r = run({"folder.txt"});
    EXPECT_EQ(r.out, "Brevano 2.1\nDirectory is empty.\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(CommandLine, ADamagedArchiveIsNotListedAndTheReportSaysWhere) {
    // the tar is whole; the check of the gzip member that holds it is not
    ASSERT_TRUE(write_gzip((tmp / "bad.tar.gz"), tar_bytes({{"a.txt", "a"}, {"b.txt", "b"}})));
    std::string bad = read_text(tmp.path() / "bad.tar.gz");
    // A gzip member ends with an 8-byte trailer, CRC-32 then size, so this flips a bit of the CRC;
    // the report puts the damage at bad.size() - 4, just past that field.
    bad[bad.size() - 8] ^= 1;
    write_text(tmp.path() / "bad.tar.gz", bad);
    program_result r = run({"-s", "list", "-o", "out.html", "bad.tar.gz"});
    EXPECT_EQ(r.out, "Brevano 2.1\nArchive file is damaged: nothing was listed.\n");
    EXPECT_EQ(r.err, "kbrv20: cannot list archive 'bad.tar.gz': its compressed data is damaged or cut short at byte " +
                         std::to_string(bad.size() - 4) +
                         "; nothing was listed, since the members read before it cannot be told whole\n");
    EXPECT_EQ(r.status, 1);
    // The output file is not created either.
    EXPECT_FALSE(fs::exists(tmp.path() / "out.html"));
}

TEST_F(CommandLine, AnArchiveAskingForMoreMemoryThanTheLimitIsRefusedUnlessAllowed) {
    if (!make_zstd_decoder()) GTEST_SKIP() << "this build reads no zstd";
    // the tar of the fixture with its zstd frame asking for a 256 MiB window
    std::string data = read_text(std::string(BREVANO_SOURCE_DIR) + "/tests/data/archives/pax.tar.zst");
    // Byte 5 is read as the frame's window descriptor: 18 in its top five bits with mantissa 0
    // asks for 2^(10 + 18) bytes, 256 MiB, above the 128 MiB limit.
    data[5] = static_cast<char>((28 - 10) << 3);
    write_text(tmp.path() / "wide.tar.zst", data);
    program_result r = run({"-s", "list", "-o", "out.html", "wide.tar.zst"});
    EXPECT_EQ(r.out, "Brevano 2.1\nArchive file needs more memory to decompress than allowed: nothing was listed.\n");
    EXPECT_EQ(r.err, "kbrv20: cannot decompress 'wide.tar.zst': it needs more memory than allowed (256 MiB, the "
                     "limit is 128 MiB; --memory-limit raises it)\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(tmp.path() / "out.html"));
    // A limit of 512, above the 256 MiB asked for, lets the same archive be listed with status 0.
    r = run({"--memory-limit=512", "-s", "list", "-o", "out.html", "wide.tar.zst"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(tmp.path() / "out.html"));
}

// Without a template the program prints the settings file name as its report and writes no
// listing.
TEST_F(CommandLine, MissingTemplatePrintsTheSettingsPath) {
    // without the key "format" the template path is the data folder itself
    settings("");
    program_result r = run({"settings.txt"});
    EXPECT_EQ(r.out, "Brevano 2.1\nsettings.txt\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(tmp.path() / "out.html"));
}

TEST_F(CommandLine, ATemplateMissingFromTheDataFolderIsNamedOnStandardError) {
    // from another folder the data folder beside the program wins, which
    // has no list.txt
    fs::create_directories(tmp.path() / "elsewhere");
    program_result r = run_program(BREVANO_PROGRAM, {tmp / "settings.txt"}, tmp / "elsewhere");
    EXPECT_EQ(r.out, "Brevano 2.1\n" + (tmp / "settings.txt") + "\n");
    // named as the system writes paths
    const fs::path template_path = (fs::path(BREVANO_DIST_DIR) / "kkdata" / "list.txt").make_preferred();
    std::string named = "\nkbrv20: cannot open template '" + template_path.string() +
                        "': No such file or directory\n";
    // Only the end of standard error is compared; std::min keeps the start of substr in range when
    // the error is shorter than the expected text.
    EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), named.size())), named);
    EXPECT_EQ(r.status, 1);
}

// The program runs only under the name kbrv20, in any case, alone or with .exe; under another name
// it still exits 0 but prints nothing.
TEST_F(CommandLine, ProgramNameDecidesWhetherItRuns) {
    struct sample {
        const char* name;
        bool runs;
    } samples[] = {{"kbrv20", true}, {"KBRV20.EXE", true}, {"Kbrv20.exe", true},
                   {"listing", false}, {"kbrv20.bin", false}};
    // The copies run from tmp, so the libraries that program_libraries() lists are copied there
    // first.
    for (const std::string& library : program_libraries())
        fs::copy_file(fs::path(BREVANO_DIST_DIR) / library, tmp.path() / library);
    for (const sample& s : samples) {
        fs::copy_file(BREVANO_PROGRAM, tmp.path() / s.name, fs::copy_options::overwrite_existing);
        program_result r = run_program(tmp / s.name, {"settings.txt"}, tmp.path().string());
        EXPECT_EQ(r.status, 0) << s.name;
        EXPECT_EQ(r.out, s.runs ? "Brevano 2.1\nBuild is successful.\n" : "") << s.name;
        fs::remove(tmp.path() / s.name);
    }
}

}  // namespace
}  // namespace brevano::test
