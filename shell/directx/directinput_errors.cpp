// The DirectInput result names. Some names share a code; the last row that
// carries a code names it.
#include "shell/directx/directx_errors.h"
#include "shell/directx/error_message.h"

namespace Zentrik {

// Duplicate codes make row order matter. 0x80070005 stands in three rows, so it prints as
// DIERR_HANDLEEXISTS, the last of them. The bound must match the header and the row count passed
// below: a row left out would be zero-filled, and its null name would then replace DI_OK for code
// 0.
const ErrorName DirectInputErrorNames[29] = {
    {0x00000000u, "DI_OK"},
    {0x8007047Eu, "DIERR_OLDDIRECTINPUTVERSION"},
    {0x80070481u, "DIERR_BETADIRECTINPUTVERSION"},
    {0x80070077u, "DIERR_BADDRIVERVER"},
    {0x80040154u, "DIERR_DEVICENOTREG"},
    {0x80070002u, "DIERR_NOTFOUND"},
    {0x80070002u, "DIERR_OBJECTNOTFOUND"},
    {0x80070057u, "DIERR_INVALIDPARAM"},
    {0x80004002u, "DIERR_NOINTERFACE"},
    {0x80004005u, "DIERR_GENERIC"},
    {0x8007000Eu, "DIERR_OUTOFMEMORY"},
    {0x80004001u, "DIERR_UNSUPPORTED"},
    {0x80070015u, "DIERR_NOTINITIALIZED"},
    {0x800704DFu, "DIERR_ALREADYINITIALIZED"},
    {0x80040110u, "DIERR_NOAGGREGATION"},
    {0x80070005u, "DIERR_OTHERAPPHASPRIO"},
    {0x8007001Eu, "DIERR_INPUTLOST"},
    {0x800700AAu, "DIERR_ACQUIRED"},
    {0x8007000Cu, "DIERR_NOTACQUIRED"},
    {0x80070005u, "DIERR_READONLY"},
    {0x80070005u, "DIERR_HANDLEEXISTS"},
    {0x80040200u, "DIERR_INSUFFICIENTPRIVS"},
    {0x80040201u, "DIERR_DEVICEFULL"},
    {0x80040202u, "DIERR_MOREDATA"},
    {0x80040203u, "DIERR_NOTDOWNLOADED"},
    {0x80040204u, "DIERR_HASEFFECTS"},
    {0x80040205u, "DIERR_NOTEXCLUSIVEACQUIRED"},
    {0x80040207u, "DIERR_NOTBUFFERED"},
    {0x80040208u, "DIERR_EFFECTPLAYING"},
};
static_assert(sizeof(DirectInputErrorNames) / sizeof(DirectInputErrorNames[0]) == 29);

// The signed code is compared as unsigned, so -2147024891 matches the 0x80070005 rows. A code
// found in no row appears in hexadecimal instead of a name.
std::string DirectInputErrorMessage(const char* context, int32_t code) {
  return FormatErrorMessage("Direct Input (%s) : %s\n", DirectInputErrorNames, 29, context, code);
}

// The exception carries the raw code beside the text, so a handler can test it without parsing the
// message.
void ThrowDirectInputError(const char* context, int32_t code) {
  throw CDirectInputException(DirectInputErrorMessage(context, code), code);
}

}  // namespace Zentrik
