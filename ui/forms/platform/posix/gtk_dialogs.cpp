// Message boxes and the file chooser over GTK's own dialogs. The windows
// write folders with "\", translated here.

#include <algorithm>

#include "ui/forms/platform/posix/gtk_toolkit.h"

namespace brevano::forms {

namespace {

// Takes the path by value and turns every backslash into a forward slash.
std::string with_slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

GtkMessageType message_type_of(box_icon icon) {
    switch (icon) {
    case box_icon::warning:
    case box_icon::exclamation:
        return GTK_MESSAGE_WARNING;
    case box_icon::error:
        return GTK_MESSAGE_ERROR;
    case box_icon::information:
        return GTK_MESSAGE_INFO;
    case box_icon::none:
        break;
    }
    return GTK_MESSAGE_OTHER;
}

// Makes one GtkFileFilter per request entry, in order, so a filter's position in made plus one is
// its filter_index.
void add_filters(GtkFileChooser* chooser, const file_dialog_request& request, std::vector<GtkFileFilter*>& made) {
    for (const file_filter& entry : request.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, entry.label.c_str());
        const std::string& patterns = entry.patterns;
        std::size_t start = 0;
        // Using <= reads the piece after the last ';'. For "*.txt;*.log" the pieces are "*.txt"
        // (end 5) and "*.log" (end 11). Empty pieces from ";;" or a trailing ';' are skipped
        // below.
        while (start <= patterns.size()) {
            std::size_t end = std::min(patterns.find(';', start), patterns.size());
            std::string pattern = patterns.substr(start, end - start);
            // "*.*" means every file, with or without a dot
            if (pattern == "*.*") pattern = "*";
            if (!pattern.empty()) gtk_file_filter_add_pattern(filter, pattern.c_str());
            start = end + 1;
        }
        gtk_file_chooser_add_filter(chooser, filter);
        made.push_back(filter);
    }
    // filter_index counts from 1. Zero or an index past the filters leaves GTK's own choice.
    int index = request.filter_index - 1;
    if (index >= 0 && index < static_cast<int>(made.size())) gtk_file_chooser_set_filter(chooser, made[index]);
}

// A null filename gives an empty path.
std::string chosen_path(GtkFileChooser* chooser) {
    gchar* name = gtk_file_chooser_get_filename(chooser);
    std::string path = name ? name : "";
    g_free(name);
    return path;
}

}  // namespace

// Walks up to the top form, or uses the main form when there is no owner. It gives no parent
// window when that form is not visible.
GtkWindow* gtk_toolkit::window_for(handle owner) const {
    native_control* form = owner;
    while (form && form->parent) form = form->parent;
    if (!form) form = main_form_;
    return form && gtk_widget_get_visible(form->widget) ? GTK_WINDOW(form->widget) : nullptr;
}

modal_result gtk_toolkit::message_box(handle owner, const std::string& text, const std::string& caption,
                                      box_icon icon, box_buttons buttons) {
    auto flags = static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT);
    // Passing text through "%s" keeps any '%' in it from being read as a format.
    GtkWidget* box = gtk_message_dialog_new(window_for(owner), flags,
                                            message_type_of(icon),
                                            buttons == box_buttons::ok_cancel ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK,
                                            "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
    const gint answer = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    // With only an OK button, every way of closing the box answers ok. With OK and Cancel, only
    // the OK response does.
    return answer == GTK_RESPONSE_OK || buttons == box_buttons::ok ? modal_result::ok : modal_result::cancel;
}

bool gtk_toolkit::run_file_dialog(file_dialog_request& request) {
    GtkFileChooserAction action = request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(request.title.c_str(), window_for(request.owner), action,
                                                    "_Cancel", GTK_RESPONSE_CANCEL,
                                                    request.save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, request.options.overwrite_prompt);
    std::vector<GtkFileFilter*> filters;
    add_filters(chooser, request, filters);

    // A folder in initial_name replaces initial_dir only when initial_dir is empty or the name is
    // absolute. Name "/tmp/a.txt" with dir "/home" opens /tmp with name "a.txt", while "sub/a.txt"
    // keeps /home.
    std::string name = with_slashes(request.initial_name);
    std::string folder = with_slashes(request.initial_dir);
    std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        if (folder.empty() || name.front() == '/') folder = name.substr(0, slash);
        name.erase(0, slash + 1);
    }
    if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    // Only save dialogs get the name; open dialogs start from the folder alone.
    if (request.save && !name.empty()) gtk_file_chooser_set_current_name(chooser, name.c_str());

    bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
    if (confirmed) {
        request.path = chosen_path(chooser);
        // base is where the file name starts. "/tmp/report" with default_ext "csv" becomes
        // "/tmp/report.csv", and name_offset is 5.
        std::size_t cut = request.path.rfind('/');
        std::size_t base = cut == std::string::npos ? 0 : cut + 1;
        // a name typed without a type gets the dialog's, as the Windows dialog does
        if (request.save && !request.default_ext.empty() && request.path.find('.', base) == std::string::npos)
            request.path += "." + request.default_ext;
        request.name_offset = static_cast<int>(base);
        GtkFileFilter* used = gtk_file_chooser_get_filter(chooser);
        // A filter that is not one of those made here leaves filter_index as it was.
        auto found = std::find(filters.begin(), filters.end(), used);
        if (found != filters.end()) request.filter_index = static_cast<int>(found - filters.begin()) + 1;
        // An accepted dialog that yields no local filename still answers false.
        confirmed = !request.path.empty();
    }
    gtk_widget_destroy(dialog);
    return confirmed;
}

bool gtk_toolkit::run_folder_dialog(folder_dialog_request& request) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(request.title.c_str(), window_for(request.owner),
                                                    GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    std::string folder = with_slashes(request.initial_dir);
    if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
    if (confirmed) request.path = chosen_path(chooser);
    gtk_widget_destroy(dialog);
    // As with files, an empty chosen path counts as cancelled.
    return confirmed && !request.path.empty();
}

}  // namespace brevano::forms
