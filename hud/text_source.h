// The text source of the language text database: UTF-8 text, a record a
// line, the form kvxdata writes .dit files from and dumps them back to.
//
//   version 1
//   1700001<TAB>Pause<TAB>
//   1700101<TAB>Line one\nline two<TAB>Voice_0101
//   1800001!<TAB>Bonjour<TAB>     ('!' after the id: stored as UTF-16)
//
// Empty lines and lines starting with '#' are skipped. In the text and
// voice columns \\, \t, \n and \r stand for themselves; \xHH is a raw byte
// of a narrow record, \uHHHH a code unit of a UTF-16 one. Narrow records
// hold only characters of Windows-1252.
#pragma once

#include "hud/text_database.h"

#include <string>
#include <string_view>

// Parses a source; false with the line and reason in `error`.
bool ParseTextSource(std::string_view source, TextDatabaseFile& out, std::string& error);
// The source of a database (mixedForms must be clear); parsing it gives the
// same records.
std::string FormatTextSource(const TextDatabaseFile& file);
