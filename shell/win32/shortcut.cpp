#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "shell/shell.h"

namespace brevano {
namespace {

// COM for this thread during one call, with the shell link object and its
// file interface.
class shell_link {
public:
    shell_link() {
        const HRESULT init = CoInitialize(nullptr);
        initialised_ = SUCCEEDED(init);
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                       reinterpret_cast<void**>(&link_))))
            link_->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file_));
    }
    ~shell_link() {
        if (file_) file_->Release();
        if (link_) link_->Release();
        if (initialised_) CoUninitialize();
    }
    shell_link(const shell_link&) = delete;
    shell_link& operator=(const shell_link&) = delete;

    bool ready() const { return link_ && file_; }
    IShellLinkA* link() const { return link_; }
    IPersistFile* file() const { return file_; }

private:
    bool initialised_ = false;
    IShellLinkA* link_ = nullptr;
    IPersistFile* file_ = nullptr;
};

// The path in UTF-16, as the file interface takes it; false when it does
// not fit the shell's path length or cannot be converted.
bool wide_path(const kkval& path, WCHAR (&out)[MAX_PATH]) {
    return MultiByteToWideChar(CP_ACP, 0, path.text(), -1, out, MAX_PATH) > 0;
}

}  // namespace

bool create_shortcut(const kkval& path, const kkval& target, const kkval& arguments, const kkval& icon_file,
                     const kkval& icon_index, const kkval& show_command, const kkval& working_folder) {
    shell_link shortcut;
    if (!shortcut.ready()) return false;
    IShellLinkA* link = shortcut.link();
    link->SetPath(target.text());
    if (arguments.length() > 0) link->SetArguments(arguments.text());
    link->SetIconLocation(icon_file.text(), static_cast<int>(icon_index.as_int()));
    link->SetShowCmd(static_cast<int>(show_command.as_int()));
    if (working_folder.length() > 0) link->SetWorkingDirectory(working_folder.text());
    WCHAR file_name[MAX_PATH];
    return wide_path(path, file_name) && SUCCEEDED(shortcut.file()->Save(file_name, TRUE));
}

bool read_shortcut(const kkval& path, shortcut& out) {
    shell_link shortcut;
    WCHAR file_name[MAX_PATH];
    if (!shortcut.ready() || !wide_path(path, file_name) || FAILED(shortcut.file()->Load(file_name, STGM_READ)))
        return false;
    IShellLinkA* link = shortcut.link();
    out = brevano::shortcut();
    char text[INFOTIPSIZE];
    if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) out.target = text;
    if (SUCCEEDED(link->GetArguments(text, INFOTIPSIZE))) out.arguments = text;
    int index = 0;
    if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &index))) {
        out.icon_file = text;
        out.icon_index = index;
    }
    int show = 0;
    if (SUCCEEDED(link->GetShowCmd(&show))) out.show_command = show;
    if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) out.working_folder = text;
    return true;
}

}  // namespace brevano
