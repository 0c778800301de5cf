#include "ui/forms/controls.h"

namespace brevano::forms {

void control::make(const control& parent, kind what, const char* name, const char* text,
                   const forms::bounds& box, std::uint32_t look, int group) {
    control_spec spec;
    spec.what = what;
    spec.parent = parent.native();
    spec.name = name;
    spec.text = text;
    spec.box = box;
    spec.look = look;
    spec.group = group;
    make(parent.toolkit(), spec);
}

void control::make(forms::toolkit& kit, const control_spec& spec) {
    toolkit_ = &kit;
    handle_ = kit.create(spec);
}

form::~form() {
    if (native()) toolkit().destroy(native());
}

void form::create(forms::toolkit& kit, const char* name, const char* caption, const forms::bounds& box,
                  std::uint32_t look, int font_height) {
    control_spec spec;
    spec.what = kind::form;
    spec.name = name;
    spec.text = caption;
    spec.box = box;
    spec.look = look;
    spec.font_height = font_height;
    make(kit, spec);
}

}  // namespace brevano::forms
