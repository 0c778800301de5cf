#pragma once

// The maker's own texts: the web site behind the menu's last item and the
// notices of the About box.
namespace brevano::maker {
constexpr const char* web_site = "https://brevano.example.org/";
constexpr const char* web_site_caption = "&www.brevano.example.org";
constexpr const char* rights_notice = "Copyright (C) 2026 the Brevano authors";
constexpr const char* support_address = "support@brevano.example.org";
}  // namespace brevano::maker
