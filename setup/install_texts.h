#pragma once

// The installer's and the uninstaller's own names and texts.

namespace brevano::setup_text {

// Where setup records the installation, and the entry of the system's list of
// programs that can be removed.
constexpr const char* product_key = "Software\\KOVA\\BRV2";
constexpr const char* maker_key = "Software\\KOVA";
constexpr const char* uninstall_key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\kbrv2";
// Values of product_key: the destination (ending in "\"), the Start-menu
// group, the desktop shortcut; and for the uninstaller the files setup
// copies, relative to the destination, and the folders it created on the
// way to the destination, each list separated by "|" (which no Windows
// file name holds).
constexpr const char* inst_dir = "inst_dir";
constexpr const char* icon_dir = "icon_dir";
constexpr const char* desktop_icon = "desktop_icon";
constexpr const char* installed_files = "installed_files";
constexpr const char* created_folders = "created_folders";
constexpr char list_separator = '|';

constexpr const char* program_file = "kbrv20.exe";
constexpr const char* setup_file = "setup.exe";
constexpr const char* remove_file = "remove.exe";
constexpr const char* group_name = "KOVA Brevano";
constexpr const char* program_link = "KOVA Brevano.lnk";
constexpr const char* help_link = "Help.lnk";
constexpr const char* uninstall_link = "Uninstall.lnk";
constexpr const char* default_folder = "\\KOVA\\BRV2";
constexpr const char* browse_folder = "BRV2";

constexpr const char* program_running =
    "Before installation you need to close running\r\n";  // followed by the product title
constexpr const char* distribution_incomplete =
    "The distribution is incomplete.\n\nDo not run setup inside ZIP file.\nUnpack it first.\n\nTerminating.";
constexpr const char* file_error = "File error";
constexpr const char* registry_unreadable =
    "Setup can't read system registry.The probable reason is either you don't have enough rights or registry is "
    "corrupt.";
constexpr const char* previous_version =
    "Previous version of software is detected. It is highly recommended that you install current version to the "
    "same directory.";
constexpr const char* drive_unknown =
    "There is a problem in getting the drive information. Please select another drive for installation.";
constexpr const char* disk_full = "Not enough free space on the drive. Please select another drive for installation.";
constexpr const char* folder_failed =
    "Destination folder can not be created. Please select another directory for installation.";
constexpr const char* registry_unwritable =
    "Setup can't write to system registry. The probable reason is either you don't have enough rights or registry "
    "is corrupt.";
constexpr const char* copy_failed = "Setup can't copy files.";
constexpr const char* link_failed = "Setup can't create Start menu link.";

// The uninstaller.
constexpr const char* remove_question = "Do you want to remove ";  // + title + remove_question_end
constexpr const char* remove_question_end = " and all of its components?";
constexpr const char* not_installed = " is not installed on this computer.";  // after the title
constexpr const char* removed = " was removed from your computer.";       // after the title
constexpr const char* removed_at_restart =
    " was removed from your computer. The uninstaller itself and its folder go when Windows next starts.";
constexpr const char* remove_failed = "Some files could not be removed:";  // then one line per path

}  // namespace brevano::setup_text
