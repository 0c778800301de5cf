// An installation that setup.exe /S made, read back from inside Windows:
// the registry values through the registry functions, every file, and the
// shell links through IShellLink. Run by the installation test of the test
// list (setup/win32/install_and_remove.sh), which names the
// destination in BREVANO_INSTALLED; without it there is nothing to read.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>

#include "core/kkhash.h"
#include "core/kkval.h"
#include "platform/environment.h"
#include "shell/registry.h"
#include "shell/shell.h"
#include "shell/special_folders.h"
#include "setup/install_texts.h"
#include "setup/system_install.h"

namespace brevano::test {
namespace {

using namespace setup_text;

std::string text(const kkval& v) { return std::string(v.text(), static_cast<std::size_t>(v.length())); }

// The values of a key read through the registry functions; "<missing>" for
// one the key lacks.
kkhash read_key(const char* key, std::initializer_list<const char*> names) {
    kkhash values;
    for (const char* name : names) values.set(name, "<missing>");
    EXPECT_TRUE(reg_read_values(registry_root::local_machine, key, values)) << key;
    return values;
}

std::string value(const kkhash& values, const char* name) {
    kkval v;
    values.get(name, v);
    return text(v);
}

TEST(installed_under_wine, registry_files_and_shortcuts) {
    // in UTF-8 whatever its characters
    const std::string dest = environment_value("BREVANO_INSTALLED");
    if (dest.empty()) GTEST_SKIP() << "run by the installation test only";

    kkhash product = read_key(product_key, {inst_dir, icon_dir, desktop_icon});
    EXPECT_EQ(value(product, inst_dir), dest);
    kkval programs("");
    ASSERT_TRUE(programs_folder(programs));
    const std::string group = text(programs) + "\\KOVA Brevano";
    EXPECT_EQ(value(product, icon_dir), group);
    EXPECT_EQ(value(product, desktop_icon), "<missing>");  // not asked for by /S
    kkhash uninstall = read_key(uninstall_key, {"DisplayName", "UninstallString"});
    EXPECT_EQ(value(uninstall, "DisplayName"), "Brevano 2.1");
    EXPECT_EQ(value(uninstall, "UninstallString"), dest + "remove.exe");

    system_install system;
    for (const char* name : {"kbrv20.exe", "remove.exe", "kk_qv_regex.dll", "kk_zlib.dll", "readme.txt", "license.txt",
                             "help.html", "htmlist.gif", "filter.txt", "kkdata\\styles.txt", "images\\folder.svg",
                             "help\\install.html"}) {
        std::uint64_t size = 0;
        EXPECT_TRUE(system.file_size(dest + name, size)) << name;
        EXPECT_GT(size, 0u) << name;
    }
    std::uint64_t size = 0;
    EXPECT_FALSE(system.file_size(dest + "setup.exe", size));

    struct link {
        const char* name;
        std::string target, icon, folder;
    } links[] = {
        {program_link, dest + "kbrv20.exe", dest + "kbrv20.exe", dest},
        {help_link, dest + "help.html", "", ""},
        {uninstall_link, dest + "remove.exe", dest + "remove.exe", ""},
    };
    for (const link& l : links) {
        shortcut read;
        ASSERT_TRUE(read_shortcut((group + "\\" + l.name).c_str(), read)) << l.name;
        EXPECT_EQ(text(read.target), l.target) << l.name;
        EXPECT_EQ(text(read.arguments), "") << l.name;
        EXPECT_EQ(text(read.icon_file), l.icon) << l.name;
        EXPECT_EQ(read.icon_index, 0) << l.name;
        // made with 5 (shown); a shell link keeps only normal, maximised or
        // minimised, and 5 is normal
        EXPECT_EQ(read.show_command, 1) << l.name;
        EXPECT_EQ(text(read.working_folder), l.folder) << l.name;
        std::printf("%s: target %s, arguments \"%s\", icon %s,%d, show %d, folder %s\n", l.name, read.target.text(),
                    read.arguments.text(), read.icon_file.text(), read.icon_index, read.show_command,
                    read.working_folder.text());
    }
}

}  // namespace
}  // namespace brevano::test
