/*
 * Puts the forms toolkit on Win32 windows, common controls and menus. create makes one
 * win32_control per request, owned by controls_, uses its address as the handle and stores it as a
 * window property that control_at reads back. Window procedures reach the toolkit only through
 * the_toolkit: commands, notifications, closing and help go through access into command and
 * dispatch, which run the handlers set by on. Menu items have no window and are found by command
 * id in by_command_. pump serves the program's loop and each modal form's nested loop.
 */
#include "ui/forms/platform/win32/win32_toolkit.h"

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"

#include "ui/forms/platform/win32/win32_shapes.h"

namespace brevano::forms {

// The toolkit's record of one control: its window, or for a menu item its
// command id in the menu that holds it.
struct win32_control {
    forms::kind what = kind::panel;
    win32_control* parent = nullptr;
    win32_control* form = nullptr;  // the top-level window it sits in
    std::string name;
    std::string text;      // menu items and tool tips keep their texts here
    std::string shortcut;
    std::string hint;
    std::uint32_t look = 0;
    int group = 0;
    HWND hwnd = nullptr;
    HMENU menu = nullptr;        // a menu bar, or the drop-down of a menu item
    HMENU owner_menu = nullptr;  // the menu holding a menu item
    // Menu items: their command id, from next_command_; child windows draw their control id from
    // the same counter, but it is not stored here.
    UINT id = 0;
    bool enabled = true;  // menu items
    HWND tooltip = nullptr;  // forms: the tool tip window of their buttons
    HFONT font = nullptr;    // forms: the font of their controls
    HFONT link_font = nullptr;
    // Set while show_modal pumps for this form; closing then ends that loop instead of running the
    // close handler.
    bool modal = false;
    // What end_modal or close left; none keeps show_modal's loop running.
    modal_result result = modal_result::none;
    // Run by dispatch; destroy clears them for every control of the destroyed form.
    std::map<event, std::function<void()>> handlers;
};

namespace {

using win32::to_utf8;
using win32::to_wide;

// The text of a window, which the system keeps in UTF-16.
std::string window_text(HWND w) {
    const int n = GetWindowTextLengthW(w);
    if (n <= 0) return {};
    // One more unit for the terminating NUL that GetWindowTextW writes; got may come back shorter
    // than n, so only got units are converted.
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(w, &text[0], n + 1);
    return to_utf8(text.data(), static_cast<std::size_t>(std::max(got, 0)));
}

// A group box's caption runs along its top edge and is cut where the frame
// ends: a caption wider than that (with the form's font as the system draws
// it) gets the same font narrowed to fit, the same height.
HFONT caption_font(HWND box, HFONT font, int box_width) {
    const int room = box_width - 16;  // the frame's corners and the caption's margins
    const std::wstring caption = to_wide(window_text(box));
    // With no caption, or no room at all, the form's font stays as it is.
    if (caption.empty() || room <= 0) return font;
    HDC dc = GetDC(box);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    TEXTMETRICW metrics{};
    bool measured = GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent) &&
                    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    if (!measured || extent.cx <= room) return font;
    LOGFONTW narrowed{};
    if (!GetObjectW(font, sizeof narrowed, &narrowed)) return font;
    // The average character width scaled by room over the measured width: a caption measured at
    // 200 pixels in 150 pixels of room, with an 8-pixel average width, gives 8 * 150 / 200 = 6; at
    // least 1, because 0 would ask for the font's default width.
    narrowed.lfWidth = std::max<LONG>(1, metrics.tmAveCharWidth * room / extent.cx);
    // The new font belongs to the caller; create keeps it in the control's font field, which the
    // destructor deletes.
    HFONT fitted = CreateFontIndirectW(&narrowed);
    return fitted ? fitted : font;
}

// The window property under which each window made by create keeps its win32_control.
const wchar_t* const control_property = L"brevano.control";
// The window class of panels, painted by paint_panel through container_proc.
const wchar_t* const panel_class = L"BrevanoPanel";
// The class of the message-only window that receives posted_work.
const wchar_t* const post_class = L"BrevanoPost";
// The message post sends to the message-only window to run the queued work.
constexpr UINT posted_work = WM_APP + 1;

// The last toolkit constructed; its destructor clears this only if no later toolkit took its
// place.
win32_toolkit* the_toolkit = nullptr;  // the window procedures' way back

// Null for a null window, or for a window whose property was never set.
win32_control* control_at(HWND w) { return w ? static_cast<win32_control*>(GetPropW(w, control_property)) : nullptr; }

// Menu bars and menu items are the only records without a window of their own.
bool is_window_kind(const win32_control* c) {
    return c && c->what != kind::menu_bar && c->what != kind::menu_item;
}

// "Ctrl+M", "F1" as an accelerator entry; false for a text it cannot read.
bool accelerator_of(const std::string& shortcut, ACCEL& out) {
    out = ACCEL{};
    out.fVirt = FVIRTKEY;
    std::string key = shortcut;
    // Each prefix is tried once, in the order Ctrl, Shift, Alt, so they must come in that order:
    // "Ctrl+Shift+F5" gives FCONTROL | FSHIFT with "F5" left as the key.
    for (const char* modifier : {"Ctrl+", "Shift+", "Alt+"}) {
        if (key.rfind(modifier, 0) == 0) {
            out.fVirt |= modifier[0] == 'C' ? FCONTROL : modifier[0] == 'S' ? FSHIFT : FALT;
            key.erase(0, std::string(modifier).size());
        }
    }
    // A single letter or digit is its own virtual-key code once upper-cased: "Ctrl+m" gives 'M'.
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
        out.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(key[0])));
        return true;
    }
    if (key.size() >= 2 && key[0] == 'F') {
        // atoi reads the digits after the F: "F12" gives 12 and VK_F1 + 11, which is VK_F12; "Fx"
        // gives 0 and is refused.
        int n = std::atoi(key.c_str() + 1);
        if (n >= 1 && n <= 24) {
            out.key = static_cast<WORD>(VK_F1 + n - 1);
            return true;
        }
    }
    return false;
}

}  // namespace

// What the window procedures reach of the toolkit.
struct win32_toolkit::access {
    static void command(HWND w, WPARAM wp, LPARAM lp) {
        // The notification code is the high word of wParam and the id the low word; lParam is the
        // child window, null for menus and accelerators.
        if (the_toolkit) the_toolkit->command(w, HIWORD(wp), reinterpret_cast<void*>(lp), LOWORD(wp));
    }
    static void notify(const NMHDR* n) {
        win32_control* c = control_at(n->hwndFrom);
        // Only a tab control's change of page reaches a handler here; every other notification is
        // passed over.
        if (the_toolkit && c && c->what == kind::tab_control && n->code == static_cast<UINT>(TCN_SELCHANGE))
            the_toolkit->dispatch(c, event::change);
    }
    static bool help(const HELPINFO* info) {
        if (!the_toolkit || !the_toolkit->help_handler_) return false;
        bool call_help = true;
        // The help context id of the window is passed with HELP_CONTEXT; a true answer tells
        // container_proc the request was handled.
        return the_toolkit->help_handler_(HELP_CONTEXT, static_cast<int>(info->dwContextId), call_help);
    }
    static void closing(win32_control* form) {
        if (!the_toolkit || !form) return;
        // A modeless form with a close handler leaves closing to that handler; a modal form, or
        // one without a handler, goes to close, which ends the modal loop, destroys the main form
        // or hides any other.
        if (!form->modal && form->handlers.count(event::close))
            the_toolkit->dispatch(form, event::close);
        else
            the_toolkit->close(reinterpret_cast<handle>(form));
    }
    static void destroyed(win32_control* form) {
        // Destroying the main form ends the program: quit_ is set and WM_QUIT is posted, so the
        // waiting pump returns false.
        if (the_toolkit && form == the_toolkit->main_form_) {
            the_toolkit->quit_ = true;
            PostQuitMessage(0);
        }
    }
    static void run_posted() {
        if (!the_toolkit) return;
        std::vector<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> hold(the_toolkit->posted_lock_);
            // The queue is swapped out under the lock and run outside it, so work that posts more
            // work does not block on the lock; the new work waits for its own posted_work message.
            work.swap(the_toolkit->posted_);
        }
        for (auto& w : work) w();
    }
    static void tick(UINT_PTR id) {
        if (!the_toolkit) return;
        auto found = the_toolkit->timers_.find(id);
        if (found == the_toolkit->timers_.end()) return;
        // The tick is copied before it runs, so a stop_timer inside it, which erases the entry,
        // does not destroy the function while it is running.
        std::function<void()> tick = found->second;
        tick();
    }
};

namespace {

// Colours and messages that every container (form, panel, group box) handles
// alike; false when the message is not one of them.
bool container_message(HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    // Forms, panels, group boxes and tab controls all route their children's commands and
    // notifications through here.
    switch (msg) {
    case WM_COMMAND:
        win32_toolkit::access::command(w, wp, lp);
        result = 0;
        return true;
    case WM_NOTIFY:
        win32_toolkit::access::notify(reinterpret_cast<const NMHDR*>(lp));
        result = 0;
        return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        // labels, buttons and read-only texts sit on the face colour of
        // their panel; links are blue while they work
        win32_control* c = control_at(reinterpret_cast<HWND>(lp));
        HDC dc = reinterpret_cast<HDC>(wp);
        if (c && c->what == kind::label && (c->look & style::link))
            SetTextColor(dc, IsWindowEnabled(c->hwnd) ? RGB(0, 0, 192) : GetSysColor(COLOR_GRAYTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        // The returned brush paints the control's background; system colour brushes are shared and
        // are not deleted.
        result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        return true;
    }
    default:
        return false;
    }
}

void paint_panel(HWND w, const win32_control* c) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT r;
    GetClientRect(w, &r);
    // Highlighted panels fill with the selection colour, every other panel with the face colour.
    FillRect(dc, &r, GetSysColorBrush(c && (c->look & style::highlight) ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    if (c && (c->look & style::lowered_outer)) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    if (c && (c->look & style::lowered)) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    // The raised inner edge is drawn one pixel inside the outer edge, so the two lines do not
    // overlap.
    if (c && (c->look & style::raised_inner)) {
        RECT inner = r;
        InflateRect(&inner, -1, -1);
        DrawEdge(dc, &inner, BDR_RAISEDINNER, BF_RECT);
    }
    if (c && !c->text.empty()) {
        SetBkMode(dc, TRANSPARENT);
        // The form's font when it has one, else the stock GUI font; the old object is put back
        // before EndPaint.
        HGDIOBJ old = SelectObject(dc, c->form && c->form->font ? c->form->font : GetStockObject(DEFAULT_GUI_FONT));
        // A panel's window is created without a caption, so its text is drawn only here, centred
        // on one line.
        DrawTextW(dc, to_wide(c->text).c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
    }
    EndPaint(w, &ps);
}

LRESULT CALLBACK container_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    // The shared messages come first, for forms and panels alike.
    if (container_message(w, msg, wp, lp, result)) return result;
    win32_control* c = control_at(w);
    switch (msg) {
    case WM_PAINT:
        // Only panels are painted here; forms keep the default painting with their class
        // background.
        if (c && c->what == kind::panel) {
            paint_panel(w, c);
            return 0;
        }
        break;
    case WM_CLOSE:
        // The form is not destroyed here: closing decides between the close handler and close.
        if (c && c->what == kind::form) {
            win32_toolkit::access::closing(c);
            return 0;
        }
        break;
    case WM_DESTROY:
        // It then goes on to DefWindowProcW like any other message.
        if (c && c->what == kind::form) win32_toolkit::access::destroyed(c);
        break;
    case WM_HELP:
        // When no help handler takes the request, it goes on to the default procedure.
        if (win32_toolkit::access::help(reinterpret_cast<const HELPINFO*>(lp))) return TRUE;
        break;
    default:
        break;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

// Group boxes and tab controls hold controls too; their own window
// procedures do not pass their children's notifications on.
LRESULT CALLBACK holder_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    LRESULT result = 0;
    if (container_message(w, msg, wp, lp, result)) return result;
    win32_control* c = control_at(w);
    if (msg == WM_ERASEBKGND && c && c->what == kind::group_box) {
        // a group box leaves its inside to its parent, which clips it away
        RECT r;
        GetClientRect(w, &r);
        FillRect(reinterpret_cast<HDC>(wp), &r, GetSysColorBrush(COLOR_BTNFACE));
        // Non-zero tells the system that the background is erased.
        return 1;
    }
    // Every other message goes to the control's own class procedure.
    return DefSubclassProc(w, msg, wp, lp);
}

LRESULT CALLBACK post_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == posted_work) {
        win32_toolkit::access::run_posted();
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

void CALLBACK timer_proc(HWND, UINT, UINT_PTR id, DWORD) { win32_toolkit::access::tick(id); }

void register_class(const wchar_t* name, WNDPROC proc, HICON icon) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // A class already registered in this module is left as it is, so for each name the first
    // registration's procedure and icon hold.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &wc)) return;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A colour index given as a class brush is raised by one, as the system requires.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    wc.hIcon = icon;
    RegisterClassExW(&wc);
}

HICON program_icon() {
    // The icon resource named MAINICON in the program, else the system's application icon.
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    return icon ? icon : LoadIcon(nullptr, IDI_APPLICATION);
}

}  // namespace

win32_toolkit::win32_toolkit() {
    // From here on the window procedures and the timer callback reach this instance.
    the_toolkit = this;
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_TAB_CLASSES |
                                              ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    // OLE is initialised for the shell's folder dialog.
    OleInitialize(nullptr);
    register_class(panel_class, container_proc, nullptr);
    register_class(post_class, post_proc, nullptr);
    // A message-only window: it is never shown and only receives posted_work from post.
    post_window_ = CreateWindowExW(0, post_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
}

win32_toolkit::~win32_toolkit() {
    // The timers were made without a window, so they are killed by id alone.
    for (auto& [id, tick] : timers_) KillTimer(nullptr, id);
    for (auto& c : controls_)
        if (c->what == kind::form && c->hwnd && IsWindow(c->hwnd)) DestroyWindow(c->hwnd);
    if (post_window_) DestroyWindow(static_cast<HWND>(post_window_));
    if (accelerators_) DestroyAcceleratorTable(static_cast<HACCEL>(accelerators_));
    for (auto& c : controls_) {
        if (c->font) DeleteObject(c->font);
        if (c->link_font) DeleteObject(c->link_font);
    }
    OleUninitialize();
    if (the_toolkit == this) the_toolkit = nullptr;
}

// A handle is the record's address, as create returns it.
win32_control* win32_toolkit::record(handle h) const { return reinterpret_cast<win32_control*>(h); }

void* win32_toolkit::window_of(handle h) const {
    win32_control* c = record(h);
    return c ? c->hwnd : nullptr;
}

std::string win32_toolkit::name_of(handle h) const {
    win32_control* c = record(h);
    return c ? c->name : std::string();
}

// Null for a window that has no record.
handle win32_toolkit::control_of(void* w) const { return reinterpret_cast<handle>(control_at(static_cast<HWND>(w))); }

void win32_toolkit::dispatch(win32_control* c, event e) {
    auto found = c->handlers.find(e);
    if (found == c->handlers.end() || !found->second) return;
    std::function<void()> handler = found->second;
    handler();
}

void win32_toolkit::command(void* window, unsigned code, void* child, unsigned id) {
    if (!child && id == IDOK) {
        // Enter in a form presses its default button
        win32_control* form = control_at(static_cast<HWND>(window));
        // The first enabled default push button of that form, in creation order, gets the click;
        // with none, Enter does nothing.
        for (auto& c : controls_)
            if (form && c->form == form && c->what == kind::push_button && (c->look & style::default_button) &&
                IsWindowEnabled(c->hwnd))
                return dispatch(c.get(), event::click);
        return;
    }
    if (!child) {
        // a menu command or its accelerator
        auto found = by_command_.find(id);
        // A disabled item's command is ignored through its enabled flag.
        if (found != by_command_.end() && found->second->enabled) dispatch(found->second, event::click);
        return;
    }
    win32_control* c = control_at(static_cast<HWND>(child));
    if (!c) return;
    switch (c->what) {
    case kind::push_button:
    case kind::check_box:
    // Labels report clicks only when created with SS_NOTIFY, which create gives to links.
    case kind::label:
        if (code == BN_CLICKED) dispatch(c, event::click);
        break;
    case kind::radio_button:
        // Radio buttons are made without the auto style, so here the clicked one is checked and
        // each sibling under the same parent unchecked before the handler runs.
        if (code != BN_CLICKED) break;
        for (auto& other : controls_)
            if (other->parent == c->parent && other->what == kind::radio_button)
                SendMessageW(other->hwnd, BM_SETCHECK, other.get() == c ? BST_CHECKED : BST_UNCHECKED, 0);
        dispatch(c, event::click);
        break;
    case kind::speed_button:
        if (code != BN_CLICKED) break;
        // A grouped speed button checks itself and unchecks the others of its group under the same
        // parent; clicking one already down keeps it down.
        if (c->group != 0) {
            for (auto& other : controls_)
                if (other->parent == c->parent && other->what == kind::speed_button && other->group == c->group)
                    SendMessageW(other->hwnd, BM_SETCHECK, other.get() == c ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        dispatch(c, event::click);
        break;
    case kind::edit:
        if (code == EN_CHANGE) dispatch(c, event::change);
        break;
    case kind::combo_box:
        // Both picking from the list and typing in the edit part count as a change.
        if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) dispatch(c, event::change);
        break;
    default:
        break;
    }
}

handle win32_toolkit::create(const control_request& request) {
    // The record is owned by controls_ before any window exists, so a failed window still leaves a
    // valid handle with a null window.
    auto owned = std::make_unique<win32_control>();
    win32_control* c = owned.get();
    c->what = request.what;
    c->parent = record(request.parent);
    // A control takes its parent's form; a form, and any control made without a parent, is its own
    // form.
    c->form = c->parent ? c->parent->form : c;
    c->name = request.name ? request.name : "";
    c->text = request.text ? request.text : "";
    c->look = request.look;
    c->group = request.group;
    controls_.push_back(std::move(owned));
    HINSTANCE instance = GetModuleHandleW(nullptr);

    if (c->what == kind::form) {
        // Each form gets its own class, named "T" plus its name, with the program icon; forms
        // sharing a name share the first class registered.
        const std::wstring window_class = to_wide("T" + c->name);
        register_class(window_class.c_str(), container_proc, program_icon());
        DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        DWORD ex_style = WS_EX_CONTROLPARENT;
        // A fixed dialog is a popup with a modal frame and no minimise box; any other form is an
        // overlapped window that can be minimised.
        if (c->look & style::fixed_dialog) {
            style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
            ex_style |= WS_EX_DLGMODALFRAME;
        } else {
            style |= WS_MINIMIZEBOX;
        }
        RECT r{0, 0, request.box.width, request.box.height};
        // With client_size the requested width and height are the inside, and the frame and
        // caption are added around them.
        if (c->look & style::client_size) AdjustWindowRectEx(&r, style, FALSE, ex_style);
        // The first form made becomes the main form; every later form is owned by it, so it stays
        // above the main form and goes away with it.
        HWND owner = main_form_ ? main_form_->hwnd : nullptr;
        if (!main_form_) main_form_ = c;
        c->hwnd = CreateWindowExW(ex_style, window_class.c_str(), to_wide(c->text).c_str(), style, request.box.left,
                                  request.box.top,
                                  r.right - r.left, r.bottom - r.top, owner, nullptr, instance, nullptr);
        // A negative height asks for the character height in pixels; the plain font and the
        // underlined link font are shared by all the form's controls.
        c->font = CreateFontW(-request.font_height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                              L"MS Sans Serif");
        c->link_font = CreateFontW(-request.font_height, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
        if (c->hwnd) SetPropW(c->hwnd, control_property, c);
        return reinterpret_cast<handle>(c);
    }

    if (c->what == kind::menu_bar) {
        // The menu is attached to its form's window at once.
        c->menu = CreateMenu();
        if (c->form && c->form->hwnd) SetMenu(c->form->hwnd, c->menu);
        return reinterpret_cast<handle>(c);
    }

    if (c->what == kind::menu_item) {
        win32_control* holder = c->parent;
        if (!holder) return reinterpret_cast<handle>(c);
        if (holder->what == kind::menu_item && !holder->menu) {
            // the first item under an item makes it a drop-down menu
            holder->menu = CreatePopupMenu();
            // The holder was appended as a plain string under its own id; changing it by that id
            // turns it into a popup entry with the same text.
            ModifyMenuW(holder->owner_menu, holder->id, MF_BYCOMMAND | MF_POPUP | MF_STRING,
                        reinterpret_cast<UINT_PTR>(holder->menu), to_wide(holder->text).c_str());
        }
        // Items under a menu bar go into the bar's menu, items under an item into its drop-down.
        c->owner_menu = holder->menu;
        // Command ids share one counter with child window ids, so the two never collide within one
        // toolkit.
        c->id = next_command_++;
        by_command_[c->id] = c;
        // A separator takes an id too, so every item has an entry in by_command_.
        if (c->look & style::separator)
            AppendMenuW(c->owner_menu, MF_SEPARATOR, c->id, nullptr);
        else
            AppendMenuW(c->owner_menu, MF_STRING, c->id, to_wide(c->text).c_str());
        // The bar is redrawn after each change so that new entries show.
        if (c->form && c->form->hwnd) DrawMenuBar(c->form->hwnd);
        return reinterpret_cast<handle>(c);
    }

    // Every other kind is a child window; STATIC serves labels and any kind not named below.
    const wchar_t* window_class = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD ex_style = 0;
    // Only a combo box changes it: its window height includes the open list, 200 pixels more than
    // asked.
    int height = request.box.height;
    switch (c->what) {
    case kind::panel:
        window_class = panel_class;
        style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        ex_style |= WS_EX_CONTROLPARENT;
        break;
    case kind::tab_control:
        window_class = WC_TABCONTROLW;
        style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP;
        ex_style |= WS_EX_CONTROLPARENT;
        break;
    case kind::group_box:
        window_class = L"BUTTON";
        style |= BS_GROUPBOX;
        ex_style |= WS_EX_CONTROLPARENT;
        break;
    case kind::label:
        // Links get SS_NOTIFY so their clicks come back as BN_CLICKED; a label without word wrap
        // stays on one line.
        style |= SS_LEFT | ((c->look & style::link) ? SS_NOTIFY : 0) |
                 ((c->look & style::word_wrap) ? 0 : SS_LEFTNOWORDWRAP);
        break;
    case kind::edit:
        window_class = L"EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL | ((c->look & style::read_only) ? ES_READONLY : 0);
        ex_style |= WS_EX_CLIENTEDGE;
        break;
    case kind::memo:
        window_class = L"EDIT";
        style |= ES_MULTILINE | ES_AUTOVSCROLL | ((c->look & style::read_only) ? ES_READONLY : 0);
        if (!(c->look & style::no_border)) ex_style |= WS_EX_CLIENTEDGE;
        break;
    case kind::check_box:
        window_class = L"BUTTON";
        style |= WS_TABSTOP | BS_AUTOCHECKBOX;
        break;
    case kind::radio_button:
        window_class = L"BUTTON";
        // Not the auto style: command checks radio buttons itself, one group per parent.
        style |= WS_TABSTOP | BS_RADIOBUTTON;
        break;
    case kind::push_button:
        window_class = L"BUTTON";
        style |= WS_TABSTOP | ((c->look & style::default_button) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
    case kind::speed_button:
        window_class = L"BUTTON";
        // A grouped speed button is a push-like check box that stays down; an ungrouped one is a
        // push button.
        style |= c->group != 0 ? (BS_CHECKBOX | BS_PUSHLIKE) : BS_PUSHBUTTON;
        break;
    case kind::combo_box:
        window_class = L"COMBOBOX";
        style |= WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL |
                 ((c->look & style::drop_down_list) ? CBS_DROPDOWNLIST : CBS_DROPDOWN);
        height += 200;  // the open list
        break;
    case kind::date_picker:
        window_class = DATETIMEPICK_CLASSW;
        style |= WS_TABSTOP | DTS_SHORTDATEFORMAT;
        break;
    case kind::time_picker:
        window_class = DATETIMEPICK_CLASSW;
        style |= WS_TABSTOP | DTS_TIMEFORMAT;
        break;
    case kind::progress_bar:
        window_class = PROGRESS_CLASSW;
        break;
    default:
        break;
    }
    HWND parent = c->parent ? c->parent->hwnd : nullptr;
    // Panels get no caption; their text stays in the record and paint_panel draws it.
    const std::wstring caption = to_wide(c->what == kind::panel ? std::string() : c->text);
    // The control id comes from next_command_, shared with menu items; command finds child
    // controls by window, not by this id.
    c->hwnd = CreateWindowExW(ex_style, window_class, caption.c_str(), style, request.box.left, request.box.top,
                              request.box.width,
                              height, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(next_command_++)),
                              instance, nullptr);
    // A failed window leaves the record with no window, and later calls on it return early.
    if (!c->hwnd) return reinterpret_cast<handle>(c);
    SetPropW(c->hwnd, control_property, c);
    if (c->form) {
        // Links use the form's underlined font; a group box may get a narrowed copy from
        // caption_font.
        HFONT font = (c->look & style::link) && c->what == kind::label ? c->form->link_font : c->form->font;
        if (c->what == kind::group_box) font = caption_font(c->hwnd, font, request.box.width);
        // Only a font made for this one control is kept in its record, so the destructor deletes
        // each font once.
        if (font != c->form->font && font != c->form->link_font) c->font = font;
        SendMessageW(c->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    // Subclassing lets group boxes and tab controls pass their children's commands and
    // notifications through container_message.
    if (c->what == kind::group_box || c->what == kind::tab_control) SetWindowSubclass(c->hwnd, holder_proc, 1, 0);
    return reinterpret_cast<handle>(c);
}

void win32_toolkit::destroy(handle form) {
    win32_control* f = record(form);
    if (!f) return;
    // Destroying the form window destroys its child windows too; the records stay in controls_
    // with their windows cleared.
    if (f->hwnd && IsWindow(f->hwnd)) DestroyWindow(f->hwnd);
    f->hwnd = nullptr;
    for (auto& c : controls_) {
        if (c->form != f) continue;
        // Handlers are dropped so no later message runs them; menu items also leave by_command_,
        // so their ids no longer dispatch.
        c->handlers.clear();
        if (c->what == kind::menu_item) by_command_.erase(c->id);
        c->hwnd = nullptr;
    }
    // With the main form gone, the next form made becomes the main form.
    if (f == main_form_) main_form_ = nullptr;
}

void win32_toolkit::set_text(handle h, const std::string& text) {
    win32_control* c = record(h);
    if (!c) return;
    c->text = text;
    if (c->what == kind::menu_item) {
        // The shortcut follows a tab, where menus align accelerator text: "Open" with "Ctrl+O"
        // shows "Open\tCtrl+O".
        std::string shown = c->shortcut.empty() ? text : text + "\t" + c->shortcut;
        // An item with a drop-down keeps MF_POPUP and its menu handle, so the change does not turn
        // it back into a plain command.
        ModifyMenuW(c->owner_menu, c->id, MF_BYCOMMAND | MF_STRING | (c->menu ? MF_POPUP : 0),
                    c->menu ? reinterpret_cast<UINT_PTR>(c->menu) : c->id, to_wide(shown).c_str());
    } else if (c->what == kind::panel) {
        // A panel only repaints; paint_panel draws the new text.
        if (c->hwnd) InvalidateRect(c->hwnd, nullptr, TRUE);
    } else if (c->hwnd) {
        SetWindowTextW(c->hwnd, to_wide(text).c_str());
    }
}

std::string win32_toolkit::text(handle h) const {
    win32_control* c = record(h);
    if (!c) return {};
    // Menu items, menu bars, panels and controls without a window answer with the stored text; the
    // rest read their window.
    if (!is_window_kind(c) || c->what == kind::panel || !c->hwnd) return c->text;
    // a memo keeps line ends as the system does: CR LF
    return window_text(c->hwnd);
}

void win32_toolkit::set_enabled(handle h, bool on) {
    win32_control* c = record(h);
    if (!c) return;
    if (c->what == kind::menu_item) {
        c->enabled = on;
        // MF_GRAYED both disables and greys the item; the flag is kept as well for command and
        // enabled.
        EnableMenuItem(c->owner_menu, c->id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
        if (c->form && c->form->hwnd) DrawMenuBar(c->form->hwnd);
    } else if (c->hwnd) {
        EnableWindow(c->hwnd, on);
    }
}

bool win32_toolkit::enabled(handle h) const {
    win32_control* c = record(h);
    if (!c) return false;
    if (c->what == kind::menu_item) return c->enabled;
    return c->hwnd && IsWindowEnabled(c->hwnd);
}

void win32_toolkit::set_visible(handle h, bool on) {
    win32_control* c = record(h);
    if (c && c->hwnd) ShowWindow(c->hwnd, on ? SW_SHOW : SW_HIDE);
}

bool win32_toolkit::visible(handle h) const {
    win32_control* c = record(h);
    // The window's own style bit, not whether its parents are shown: a visible control on a hidden
    // form still answers true.
    return c && c->hwnd && (GetWindowLongW(c->hwnd, GWL_STYLE) & WS_VISIBLE);
}

void win32_toolkit::set_bounds(handle h, const bounds& box) {
    win32_control* c = record(h);
    if (!c || !c->hwnd) return;
    // The same 200 pixels as in create, kept for a combo box's open list.
    int height = box.height + (c->what == kind::combo_box ? 200 : 0);
    SetWindowPos(c->hwnd, nullptr, box.left, box.top, box.width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bounds win32_toolkit::get_bounds(handle h) const {
    win32_control* c = record(h);
    if (!c || !c->hwnd) return {};
    RECT r;
    GetWindowRect(c->hwnd, &r);
    // Window rectangles come in screen coordinates; a form stays on the screen, a control is
    // mapped into its parent's client area.
    if (c->what != kind::form && c->parent && c->parent->hwnd)
        MapWindowPoints(HWND_DESKTOP, c->parent->hwnd, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void win32_toolkit::set_checked(handle h, bool on) {
    win32_control* c = record(h);
    if (!c) return;
    if (c->what == kind::menu_item)
        CheckMenuItem(c->owner_menu, c->id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    else if (c->hwnd)
        SendMessageW(c->hwnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool win32_toolkit::checked(handle h) const {
    win32_control* c = record(h);
    if (!c) return false;
    // Menu items keep their check mark in the menu itself.
    if (c->what == kind::menu_item) return GetMenuState(c->owner_menu, c->id, MF_BYCOMMAND) & MF_CHECKED;
    // Only a full check counts; an indeterminate state answers false.
    return c->hwnd && SendMessageW(c->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void win32_toolkit::add_item(handle h, const std::string& text) {
    win32_control* c = record(h);
    if (!c || !c->hwnd) return;
    if (c->what == kind::tab_control) {
        std::wstring wide = to_wide(text);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = &wide[0];
        // Inserting at the current count appends the tab at the end.
        int at = static_cast<int>(SendMessageW(c->hwnd, TCM_GETITEMCOUNT, 0, 0));
        SendMessageW(c->hwnd, TCM_INSERTITEMW, at, reinterpret_cast<LPARAM>(&item));
    } else {
        // Every kind other than a tab control is treated as a combo box; create sets no sorting,
        // so strings go at the end.
        SendMessageW(c->hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(to_wide(text).c_str()));
    }
}

void win32_toolkit::clear_items(handle h) {
    win32_control* c = record(h);
    if (!c || !c->hwnd) return;
    SendMessageW(c->hwnd, c->what == kind::tab_control ? TCM_DELETEALLITEMS : CB_RESETCONTENT, 0, 0);
}

int win32_toolkit::item_count(handle h) const {
    win32_control* c = record(h);
    if (!c || !c->hwnd) return 0;
    return static_cast<int>(SendMessageW(c->hwnd, c->what == kind::tab_control ? TCM_GETITEMCOUNT : CB_GETCOUNT, 0, 0));
}

std::string win32_toolkit::item(handle h, int index) const {
    win32_control* c = record(h);
    // An index out of range gives an empty text.
    if (!c || !c->hwnd || index < 0 || index >= item_count(h)) return {};
    if (c->what == kind::tab_control) {
        // Tab texts are read into a fixed 256-unit buffer, so a longer one comes back cut to fit.
        wchar_t buffer[256] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = 256;
        SendMessageW(c->hwnd, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
        return to_utf8(buffer);
    }
    LRESULT n = SendMessageW(c->hwnd, CB_GETLBTEXTLEN, index, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n) + 1, L'\0');
    LRESULT got = SendMessageW(c->hwnd, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&out[0]));
    // got is the length without the NUL, or negative when the read fails; the smaller of got and n
    // is converted.
    return got > 0 ? to_utf8(out.data(), static_cast<std::size_t>(std::min(got, n))) : std::string();
}

void win32_toolkit::set_item_index(handle h, int index) {
    win32_control* c = record(h);
    if (!c || !c->hwnd) return;
    SendMessageW(c->hwnd, c->what == kind::tab_control ? TCM_SETCURSEL : CB_SETCURSEL, index, 0);
}

int win32_toolkit::item_index(handle h) const {
    win32_control* c = record(h);
    if (!c || !c->hwnd) return -1;
    LRESULT i = SendMessageW(c->hwnd, c->what == kind::tab_control ? TCM_GETCURSEL : CB_GETCURSEL, 0, 0);
    // Any negative answer, such as no selection, becomes -1.
    return i < 0 ? -1 : static_cast<int>(i);
}

void win32_toolkit::set_date_time(handle h, std::int64_t utc) {
    win32_control* c = record(h);
    if (!c || !c->hwnd) return;
    SYSTEMTIME st = system_time_of(utc);
    // The moment is shown in local time; GDT_VALID marks the value as set.
    SendMessageW(c->hwnd, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

std::int64_t win32_toolkit::date_time(handle h) const {
    win32_control* c = record(h);
    if (!c || !c->hwnd) return 0;
    SYSTEMTIME st{};
    // A picker without a valid value answers 0, as does a control without a window.
    if (SendMessageW(c->hwnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) != GDT_VALID) return 0;
    return utc_of_system_time(st);
}

void win32_toolkit::set_progress(handle h, int position, int maximum) {
    win32_control* c = record(h);
    if (!c || !c->hwnd) return;
    // The range, from 0, is set before the position, so a position beyond the old maximum is not
    // clamped to it.
    SendMessageW(c->hwnd, PBM_SETRANGE32, 0, maximum);
    SendMessageW(c->hwnd, PBM_SETPOS, position, 0);
}

void win32_toolkit::set_hint(handle h, const std::string& hint) {
    win32_control* c = record(h);
    if (!c || !c->hwnd || !c->form || !c->form->hwnd) return;
    c->hint = hint;
    win32_control* form = c->form;
    // One tool tip window per form, made on its first hint and owned by the form's window.
    if (!form->tooltip) {
        form->tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form->hwnd,
                                        nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    std::wstring text = to_wide(c->hint);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // TTF_IDISHWND makes uId the control's window; TTF_SUBCLASS lets the tool tip watch that
    // window's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = form->hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(c->hwnd);
    tool.lpszText = &text[0];
    // Deleting first replaces an earlier hint of the same control instead of adding a second tool.
    SendMessageW(form->tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(form->tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // The hint handler is told after every hint change.
    if (hint_handler_) hint_handler_();
}

void win32_toolkit::set_glyph(handle h, const std::string& glyph) {
    win32_control* c = record(h);
    if (!c || !c->hwnd) return;
    // The glyph names an icon resource, loaded at 16 by 16 pixels; a name that loads nothing
    // leaves the button as it is.
    HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), to_wide(glyph).c_str(), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
    if (!icon) return;
    // a button without a caption shows the picture alone
    if (GetWindowTextLengthW(c->hwnd) == 0)
        SetWindowLongW(c->hwnd, GWL_STYLE, GetWindowLongW(c->hwnd, GWL_STYLE) | BS_ICON);
    SendMessageW(c->hwnd, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

void win32_toolkit::set_shortcut(handle h, const std::string& shortcut) {
    win32_control* c = record(h);
    if (!c || c->what != kind::menu_item) return;
    c->shortcut = shortcut;
    // Setting the text again puts the shortcut after the tab; the table is then rebuilt so that
    // the key works.
    set_text(h, c->text);
    rebuild_accelerators(c->form);
}

void win32_toolkit::rebuild_accelerators(win32_control* form) {
    // Only the main form's items get keys: pump translates accelerators with the main form's
    // window alone.
    if (form != main_form_) return;
    std::vector<ACCEL> table;
    for (auto& c : controls_) {
        ACCEL a;
        // Items whose shortcut accelerator_of cannot read are left out of the table; the menu
        // still shows their text.
        if (c->what == kind::menu_item && c->form == form && !c->shortcut.empty() && accelerator_of(c->shortcut, a)) {
            a.cmd = static_cast<WORD>(c->id);
            table.push_back(a);
        }
    }
    // The table is rebuilt whole on each change; with no entries there is no table at all.
    if (accelerators_) DestroyAcceleratorTable(static_cast<HACCEL>(accelerators_));
    accelerators_ = table.empty() ? nullptr : CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

void win32_toolkit::on(handle h, event e, std::function<void()> handler) {
    win32_control* c = record(h);
    // A later call for the same event replaces the earlier handler.
    if (c) c->handlers[e] = std::move(handler);
}

void win32_toolkit::show(handle form) {
    win32_control* c = record(form);
    if (!c || !c->hwnd) return;
    ShowWindow(c->hwnd, SW_SHOW);
    // UpdateWindow paints the form at once instead of waiting for the queue.
    UpdateWindow(c->hwnd);
}

modal_result win32_toolkit::show_modal(handle form) {
    win32_control* c = record(form);
    if (!c || !c->hwnd) return modal_result::cancel;
    // Any form other than the main one disables the main form while it runs, so only the modal
    // form takes input.
    HWND owner = main_form_ && main_form_ != c ? main_form_->hwnd : nullptr;
    if (owner) EnableWindow(owner, FALSE);
    c->modal = true;
    c->result = modal_result::none;
    ShowWindow(c->hwnd, SW_SHOW);
    SetForegroundWindow(c->hwnd);
    bool alive = true;
    // A nested loop: messages for every window run here until end_modal or close sets a result, or
    // WM_QUIT arrives.
    while (c->result == modal_result::none && (alive = pump(true))) {
    }
    c->modal = false;
    if (owner) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    // The form is hidden, not destroyed, so it can be shown again and its controls read
    // afterwards.
    ShowWindow(c->hwnd, SW_HIDE);
    // the loop that runs the program must see the end too
    if (!alive) PostQuitMessage(0);
    // A loop left by quit, with the result still none, counts as cancel.
    return c->result == modal_result::none ? modal_result::cancel : c->result;
}

void win32_toolkit::end_modal(handle form, modal_result result) {
    win32_control* c = record(form);
    // Only the result is set; the modal loop checks it once the message being handled returns.
    if (c) c->result = result;
}

void win32_toolkit::close(handle form) {
    win32_control* c = record(form);
    if (!c || !c->hwnd) return;
    // A modal form ends its loop with cancel; the main form is destroyed, which ends the program;
    // any other form is only hidden.
    if (c->modal)
        c->result = modal_result::cancel;
    else if (c == main_form_)
        DestroyWindow(c->hwnd);
    else
        ShowWindow(c->hwnd, SW_HIDE);
}

void win32_toolkit::repaint(handle form) {
    win32_control* c = record(form);
    // RDW_UPDATENOW paints the form and all its children before returning.
    if (c && c->hwnd) RedrawWindow(c->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The primary screen's size in pixels, from the origin.
bounds win32_toolkit::screen() const { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

modal_result win32_toolkit::message_box(handle owner, const std::string& text, const std::string& caption,
                                        box_icon icon, box_buttons buttons) {
    win32_control* c = record(owner);
    // Any button set other than ok_cancel shows OK alone.
    UINT flags = buttons == box_buttons::ok_cancel ? MB_OKCANCEL : MB_OK;
    switch (icon) {
    case box_icon::warning: flags |= MB_ICONWARNING; break;
    case box_icon::error: flags |= MB_ICONERROR; break;
    case box_icon::exclamation: flags |= MB_ICONEXCLAMATION; break;
    case box_icon::information: flags |= MB_ICONINFORMATION; break;
    case box_icon::none: break;
    }
    const int answer = MessageBoxW(c ? c->hwnd : nullptr, to_wide(text).c_str(), to_wide(caption).c_str(), flags);
    // OK answers ok; Cancel, or closing the box, answers cancel.
    return answer == IDOK ? modal_result::ok : modal_result::cancel;
}

bool win32_toolkit::run_file_dialog(file_dialog_request& request) {
    // room for a long path; the name offset below counts UTF-16 units
    std::vector<wchar_t> buffer(32768, L'\0');
    const std::wstring initial_name = to_wide(request.initial_name);
    // The initial name is copied in and the rest stays NUL, so the buffer starts as a terminated
    // string.
    initial_name.copy(buffer.data(), std::min(initial_name.size(), buffer.size() - 1));
    // the filter's pairs are separated by NULs, which the conversion keeps
    const std::wstring filter = to_wide(filter_list(request.filters)), initial_dir = to_wide(request.initial_dir),
                       title = to_wide(request.title), default_ext = to_wide(request.default_ext);
    OPENFILENAMEW ofn{};
    // the layout before Windows 2000, without the places bar
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    win32_control* owner = record(request.owner);
    ofn.hwndOwner = owner ? owner->hwnd : nullptr;
    // Empty strings become null pointers so the dialog falls back on its defaults.
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(request.filter_index);
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = initial_dir.empty() ? nullptr : initial_dir.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.Flags = file_dialog_flags(request.options);
    ofn.lpstrDefExt = default_ext.empty() ? nullptr : default_ext.c_str();
    BOOL confirmed = request.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // The options are read back from the flags before the answer is checked.
    request.options = options_after(request.options, ofn.Flags);
    if (!confirmed) return false;
    // The buffer holds the full path of the chosen file.
    request.path = to_utf8(buffer.data());
    // the offset of the name in the UTF-8 path
    const std::size_t name_at = std::min<std::size_t>(ofn.nFileOffset, buffer.size());
    // nFileOffset counts UTF-16 units up to the name; converting only that prefix gives its length
    // in bytes: for C:\Données\a.txt the offset 11 becomes 12, since é takes two bytes in UTF-8.
    request.name_offset = static_cast<int>(to_utf8(buffer.data(), name_at).size());
    return true;
}

namespace {
int CALLBACK browse_callback(HWND w, UINT msg, LPARAM, LPARAM data) {
    // When the dialog is ready, the initial folder passed in data is selected as a path string,
    // which TRUE marks.
    if (msg == BFFM_INITIALIZED && data) SendMessageW(w, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}
}  // namespace

bool win32_toolkit::run_folder_dialog(folder_dialog_request& request) {
    wchar_t display[MAX_PATH] = {};
    const std::wstring title = to_wide(request.title), initial_dir = to_wide(request.initial_dir);
    BROWSEINFOW info{};
    win32_control* owner = record(request.owner);
    info.hwndOwner = owner ? owner->hwnd : nullptr;
    info.pszDisplayName = display;
    info.lpszTitle = title.empty() ? nullptr : title.c_str();
    info.lpfn = browse_callback;
    // The initial folder reaches browse_callback as lParam; initial_dir lives until the dialog
    // returns.
    info.lParam = initial_dir.empty() ? 0 : reinterpret_cast<LPARAM>(initial_dir.c_str());
    LPITEMIDLIST item = SHBrowseForFolderW(&info);
    if (!item) return false;
    wchar_t path[MAX_PATH] = {};
    // A chosen item with no file system path gives an empty path but still counts as chosen.
    request.path = SHGetPathFromIDListW(item, path) ? to_utf8(path) : "";
    // The item list belongs to the caller and is freed with the COM allocator.
    CoTaskMemFree(item);
    return true;
}

void win32_toolkit::set_title(const std::string& title) { title_ = title; }

// Handles one message: with wait it blocks for the next one, without it an empty queue returns at
// once with whether quit has been seen.
bool win32_toolkit::pump(bool wait) {
    MSG msg;
    if (wait) {
        // GetMessageW gives 0 for WM_QUIT and -1 on error; both end the loop.
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            quit_ = true;
            return false;
        }
    } else if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        return !quit_;
    } else if (msg.message == WM_QUIT) {
        quit_ = true;
        return false;
    }
    // Accelerators go first, and only while the main form is enabled, so keys do nothing while a
    // modal form has disabled it.
    if (accelerators_ && main_form_ && main_form_->hwnd && IsWindowEnabled(main_form_->hwnd) &&
        TranslateAcceleratorW(main_form_->hwnd, static_cast<HACCEL>(accelerators_), &msg))
        return true;
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    // Tab, arrow and Enter navigation is done for messages inside a form made here, and the
    // message is then consumed.
    if (root && control_at(root) && IsDialogMessageW(root, &msg)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

void win32_toolkit::run(handle main_form) {
    // The loop ends when pump sees WM_QUIT, which is posted when the main form is destroyed.
    show(main_form);
    while (pump(true)) {
    }
}

int win32_toolkit::start_timer(int interval_ms, std::function<void()> tick) {
    // A thread timer with no window: the system picks the id, which is also the one returned, and
    // timer_proc passes it to tick.
    UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(interval_ms), timer_proc);
    // 0 is returned when the system makes no timer.
    if (!id) return 0;
    timers_[id] = std::move(tick);
    return static_cast<int>(id);
}

void win32_toolkit::stop_timer(int id) {
    KillTimer(nullptr, static_cast<UINT_PTR>(id));
    // Once the entry is erased, no further tick finds it.
    timers_.erase(static_cast<UINT_PTR>(id));
}

void win32_toolkit::post(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> hold(posted_lock_);
        // post may be called from any thread: the queue is guarded by posted_lock_, and the
        // message wakes the thread that owns post_window_, which runs the work there.
        posted_.push_back(std::move(work));
    }
    PostMessageW(static_cast<HWND>(post_window_), posted_work, 0, 0);
}

}  // namespace brevano::forms
