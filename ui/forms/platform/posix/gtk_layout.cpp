// Packing the controls of a form into GTK boxes. The windows place each
// control by pixels for a 13-pixel font; GTK's fonts and widgets are larger,
// so the controls of a container are grouped into rows by their top edge and
// each row into a horizontal box. A control asks for at least its width; the
// widest entry of a row takes what is left; indents and wide gaps stay as
// margins. Spacing follows GNOME's: 6 pixels between related controls, 12
// around groups.

#include <algorithm>
#include <cstdlib>

#include "ui/forms/platform/posix/gtk_toolkit.h"

namespace brevano::forms {

namespace {

constexpr int same_row = 8;       // pixels of top edge within which controls share a row
constexpr int gap_spacing = 6;    // between the controls of a row
constexpr int group_spacing = 12;  // between groups, and around a group's contents

bool is_container(const native_control* c) {
    return c->what == kind::group_box || c->what == kind::tab_control ||
           (c->what == kind::panel && c->children_box != nullptr);
}

// Takes the whole width of its container when alone in a row.
bool fills_row(const native_control* c) {
    return c->what == kind::group_box || c->what == kind::tab_control || c->what == kind::memo ||
           c->what == kind::progress_bar || (c->what == kind::panel && c->children_box && !GTK_IS_FIXED(c->outer));
}

bool stretches(const native_control* c) {
    return c->what == kind::edit || c->what == kind::combo_box || c->what == kind::memo;
}

void set_margins(GtkWidget* w, int start, int end, int top, int bottom) {
    gtk_widget_set_margin_start(w, start);
    gtk_widget_set_margin_end(w, end);
    gtk_widget_set_margin_top(w, top);
    gtk_widget_set_margin_bottom(w, bottom);
}

// Takes a control out of the box it was packed in, keeping the widget.
void unpack(native_control* c) {
    if (GtkWidget* holder = gtk_widget_get_parent(c->outer)) gtk_container_remove(GTK_CONTAINER(holder), c->outer);
}

using row = std::vector<native_control*>;

std::vector<row> rows_of(std::vector<native_control*> children) {
    std::stable_sort(children.begin(), children.end(), [](const native_control* a, const native_control* b) {
        return a->box.top < b->box.top;
    });
    std::vector<row> rows;
    for (native_control* c : children) {
        if (rows.empty() || c->box.top > rows.back().front()->box.top + same_row) rows.emplace_back();
        rows.back().push_back(c);
    }
    for (row& r : rows)
        std::stable_sort(r.begin(), r.end(),
                         [](const native_control* a, const native_control* b) { return a->box.left < b->box.left; });
    return rows;
}

// The row's widest entry or list, if it is wide enough to be the one that grows.
native_control* grower_of(const row& r) {
    native_control* widest = nullptr;
    for (native_control* c : r)
        if (stretches(c) && (!widest || c->box.width > widest->box.width)) widest = c;
    return widest && widest->box.width >= 300 ? widest : nullptr;
}

GtkWidget* pack_row(const row& r, int base_left, int container_width) {
    GtkWidget* line = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, gap_spacing);
    native_control* grower = grower_of(r);
    int right = -1;
    for (native_control* c : r) {
        unpack(c);
        if (c->what != kind::speed_button || !c->text.empty()) {
            if (!GTK_IS_FIXED(c->outer)) gtk_widget_set_size_request(c->outer, c->box.width, -1);
        }
        gtk_widget_set_valign(c->outer, GTK_ALIGN_CENTER);
        int margin = right < 0 ? c->box.left - base_left : c->box.left - right - gap_spacing;
        gtk_widget_set_margin_start(c->outer, std::clamp(margin, 0, 2 * group_spacing));
        right = c->box.left + c->box.width;
        gtk_box_pack_start(GTK_BOX(line), c->outer, c == grower, c == grower, 0);
    }
    // a lone button in the middle of its form stays in the middle; one at the right edge stays there
    if (r.size() == 1 && container_width > 0) {
        const bounds& b = r.front()->box;
        if (std::abs(b.left + b.width / 2 - container_width / 2) < group_spacing && b.left > 2 * group_spacing)
            gtk_widget_set_halign(r.front()->outer, GTK_ALIGN_CENTER);
        else if (b.left + b.width >= container_width - 2 * group_spacing && b.left > container_width / 2)
            gtk_widget_set_halign(r.front()->outer, GTK_ALIGN_END);
        if (gtk_widget_get_halign(r.front()->outer) != GTK_ALIGN_FILL) {
            gtk_widget_set_margin_start(r.front()->outer, 0);
            gtk_widget_set_hexpand(r.front()->outer, TRUE);
            gtk_box_set_child_packing(GTK_BOX(line), r.front()->outer, TRUE, TRUE, 0, GTK_PACK_START);
        }
    }
    gtk_widget_show(line);
    return line;
}

}  // namespace

void gtk_toolkit::lay_out(native_control& container) {
    container.laid_out = true;
    std::vector<native_control*> children;
    for (native_control* c : container.children)
        if (c->what != kind::menu_bar && c->what != kind::menu_item) children.push_back(c);

    if (container.what == kind::tab_control) {
        // the panels made inside a tab control are its pages, in the order of the tabs
        for (std::size_t k = 0; k < children.size() && k < container.pages.size(); ++k) {
            unpack(children[k]);
            gtk_box_pack_start(GTK_BOX(container.pages[k]), children[k]->outer, TRUE, TRUE, 0);
        }
    } else if (GTK_IS_FIXED(container.children_box)) {
        for (native_control* c : children) {
            unpack(c);
            gtk_fixed_put(GTK_FIXED(container.children_box), c->outer, c->box.left, c->box.top);
            gtk_widget_set_size_request(c->outer, c->box.width, c->box.height);
        }
    } else if (container.children_box) {
        GtkBox* rows = GTK_BOX(container.children_box);
        for (native_control* c : children) unpack(c);
        // the row boxes of an earlier layout; the menu bar stays
        GList* old = gtk_container_get_children(GTK_CONTAINER(rows));
        for (GList* it = old; it; it = it->next)
            if (!GTK_IS_MENU_BAR(it->data)) gtk_widget_destroy(GTK_WIDGET(it->data));
        g_list_free(old);

        bool has_menu = std::any_of(container.children.begin(), container.children.end(),
                                    [](const native_control* c) { return c->what == kind::menu_bar; });
        bool page = container.parent && container.parent->what == kind::tab_control;
        int around = 0;
        int spacing = gap_spacing;
        if (container.what == kind::group_box) {
            set_margins(container.children_box, group_spacing, group_spacing, gap_spacing, group_spacing);
        } else if (page || (container.what == kind::form && !has_menu)) {
            around = group_spacing;
            spacing = group_spacing;
        } else if (container.what == kind::panel && container.outer != container.children_box) {
            around = children.size() > 0 && children.front()->what == kind::speed_button ? gap_spacing : group_spacing;
        }
        if (around) set_margins(container.children_box, around, around, around, around);
        gtk_box_set_spacing(rows, spacing);

        int base_left = children.empty() ? 0 : children.front()->box.left;
        for (native_control* c : children) base_left = std::min(base_left, c->box.left);
        int width = container.box.width;
        for (const row& r : rows_of(children)) {
            bool grows = std::any_of(r.begin(), r.end(), [](const native_control* c) {
                return c->what == kind::tab_control || c->what == kind::memo;
            });
            if (r.size() == 1 && fills_row(r.front())) {
                gtk_box_pack_start(rows, r.front()->outer, grows, TRUE, 0);
            } else {
                gtk_box_pack_start(rows, pack_row(r, base_left, width), grows, TRUE, 0);
            }
        }
    }

    for (native_control* c : children) {
        if (c->children_box && !c->laid_out && is_container(c)) lay_out(*c);
        if (c->look & style::default_button && c->what == kind::push_button) {
            gtk_widget_set_can_default(c->widget, TRUE);
            gtk_widget_grab_default(c->widget);
        }
    }
}

}  // namespace brevano::forms
