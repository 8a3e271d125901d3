// Which encoding the screen is in, as the locale variables of the
// environment say.
#pragma once

#include <string_view>

/// The locale that decides the character encoding: the first of `lc_all`,
/// `lc_ctype` and `lang` (the values of LC_ALL, LC_CTYPE and LANG, or null
/// where unset) that is set and not empty; "" when none is.
std::string_view character_locale(const char* lc_all, const char* lc_ctype, const char* lang);

/// True when `locale` names the UTF-8 codeset: its part after the "." (up to
/// any "@"), or the whole of it where it has no ".", is UTF-8 or utf8 in any case.
bool is_utf8_locale(std::string_view locale);
