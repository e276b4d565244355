// Shared by the two error tables: formats the message of a code.
#pragma once

#include "shell/directx/directx_errors.h"

namespace Zentrik {

std::string FormatErrorMessage(const char* format, const ErrorName* table, size_t rows,
                               const char* context, int32_t code);

}  // namespace Zentrik
