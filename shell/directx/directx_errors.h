// The exceptions of the DirectX wrapper and the two functions that throw
// them with the failed operation and the result code's symbolic name:
// "Direct Draw (<name>) : <context>\n" or "Direct Input (<name>) : <context>\n".
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Zentrik {

struct CException : std::runtime_error {
  explicit CException(const std::string& message) : std::runtime_error(message) {}
};

struct CDirectXException : CException {
  CDirectXException(const std::string& message, int32_t code) : CException(message), code(code) {}
  int32_t code;
};

struct CDirectInputException : CDirectXException {
  CDirectInputException(const std::string& message, int32_t code) : CDirectXException(message, code) {}
};

struct CDirectDrawException : CDirectXException {
  CDirectDrawException(const std::string& message, int32_t code) : CDirectXException(message, code) {}
};

struct ErrorName {
  uint32_t code;
  const char* name;
};

extern const ErrorName DirectDrawErrorNames[190];
extern const ErrorName DirectInputErrorNames[29];

// The message for a code: the name of the last row that carries it, or the
// code in hexadecimal ("0x887600AA") when no row does.
std::string DirectDrawErrorMessage(const char* context, int32_t code);
std::string DirectInputErrorMessage(const char* context, int32_t code);

[[noreturn]] void ThrowDirectDrawError(const char* context, int32_t code);
[[noreturn]] void ThrowDirectInputError(const char* context, int32_t code);

}  // namespace Zentrik
