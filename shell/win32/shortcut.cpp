/*
 * Saves and reads Windows shell links through COM. shell_link gets COM for the thread, a link
 * object and its file interface in its constructor, and releases them in reverse order in its
 * destructor, so each call works within one such object. ready() must be true before link() or
 * file() is used. create_shortcut sets the fields and saves; read_shortcut loads, then copies each
 * field it can get into a reset shortcut.
 */
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "platform/win32/wide_text.h"
#include "shell/shell.h"

namespace brevano {
namespace {

// COM for this thread during one call, with the shell link object and its
// file interface.
class shell_link {
public:
    shell_link() {
        const HRESULT init = CoInitialize(nullptr);
        // CoInitialize also succeeds, with S_FALSE, when COM is already initialised on the thread,
        // and that call too must be balanced by CoUninitialize.
        initialised_ = SUCCEEDED(init);
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                       reinterpret_cast<void**>(&link_))))
            link_->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file_));
    }
    ~shell_link() {
        if (file_) file_->Release();
        if (link_) link_->Release();
        if (initialised_) CoUninitialize();
    }
    // A copy would release the interfaces and uninitialise COM twice.
    shell_link(const shell_link&) = delete;
    shell_link& operator=(const shell_link&) = delete;

    bool ready() const { return link_ && file_; }
    IShellLinkW* link() const { return link_; }
    IPersistFile* file() const { return file_; }

private:
    bool initialised_ = false;
    IShellLinkW* link_ = nullptr;
    IPersistFile* file_ = nullptr;
};

std::wstring wide(const kkval& text) {
    // Built from the value's length rather than its text up to a NUL.
    return win32::to_wide(std::string(text.text(), static_cast<std::size_t>(text.length())));
}

}  // namespace

bool create_shortcut(const kkval& path, const kkval& target, const kkval& arguments, const kkval& icon_file,
                     const kkval& icon_index, const kkval& show_command, const kkval& working_folder) {
    shell_link shortcut;
    if (!shortcut.ready()) return false;
    IShellLinkW* link = shortcut.link();
    link->SetPath(wide(target).c_str());
    if (arguments.length() > 0) link->SetArguments(wide(arguments).c_str());
    link->SetIconLocation(wide(icon_file).c_str(), static_cast<int>(icon_index.as_int()));
    link->SetShowCmd(static_cast<int>(show_command.as_int()));
    if (working_folder.length() > 0) link->SetWorkingDirectory(wide(working_folder).c_str());
    return SUCCEEDED(shortcut.file()->Save(wide(path).c_str(), TRUE));
}

bool read_shortcut(const kkval& path, shortcut& out) {
    shell_link shortcut;
    if (!shortcut.ready() || FAILED(shortcut.file()->Load(wide(path).c_str(), STGM_READ))) return false;
    IShellLinkW* link = shortcut.link();
    // Reset first, so that a field that cannot be got keeps its default, such as show_command 1.
    out = brevano::shortcut();
    // One buffer serves every field; the path calls use only MAX_PATH of it.
    wchar_t text[INFOTIPSIZE];
    const auto utf8 = [&] { return kkval(win32::to_utf8(text).c_str()); };
    // SLGP_RAWPATH answers the path as stored, with environment references unexpanded.
    if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) out.target = utf8();
    if (SUCCEEDED(link->GetArguments(text, INFOTIPSIZE))) out.arguments = utf8();
    int index = 0;
    if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &index))) {
        out.icon_file = utf8();
        out.icon_index = index;
    }
    int show = 0;
    if (SUCCEEDED(link->GetShowCmd(&show))) out.show_command = show;
    if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) out.working_folder = utf8();
    return true;
}

}  // namespace brevano
