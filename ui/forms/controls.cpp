/*
 * Creates the native side of controls and forms through the toolkit. A child control packs its
 * kind, parent handle, name, text, bounds, look and group into a request. A form uses kind::form
 * with no parent and adds a font height. Both paths keep the toolkit and the returned handle,
 * which every later call forwards through, and a form's destructor destroys its native window if
 * one was made.
 */
#include "ui/forms/controls.h"

namespace brevano::forms {

void control::make(const control& parent, kind what, const char* name, const char* text,
                   const forms::bounds& box, std::uint32_t look, int group) {
    control_request request;
    request.what = what;
    request.parent = parent.native();
    request.name = name;
    request.text = text;
    request.box = box;
    request.look = look;
    request.group = group;
    make(parent.toolkit(), request);
}

void control::make(forms::toolkit& kit, const control_request& request) {
    toolkit_ = &kit;
    handle_ = kit.create(request);
}

form::~form() {
    if (native()) toolkit().destroy(native());
}

void form::create(forms::toolkit& kit, const char* name, const char* caption, const forms::bounds& box,
                  std::uint32_t look, int font_height) {
    control_request request;
    request.what = kind::form;
    request.name = name;
    request.text = caption;
    request.box = box;
    request.look = look;
    request.font_height = font_height;
    make(kit, request);
}

}  // namespace brevano::forms
